#pragma once

#include <QMainWindow>

#include <functional>

class Game;
class MainMenu;

// The program's one window. It stacks the game screen and the main menu in
// one shared cell of its container, opens the menu, and offers the screens
// what they need of the window: title and size (Qt's own setters), a
// window-wide Return handler, and a way to end the run on a fatal error.
// Ctrl+Q closes it on either screen, whichever widget has the focus, and so
// does the X server destroying it from outside (xdotool windowclose), which
// Qt alone would not notice.
// Created by main; owns both screens through Qt's parent-child tree.
class InterfaceJogador : public QMainWindow {
    Q_OBJECT

public:
    InterfaceJogador();
    ~InterfaceJogador() override;

    // Runs handler on Return (or the keypad's Enter), with or without
    // modifiers, whichever widget of the window has the focus: no widget of
    // the menu takes the key, so it comes up to the window. A key handler,
    // not a shortcut, so that a screen reader sees the key first and keeps
    // its own commands on it (Orca's Where Am I is the keypad's Enter).
    void bindReturn(std::function<void()> handler);
    void unbindReturn();

    // Ends the run after a failure that leaves nothing to play: the message
    // goes to standard error and into a message box on this window; closing
    // the box, or the window under it, ends the event loop with status 1.
    void stopRun(const QString& message);

    // Both are Qt children of `container` and live as long as the window.
    // The menu reaches the game screen through `game`.
    Game* game = nullptr;
    MainMenu* main_menu = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static bool isQuitKey(const QKeyEvent& event);

    QWidget* container = nullptr;             // Qt child: the central widget
    std::function<void()> return_handler;     // empty while none is bound
    bool run_stopped = false;                 // stopRun was called
};
