#pragma once

#include <QString>

#include <string_view>

// A text of the art contract or of the players' words (UTF-8) as Qt holds
// it, for the screens and the artwork generator, which both draw with Qt.
inline QString qtText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
