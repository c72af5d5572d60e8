#include "viewInterface.h"

#include "pathResolver.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>

#include <cstdio>
#include <stdexcept>
#include <utility>

InterfaceJogador::InterfaceJogador()
{
    container = new QWidget(this);
    setCentralWidget(container);

    // One shared cell that always spans the whole container; the screen
    // created later lies in front.
    auto* cell = new QGridLayout(container);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);
    cell->setRowStretch(0, 1);
    cell->setColumnStretch(0, 1);

    game = new Game(container, *this);
    cell->addWidget(game, 0, 0);
    main_menu = new MainMenu(container, *this);
    cell->addWidget(main_menu, 0, 0);

    main_menu->raise();
    main_menu->open();
}

InterfaceJogador::~InterfaceJogador() = default;

void InterfaceJogador::bindReturn(std::function<void()> handler)
{
    unbindReturn();
    // A window shortcut fires before the focused widget sees the key, so a
    // name field with the focus gets nothing typed into it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, handler);
        return_shortcuts.push_back(shortcut);
    }
}

void InterfaceJogador::unbindReturn()
{
    // Disabled at once, so that no later Return reaches the handler; Qt
    // deletes the shortcut when control is back in the event loop.
    for (QShortcut* shortcut : return_shortcuts) {
        shortcut->setEnabled(false);
        shortcut->deleteLater();
    }
    return_shortcuts.clear();
}

void InterfaceJogador::stopRun(const QString& message)
{
    std::fprintf(stderr, "quelvo: %s\n", message.toLocal8Bit().constData());
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Quelvo"), message,
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, qApp, [] { QCoreApplication::exit(1); });
    box->open();
}

QPixmap loadImage(const std::string& relative_path)
{
    const QString path = QString::fromStdString(resource_path(relative_path));
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("cannot load the image " + path.toStdString() + " ("
                                 + reader.errorString().toStdString() + ")");
    return QPixmap::fromImage(std::move(image));
}
