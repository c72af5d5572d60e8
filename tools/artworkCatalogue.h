#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <string_view>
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

    // A path of the contract, which counts from the resource base, as it
    // counts from the images folder.
    static QString underImages(std::string_view path);
    // The path of one tile: its set's prefix, the key and the suffix.
    static QString tilePath(std::string_view prefix, const QString& key);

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
