/*
 * Fills a temporary directory with a word list and images, and gives tests the paths to read,
 * overwrite or enter it. The constructor does the filling; the static methods find and copy the
 * source tree's own files.
 */
#include "resourceTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

void ResourceTree::copyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        // The rest keeps its leading slash, so `from` must not end in one: below "/a/images",
        // "/a/images/x/b.png" leaves "/x/b.png".
        const QString target = to + source.mid(from.size());
        // QFile::copy makes no directories, and it refuses a target that already exists, which
        // then throws.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target))
            throw std::runtime_error("cannot copy " + source.toStdString());
    }
}

ResourceTree::ResourceTree(const QByteArray& word_list, Images images)
{
    if (!scratch.isValid())
        throw std::runtime_error("no scratch directory");
    // Null and empty differ: an empty list that is not null still makes a file, with nothing in
    // it.
    if (!word_list.isNull())
        writeFile(QStringLiteral("brazilian"), word_list);
    // Writing below a linked "images" would reach the source tree itself; a test that breaks an
    // image needs the copy.
    if (images == Images::linked)
        QFile::link(sourceImages(), pathOf(QStringLiteral("images")));
    else if (images == Images::copied)
        copyTree(sourceImages(), pathOf(QStringLiteral("images")));
}

QString ResourceTree::path() const
{
    return scratch.path();
}

QString ResourceTree::pathOf(const QString& relative_path) const
{
    return scratch.path() + QLatin1Char('/') + relative_path;
}

void ResourceTree::writeFile(const QString& relative_path, const QByteArray& bytes) const
{
    QFile file(pathOf(relative_path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

void ResourceTree::enter() const
{
    // The working directory belongs to the whole process and stays changed after this call.
    if (!QDir::setCurrent(scratch.path()))
        throw std::runtime_error("cannot enter " + scratch.path().toStdString());
}

QString ResourceTree::sourceResources()
{
    return QStringLiteral(QUELVO_SOURCE_RESOURCES);
}

QString ResourceTree::sourceImages()
{
    return sourceResources() + QStringLiteral("/images");
}

QByteArray ResourceTree::shippedWordList()
{
    QFile list(sourceResources() + QStringLiteral("/brazilian"));
    if (!list.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the shipped word list");
    return list.readAll();
}
