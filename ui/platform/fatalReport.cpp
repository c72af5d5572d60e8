/*
 * Writes the failure line, and builds the message box on top of it.
 */
#include "fatalReport.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>

void writeFatalLine(const QString& message)
{
    std::fprintf(stderr, "quelvo: %s\n", message.toLocal8Bit().constData());
}

QMessageBox* makeFatalBox(const QString& message, QWidget* parent)
{
    writeFatalLine(message);
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Quelvo"), message, QMessageBox::Ok, parent);
    // Left to itself, Qt could render a message that looks like markup as rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}
