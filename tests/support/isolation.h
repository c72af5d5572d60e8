#pragma once

#include <QChar>
#include <QString>

// The names and the revealed word are drawn first-strong isolated, between
// U+2068 and U+2069, so that their direction stays inside them.
inline QString isolated(const QString& text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

// The text inside the isolation; a text that is not isolated comes back
// marked, so that it equals no expected text.
inline QString insideIsolation(const QString& shown)
{
    if (shown.size() >= 2 && shown.front() == QChar(0x2068) && shown.back() == QChar(0x2069))
        return shown.mid(1, shown.size() - 2);
    return QStringLiteral("(not isolated) ") + shown;
}
