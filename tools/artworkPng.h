#pragma once

#include <QByteArray>

class QImage;

// A game image as the PNG that the game decodes fastest, the same bytes on
// every run: an 8-bit palette of straight-alpha colours where at most 256
// colours, some with transparency, hold every pixel, so that the game
// inflates and checks a quarter of the bytes; otherwise 8-bit RGBA whose
// rows take only the filters that the game undoes in a pass or less of
// additions (none, the pixel to the left, the pixel above).
class ArtworkPng {
public:
    static QByteArray encode(const QImage& image);
};
