#include "viewInterface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Qt aborts when it has no display to connect to; say what is missing
// instead. An explicitly chosen platform (offscreen, for one) needs none.
bool displayReachable()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// A platform without a screen that anybody sees cannot show a message box
// and would only wait for it to be closed.
bool dialogsVisible()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void reportStartFailure(const char* message)
{
    std::fprintf(stderr, "quelvo: %s\n", message);
    if (!dialogsVisible())
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quelvo"), QString::fromUtf8(message));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (!displayReachable()) {
        std::fputs("quelvo: no display found; set DISPLAY, or run it under xvfb-run\n", stderr);
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);

    // Every image is decoded while the window is built; a broken resource
    // tree ends the program here, before any window appears.
    std::unique_ptr<InterfaceJogador> window;
    try {
        window = std::make_unique<InterfaceJogador>();
    } catch (const std::runtime_error& error) {
        reportStartFailure(error.what());
        return EXIT_FAILURE;
    }

    // The first frame comes with the event loop, already as the menu.
    window->show();
    return application.exec();
}
