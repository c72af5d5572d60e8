/*
 * Turns the arguments into one request, then answers it: readCommandLine parses and reports a
 * refusal on standard error, and answerCommandLine prints help or version to standard output and
 * picks the exit status. Only a request to play yields no status, which lets the caller go on to
 * start the game.
 */
#include "commandLine.h"

#include "fatalReport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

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

enum class Request { play, help, version, refused };

Request readCommandLine(int argc, char* argv[])
{
    // The parser expects the program's name first, so the copy starts at argument 0.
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
    // parse() only reports an error, where process() would print it and exit by itself; stray
    // words are not errors to it, so they are checked separately.
    if (!parser.parse(arguments))
        refusal = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        refusal = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!refusal.isEmpty()) {
        writeFatalLine(refusal);
        std::fputs(usage_line, stderr);
        return Request::refused;
    }
    // Help wins when both options are given: "-v -h" prints the help.
    if (parser.isSet(help))
        return Request::help;
    return parser.isSet(version) ? Request::version : Request::play;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char* argv[])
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
    return std::nullopt;
}
