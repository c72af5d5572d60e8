#include "platformStart.h"

#include "appId.h"
#include "fatalReport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace {

// The class half of WM_CLASS, which the desktop entry names as
// StartupWMClass, and the name on the accessibility bus; fixed here so that
// neither follows argv[0].
const QString application_name = QStringLiteral("quelvo");

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// The socket that Wayland clients connect to, as libwayland-client finds
// it: WAYLAND_DISPLAY, else "wayland-0", under XDG_RUNTIME_DIR unless it
// is a full path. Empty when no socket lies there.
QString waylandSocket()
{
    QString name = environment("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = QStringLiteral("wayland-0");
    if (!QDir::isAbsolutePath(name)) {
        const QString runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return {};
        name = runtime + QLatin1Char('/') + name;
    }
    struct stat status {};
    if (stat(QFile::encodeName(name).constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return {};
    return name;
}

// Whether Qt has a plugin for Wayland where it looks for platform plugins.
bool waylandPluginInstalled()
{
    QStringList folders;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    const QString direct = environment("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!direct.isEmpty())
        folders << direct;
    for (const QString& folder : folders)
        if (QFileInfo::exists(folder + QStringLiteral("/libqwayland-generic.so")))
            return true;
    return false;
}

// Qt aborts when it has no display to connect to; say what is missing
// instead. An explicitly chosen platform (offscreen, for one) needs none.
bool displayToTry()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!environment(name).isEmpty())
            return true;
    return !waylandSocket().isEmpty();
}

// A platform without a screen that anybody sees cannot show a message box
// and would only wait for it to be closed.
bool dialogsVisible()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// What Qt said about its platform while the application object was being
// made: the warnings come before the fatal message that ends the start-up.
struct PlatformStart {
    QtMessageHandler qt_handler = nullptr;
    bool display_refused = false;
    QString plugin_line; // Qt's own account of the plugin that failed
};
PlatformStart platform_start;

bool inCategory(const QMessageLogContext& context, const char* category)
{
    return context.category && qstrcmp(context.category, category) == 0;
}

// What became of X, which Qt falls back on after Wayland.
QString xOutcome()
{
    const QString display = environment("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("there is no X display either (DISPLAY is not set)");
    if (platform_start.display_refused)
        return QStringLiteral("the X display %1 does not answer").arg(display);
    return QStringLiteral("X could not start either (%1)").arg(platform_start.plugin_line);
}

// When Qt was left to choose its platform and a Wayland display is
// announced or running, that display is the cause, rather than the X
// display that Qt fell back on.
QString waylandCause()
{
    if (!environment("QT_QPA_PLATFORM").isEmpty())
        return {};
    const QString announced = environment("WAYLAND_DISPLAY");
    const QString socket = waylandSocket();
    if (announced.isEmpty() && socket.isEmpty())
        return {};
    const QString display = socket.isEmpty() ? announced : socket;
    QString problem;
    QString remedy;
    if (!waylandPluginInstalled()) {
        problem = QStringLiteral("found the Wayland display %1, but Qt's Wayland platform plugin is not installed");
        remedy = QStringLiteral("install qt6-wayland");
    } else if (socket.isEmpty()) {
        problem = QStringLiteral("the Wayland display %1 is not there (no socket under XDG_RUNTIME_DIR)");
        remedy = QStringLiteral("check WAYLAND_DISPLAY and XDG_RUNTIME_DIR");
    } else if (announced.isEmpty()) {
        problem = QStringLiteral("found the Wayland display %1, but WAYLAND_DISPLAY is not set");
        remedy = QStringLiteral("set WAYLAND_DISPLAY to %1").arg(QFileInfo(socket).fileName());
    } else {
        problem = QStringLiteral("the Wayland display %1 does not answer");
        remedy = QStringLiteral("check WAYLAND_DISPLAY");
    }
    return QStringLiteral("%1, and %2; %3").arg(problem.arg(display), xOutcome(), remedy);
}

QString platformCause(const QString& fatal_message)
{
    if (const QString wayland = waylandCause(); !wayland.isEmpty())
        return wayland;
    if (platform_start.display_refused) {
        const QString display = environment("DISPLAY");
        return QStringLiteral("cannot connect to the display %1; check DISPLAY, or run it under xvfb-run")
            .arg(display.isEmpty() ? QStringLiteral("(none)") : display);
    }
    const QString reason = platform_start.plugin_line.isEmpty()
        ? fatal_message.section(QLatin1Char('\n'), 0, 0)
        : platform_start.plugin_line;
    return QStringLiteral("the Qt platform plugin could not start (%1); check QT_QPA_PLATFORM").arg(reason);
}

// Until the application object stands, a fatal message from Qt means that
// its platform could not start. Qt would print several lines and abort; say
// in one line what failed and end the run. Everything else goes on to Qt's
// own handler.
void platformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        writeFatalLine(platformCause(message));
        std::_Exit(EXIT_FAILURE);
    }
    if (inCategory(context, "qt.qpa.xcb") && message.startsWith(QLatin1String("could not connect to display")))
        platform_start.display_refused = true;
    else if (inCategory(context, "qt.qpa.plugin"))
        platform_start.plugin_line = message;
    platform_start.qt_handler(type, context, message);
}

} // namespace

std::unique_ptr<QApplication> startApplication(char* program)
{
    if (!displayToTry()) {
        writeFatalLine(QStringLiteral("no display found; set DISPLAY, or run it under xvfb-run"));
        return nullptr;
    }
    // Qt keeps the argument count for the life of the application object.
    static int qt_argc = 1;
    static char* qt_argv[] = {program, nullptr};
    QCoreApplication::setApplicationName(application_name);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELVO_VERSION));
    QGuiApplication::setDesktopFileName(quelvo_app_id);
    platform_start.qt_handler = qInstallMessageHandler(platformStartHandler);
    auto application = std::make_unique<QApplication>(qt_argc, qt_argv);
    qInstallMessageHandler(platform_start.qt_handler);
    return application;
}

void reportStartFailure(const char* message)
{
    const QString text = QString::fromUtf8(message);
    if (!dialogsVisible()) {
        writeFatalLine(text);
        return;
    }
    const std::unique_ptr<QMessageBox> box(makeFatalBox(text, nullptr));
    box->exec();
}
