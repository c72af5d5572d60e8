#include "accessibleButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Marks a label as a button; read only by the factory below, which Qt
// calls once a screen reader asks for the label.
constexpr char button_property[] = "quelvo_accessible_button";

QAccessibleInterface* buttonFactory(const QString& /*class_name*/, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(button_property).toBool())
        return new AccessibleButton(label);
    return nullptr;
}

void postPress(QWidget* widget, QEvent::Type type, Qt::MouseButtons held)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QCoreApplication::postEvent(widget, new QMouseEvent(type, centre, widget->mapToGlobal(centre),
                                                        Qt::LeftButton, held, Qt::NoModifier));
}

} // namespace

void AccessibleButton::expose(QLabel* label)
{
    static const bool installed = (QAccessible::installFactory(buttonFactory), true);
    (void)installed;
    label->setProperty(button_property, true);
    // Naming the label already made Qt build its plain interface; drop it,
    // so that the next question builds the button.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && !dynamic_cast<AccessibleButton*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

AccessibleButton::AccessibleButton(QWidget* label)
    : QAccessibleWidget(label, QAccessible::Button)
{
}

QStringList AccessibleButton::actionNames() const
{
    return {pressAction()};
}

void AccessibleButton::doAction(const QString& action)
{
    if (action != pressAction())
        return;
    // Posted, so that the reader's request returns before the press acts.
    postPress(widget(), QEvent::MouseButtonPress, Qt::LeftButton);
    postPress(widget(), QEvent::MouseButtonRelease, Qt::NoButton);
}

QStringList AccessibleButton::keyBindingsForAction(const QString& /*action*/) const
{
    return {};
}
