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

// Until the application object stands, a fatal message from Qt means that the
// platform could not start, most often a display that does not answer. Qt
// would print several lines and abort; say it in one line and end the run.
void platformFailureHandler(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtFatalMsg)
        return; // the fatal message that follows says it all
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "quelvo: cannot connect to the display %s; check DISPLAY, or run it under xvfb-run\n",
        display && *display ? display : "(none)");
    std::_Exit(EXIT_FAILURE);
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
    const QtMessageHandler default_handler = qInstallMessageHandler(platformFailureHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(default_handler);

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
