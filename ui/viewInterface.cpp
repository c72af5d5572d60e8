#include "viewInterface.h"

#include "fatalReport.h"
#include "imageCatalogue.h"
#include "maximiseRefusal.h"
#include "viewJogo.h"
#include "viewMenu.h"
#include "xDestroyFilter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThreadPool>

#include <cstdlib>
#include <latch>
#include <utility>

InterfaceJogador::InterfaceJogador()
{
    // Reading the host's font configuration is a good part of the start-up;
    // it runs on Qt's pool beside the image decoding, and is waited for
    // before the window is shown, also when a screen fails to build.
    std::latch fonts_ready(1);
    QThreadPool::globalInstance()->start([&fonts_ready] {
        QFontDatabase::families();
        fonts_ready.count_down();
    });
    const auto wait_for_fonts = qScopeGuard([&fonts_ready] { fonts_ready.wait(); });

    // Every image of both screens, decoded on the pool while the screens
    // are built; a broken file ends the construction of the screen that
    // asks for it, and with it the window's.
    ImageCatalogue images(qApp->devicePixelRatio());

    container = new QWidget(this);
    setCentralWidget(container);

    // One shared cell that always spans the whole container; the screen
    // created later lies in front.
    auto* cell = new QGridLayout(container);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);
    cell->setRowStretch(0, 1);
    cell->setColumnStretch(0, 1);

    game = new Game(container, *this, images);
    cell->addWidget(game, 0, 0);
    main_menu = new MainMenu(container, *this, images);
    cell->addWidget(main_menu, 0, 0);

    // The game screen stays hidden until the menu hands over: beneath the
    // menu it would only add its layout and paint to the first frame.
    game->hide();
    main_menu->raise();
    main_menu->open();

    // A window of fixed size has nothing to maximise: the title bar offers
    // only minimise and close, whoever draws it. Set before the window is
    // first shown, since new flags would map it anew.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Where the title bar shows a maximise button all the same, the window
    // does not stay maximised.
    new MaximiseRefusal(*this);

    // Ctrl+Q is taken from the key path before any widget of the window
    // sees it, rather than as a window shortcut: Qt matches a shortcut only
    // while it takes the window for the active one, and on Wayland a window
    // can hold the keyboard while Qt thinks otherwise, so the key went to
    // the board or to nobody.
    qApp->installEventFilter(this);

    new XDestroyFilter(*this);
}

InterfaceJogador::~InterfaceJogador()
{
    // The application may outlive the window (a test builds several).
    if (run_stopped)
        qApp->setQuitOnLastWindowClosed(true);
}

void InterfaceJogador::bindReturn(std::function<void()> handler)
{
    return_handler = std::move(handler);
}

void InterfaceJogador::unbindReturn()
{
    return_handler = nullptr;
}

bool InterfaceJogador::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isQuitKey(*static_cast<QKeyEvent*>(event))) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            close();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool InterfaceJogador::isQuitKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_Q && modifiers == Qt::ControlModifier;
}

void InterfaceJogador::keyPressEvent(QKeyEvent* event)
{
    // A held Return is one press. The handler may unbind itself.
    const bool is_return = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (is_return && return_handler && !event->isAutoRepeat()) {
        const std::function<void()> handler = return_handler;
        handler();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void InterfaceJogador::closeEvent(QCloseEvent* event)
{
    // However the window goes once the run has failed (another client
    // destroying it under the box, the window manager's close), the run
    // ends as a failure.
    if (run_stopped)
        QCoreApplication::exit(EXIT_FAILURE);
    QMainWindow::closeEvent(event);
}

void InterfaceJogador::stopRun(const QString& message)
{
    // The box is a window of its own, which Qt does not count as one that
    // keeps the run going: closing the game window under it would end the
    // event loop with status 0.
    run_stopped = true;
    qApp->setQuitOnLastWindowClosed(false);
    QMessageBox* box = makeFatalBox(message, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, qApp, [] { QCoreApplication::exit(EXIT_FAILURE); });
    box->open();
}
