#pragma once

#include <QFrame>
#include <QPixmap>

#include <memory>

class Announcer;
class ImageCatalogue;
class InterfaceJogador;
class KeyTiming;
class NameField;
class ReaderKeyGate;
class ScreenFrame;
class QEvent;
class QLabel;

// The first screen: asks for the two players' names and hands over to the
// game screen. Lives in the window's shared cell, a Qt child of the
// window's container, for the whole run; after the hand-over it lies
// hidden beneath the game screen and takes no input.
class MainMenu : public QFrame {
    Q_OBJECT

public:
    // Takes its images from `images`, which it does not keep.
    MainMenu(QWidget* parent_container, InterfaceJogador& window, ImageCatalogue& images);
    ~MainMenu() override;

    // Gives the window the menu's title and fixed size; no field focused.
    void open();
    // The Play action: refuses with the names notice while a name is
    // empty, else hands over to the game screen. `event` is not read.
    void popupGame(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QLabel* imageLabel(const QPixmap& image, const QString& accessible_name);
    void showNamesWarning();

    InterfaceJogador& parent; // the window; not owned

    QPixmap title_image;
    QPixmap player1_image;
    QPixmap player2_image;
    QPixmap names_warning_image;
    QPixmap play_button_image;
    QPixmap play_button_image_mouseover;

    // Qt children of this screen. Each name field holds its own text, so
    // the field is the name's value: what is typed is what is shown. Each
    // draws its own dark edge, where a border frame would stand between it
    // and its caption.
    ScreenFrame* mainframe = nullptr;
    NameField* player1_name = nullptr;
    NameField* player2_name = nullptr;
    QLabel* play_button = nullptr;
    QLabel* names_warning = nullptr;
    // A held Return is one press, also as the X server repeats it under a
    // window manager. A Qt child, installed on both fields and, for the
    // keys that come while neither has the focus, on the window.
    KeyTiming* key_timing = nullptr;
    // A screen reader's own keys reach neither the fields nor the window. A
    // Qt child, installed wherever key_timing is, after it.
    ReaderKeyGate* reader_key_gate = nullptr;

    // Tells a screen reader of the names notice; owned.
    std::unique_ptr<Announcer> announcer;
};
