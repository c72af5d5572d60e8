#pragma once

#include <memory>

class QApplication;

// Makes the program's application object, and with it Qt's platform. Qt
// aborts when no platform can start; instead one line on standard error
// names the cause (no display at all, a Wayland display without Qt's
// Wayland plugin, an X display that does not answer, a plugin that failed)
// and the run ends with status 1. Qt sees only the program's name: the
// command line has been read before. Returns nothing when there is no
// display to try, after saying so.
std::unique_ptr<QApplication> startApplication(char* program);

// A start that failed once the platform stood (a broken resource tree):
// the message goes to standard error and, where a player sees the screen,
// into a message box that ends the run when it is closed.
void reportStartFailure(const char* message);
