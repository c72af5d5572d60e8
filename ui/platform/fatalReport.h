#pragma once

class QMessageBox;
class QString;
class QWidget;

// How every failure that ends the run is told, wherever it happens: one
// line on standard error, the program's name and the message; and where a
// player sees the screen, a critical message box titled "Quelvo" that shows
// the message as plain text. The caller shows the box and ends the run.

void writeFatalLine(const QString& message);

// Writes the line and makes the box, not yet shown: a Qt child of `parent`,
// or, without one, a window of its own that the caller owns.
QMessageBox* makeFatalBox(const QString& message, QWidget* parent);
