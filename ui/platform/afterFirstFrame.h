#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// Runs a piece of work once, in the turn of the event loop after the
// window's first frame: work that the first frame need not wait for, done
// while the player is still reading the menu. Created by main as a Qt child
// of the window, which it watches until then.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> work;
};
