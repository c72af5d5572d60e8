#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// Keeps a screen reader's own keys (the keypad, Insert) from the objects it
// is installed on as an event filter, while a reader listens: Qt's bridge
// hands a key on to the program when the reader has not answered within
// 100 ms, also one that the reader has acted on (Orca's Where Am I, a held
// keypad Enter). Without a reader they are keys like any other. Installed
// after KeyTiming, so that it sees each press first and the timing never
// counts a key that it keeps back. Owned by the screen that installs it.
class ReaderKeyGate : public QObject {
    Q_OBJECT

public:
    explicit ReaderKeyGate(QObject* parent = nullptr);
    // `reader_listening` says whether a screen reader is connected.
    ReaderKeyGate(QObject* parent, std::function<bool()> reader_listening);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isReadersKey(const QKeyEvent& press) const;

    const std::function<bool()> reader_listening;
};
