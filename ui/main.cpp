#include "viewInterface.h"
#include "windowIcon.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

constexpr int exit_usage = 2;
constexpr const char* usage_line = "Usage: quelvo [-h | --help] [-v | --version]\n";
constexpr const char* help_text = R"(Usage: quelvo [OPTION]
A word-guessing duel in Brazilian Portuguese for two players who share one
keyboard and one window.

Options:
  -h, --help     show this help and exit
  -v, --version  show the name and version and exit

Keys: Return starts the match and confirms a guess, Backspace erases a
letter, Ctrl+Q closes the window.
)";

// The class half of WM_CLASS, which the desktop entry names as
// StartupWMClass, and the name on the accessibility bus; fixed here so that
// neither follows argv[0].
const QString application_name = QStringLiteral("quelvo");

enum class Request { play, help, version, refused };

// The game takes --help and --version and nothing else; Qt's own options
// (-reverse, -style, -platform, ...) are refused with the rest.
Request readCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-reverse" is one unknown option, not six unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});

    QString refusal;
    if (!parser.parse(arguments))
        refusal = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        refusal = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!refusal.isEmpty()) {
        std::fprintf(stderr, "quelvo: %s\n%s", refusal.toLocal8Bit().constData(), usage_line);
        return Request::refused;
    }
    if (parser.isSet(help))
        return Request::help;
    return parser.isSet(version) ? Request::version : Request::play;
}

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

[[noreturn]] void reportPlatformFailure(const QString& fatal_message)
{
    if (platform_start.display_refused) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "quelvo: cannot connect to the display %s; check DISPLAY, or run it under xvfb-run\n",
            display && *display ? display : "(none)");
    } else {
        const QString reason = platform_start.plugin_line.isEmpty()
            ? fatal_message.section(QLatin1Char('\n'), 0, 0)
            : platform_start.plugin_line;
        std::fprintf(stderr, "quelvo: the Qt platform plugin could not start (%s); check QT_QPA_PLATFORM\n",
            reason.toLocal8Bit().constData());
    }
    std::_Exit(EXIT_FAILURE);
}

// Until the application object stands, a fatal message from Qt means that
// its platform could not start. Qt would print several lines and abort; say
// in one line what failed, the display or the plugin, and end the run.
// Everything else goes on to Qt's own handler.
void platformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        reportPlatformFailure(message);
    if (inCategory(context, "qt.qpa.xcb") && message.startsWith(QLatin1String("could not connect to display")))
        platform_start.display_refused = true;
    else if (inCategory(context, "qt.qpa.plugin"))
        platform_start.plugin_line = message;
    platform_start.qt_handler(type, context, message);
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
    switch (readCommandLine(argc, argv)) {
    case Request::refused:
        return exit_usage;
    case Request::help:
        std::fputs(help_text, stdout);
        return EXIT_SUCCESS;
    case Request::version:
        std::fputs("quelvo " QUELVO_VERSION "\n", stdout);
        return EXIT_SUCCESS;
    case Request::play:
        break;
    }
    if (!displayReachable()) {
        std::fputs("quelvo: no display found; set DISPLAY, or run it under xvfb-run\n", stderr);
        return EXIT_FAILURE;
    }

    // Qt sees only the program's name: its own options have been refused.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QCoreApplication::setApplicationName(application_name);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELVO_VERSION));
    QGuiApplication::setDesktopFileName(quelvo_app_id);
    platform_start.qt_handler = qInstallMessageHandler(platformStartHandler);
    QApplication application(qt_argc, qt_argv);
    qInstallMessageHandler(platform_start.qt_handler);

    // Every image is decoded while the window is built; a broken resource
    // tree ends the program here, before any window appears.
    std::unique_ptr<InterfaceJogador> window;
    try {
        window = std::make_unique<InterfaceJogador>();
    } catch (const std::runtime_error& error) {
        reportStartFailure(error.what());
        return EXIT_FAILURE;
    }

    // The first frame comes with the event loop, already as the menu; the
    // window icon follows it.
    new WindowIcon(*window);
    window->show();
    return application.exec();
}
