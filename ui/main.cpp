#include "afterFirstFrame.h"
#include "commandLine.h"
#include "fatalReport.h"
#include "frameSizeHints.h"
#include "platformStart.h"
#include "viewInterface.h"
#include "viewJogo.h"
#include "windowIcon.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Every image is decoded while the window is built; a broken resource tree
// ends the program here, before any window appears.
std::unique_ptr<InterfaceJogador> buildWindow()
{
    try {
        return std::make_unique<InterfaceJogador>();
    } catch (const std::runtime_error& error) {
        reportStartFailure(error.what());
        return nullptr;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    keepRunningWithoutStandardError();
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
    const std::unique_ptr<QApplication> application = startApplication(argv[0]);
    if (!application)
        return EXIT_FAILURE;
    const std::unique_ptr<InterfaceJogador> window = buildWindow();
    if (!window)
        return EXIT_FAILURE;

    // The first frame comes with the event loop, already as the menu; the
    // window icon and the game screen's text follow it.
    new AfterFirstFrame(*window, [game = window->game] {
        QApplication::setWindowIcon(WindowIcon::lookUp());
        game->prepareText();
    });
    window->show();
    declareFrameSize(*window);
    return application->exec();
}
