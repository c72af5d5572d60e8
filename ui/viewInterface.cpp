#include "viewInterface.h"

#include "fatalReport.h"
#include "imageCatalogue.h"
#include "viewJogo.h"
#include "viewMenu.h"
#include "xDestroyFilter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QScopeGuard>
#include <QShortcut>
#include <QThreadPool>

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

    // As in other desktop games; a window shortcut, so that neither screen
    // ever sees the key: no row is typed into and no match starts.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    new XDestroyFilter(*this);
}

InterfaceJogador::~InterfaceJogador() = default;

void InterfaceJogador::bindReturn(std::function<void()> handler)
{
    return_handler = std::move(handler);
}

void InterfaceJogador::unbindReturn()
{
    return_handler = nullptr;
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

void InterfaceJogador::stopRun(const QString& message)
{
    QMessageBox* box = makeFatalBox(message, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, qApp, [] { QCoreApplication::exit(1); });
    box->open();
}
