/*
 * Returning true from the filter swallows a reader's key press; releases and other events go
 * through untouched.
 */
#include "readerKeyGate.h"

#include <QAccessible>
#include <QKeyEvent>

#include <utility>

ReaderKeyGate::ReaderKeyGate(QObject* parent)
    : ReaderKeyGate(parent, &QAccessible::isActive)
{
}

ReaderKeyGate::ReaderKeyGate(QObject* parent, std::function<bool()> listening)
    : QObject(parent)
    , reader_listening(std::move(listening))
{
}

bool ReaderKeyGate::eventFilter(QObject*, QEvent* event)
{
    return event->type() == QEvent::KeyPress && isReadersKey(static_cast<const QKeyEvent&>(*event));
}

bool ReaderKeyGate::isReadersKey(const QKeyEvent& press) const
{
    // Orca's review and Where Am I keys, and its modifier.
    const bool own = press.modifiers().testFlag(Qt::KeypadModifier) || press.key() == Qt::Key_Insert;
    // The key is tested first, so the reader is asked about only for keypad and Insert presses,
    // afresh each time.
    return own && reader_listening();
}
