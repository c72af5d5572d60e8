#include "viewInterface.h"

#include "pathResolver.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

InterfaceJogador::InterfaceJogador()
{
    // Reading the host's font configuration is a good part of the start-up;
    // it runs beside the image decoding and is joined before the window is
    // shown, also when a screen fails to build.
    std::jthread font_set_up([] { QFontDatabase::families(); });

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

namespace {

struct Decoded {
    QImage image;
    QString error;
};

Decoded decode(const QString& path)
{
    QImageReader reader(path);
    Decoded decoded{reader.read(), {}};
    if (decoded.image.isNull())
        decoded.error = reader.errorString();
    return decoded;
}

QPixmap toPixmap(const QString& path, Decoded&& decoded)
{
    if (decoded.image.isNull())
        throw std::runtime_error("cannot load the image " + path.toStdString() + " ("
                                 + decoded.error.toStdString() + ")");
    return QPixmap::fromImage(std::move(decoded.image));
}

// Decoding is most of the start-up time; a few threads share it.
constexpr unsigned max_decoding_threads = 8;

} // namespace

void loadImages(const std::vector<std::pair<std::string, QPixmap*>>& wanted)
{
    std::vector<QString> paths;
    for (const auto& [relative_path, target] : wanted)
        paths.push_back(QString::fromStdString(resource_path(relative_path)));

    std::vector<Decoded> decoded(paths.size());
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, max_decoding_threads);
    std::vector<std::thread> workers;
    for (unsigned first = 0; first < threads; ++first)
        workers.emplace_back([&, first] {
            for (std::size_t i = first; i < paths.size(); i += threads)
                decoded[i] = decode(paths[i]);
        });
    for (std::thread& worker : workers)
        worker.join();

    for (std::size_t i = 0; i < wanted.size(); ++i)
        *wanted[i].second = toPixmap(paths[i], std::move(decoded[i]));
}
