#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A scratch resource directory for one test: a word list and the images,
// linked to the source tree's or copied so that one of them can be broken,
// or none. Removed with everything in it when the object goes.
class ResourceTree {
public:
    enum class Images { linked, copied, none };

    ResourceTree(const QByteArray& word_list, Images images);

    QString path() const;
    QString pathOf(const QString& relative_path) const;
    void writeFile(const QString& relative_path, const QByteArray& bytes) const;
    // Makes this directory the working directory, which is where a
    // development build looks for its resources.
    void enter() const;

    static QString sourceResources();
    static QString sourceImages();
    // Copies every file below `from` to the same place below `to`; throws
    // when one cannot be copied.
    static void copyTree(const QString& from, const QString& to);
    static QByteArray shippedWordList();

private:
    QTemporaryDir scratch;
};
