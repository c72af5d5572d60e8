#pragma once

#include <QPixmap>
#include <QString>

#include <map>

// One set of the board's tile images, by key text: a letter, or for the
// empty tiles also "" (the empty tile), "selected-row" and "selected-tile".
using ImageSet = std::map<QString, QPixmap>;
