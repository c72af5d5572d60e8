#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class ArtworkPainter;

// Every image that the game reads, drawn once, under its path relative to the
// images folder, in the order in which the game loads them. Owns the images;
// borrows the painter only while it is being built.
class ArtworkCatalogue {
public:
    struct Entry {
        QString path;
        QImage image;
        QString words; // the words drawn into it, as drawn; none for most
    };

    explicit ArtworkCatalogue(const ArtworkPainter& painter);

    // The letters that have scored tiles: a to z, then the accented ones,
    // each one precomposed code point.
    static QStringList tileLetters();
    // The letters that can be typed: a to z.
    static QStringList typedLetters();

    const std::vector<Entry>& entries() const { return catalogue; }
    // The image stored under a path; fails with std::out_of_range if none is.
    const QImage& image(const QString& path) const;

private:
    void add(const QString& path, QImage image, const QString& words = {});

    std::vector<Entry> catalogue;
};
