#pragma once

#include <QFont>
#include <QString>

#include <vector>

class QColor;
class QImage;
class QPainter;
class QRectF;

// Draws every kind of picture of the game in one flat style: tiles, notices,
// the title banner, captions, the Play button and the application icon.
// Each call returns a fresh image that the caller owns, with pixel_scale
// image pixels to a screen pixel: sizes are given in screen pixels and the
// picture is the same at every scale, only sharper. Construction fails with
// std::runtime_error unless the host really provides "Fira Code" Bold, so
// that no image is ever drawn in a fallback font.
class ArtworkPainter {
public:
    enum class TileState { empty, selected_row, selected_tile, typed, right, semi_correct, wrong };
    enum class NoticeTone { warning, victory, draw };
    struct Notice {
        QString text;
        NoticeTone tone;
    };

    explicit ArtworkPainter(int pixel_scale = 1);

    QImage tile(TileState state, const QString& letter) const;
    // A pill as wide as its text, on a transparent ground.
    QImage notice(const QString& text, NoticeTone tone) const;
    // Notices that show at one place and may be up together: each pill is
    // centred on an opaque box of the screens' background, as large as the
    // widest pill, so that the one in front hides the others whole.
    std::vector<QImage> noticeStack(const std::vector<Notice>& notices) const;
    QImage title() const;
    QImage caption(const QString& text) const;
    QImage playButton(const QString& label, bool hovered) const;
    // The application icon, size x size; up to 32 px a simpler drawing fitted
    // to the pixel grid, so that the Q stays legible in menus and panels.
    QImage icon(int size) const;

    // "Fira Code" Bold at a pixel size, without fallback to other fonts.
    QFont letterFont(qreal pixel_size) const;

private:
    QImage smallIcon(int size) const;
    // A transparent image of a size in screen pixels.
    QImage canvas(int width, int height) const;
    // The width of a notice's pill image; fails if it is wider than the column.
    int noticeWidth(const QString& text) const;
    // Centres the notice's pill on an image box_width screen pixels wide.
    void drawNotice(QImage& image, int box_width, const Notice& notice) const;
    // Draws an upper-case letter so that capitals share one baseline and sit
    // centred in the box; fails if any part of the glyph, accents included,
    // comes closer than min_margin to the box's edge.
    void drawTileLetter(QPainter& painter, const QRectF& box, const QString& letter, const QColor& ink,
                        qreal pixel_size, qreal min_margin) const;

    int pixel_scale;
    QFont base_font;
};
