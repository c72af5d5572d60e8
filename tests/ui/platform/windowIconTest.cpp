// The window icon is read as the game's images are, from the installed icon
// folders only: every broken or hostile size is left out in a moment, a FIFO
// never holds the start up, the other sizes still come, and no folder that
// depends on the working directory is read.

#include "pngSurgery.h"
#include "resourceTree.h"

#include "appId.h"
#include "windowIcon.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<int> all_sizes{16, 22, 24, 32, 48, 64, 128, 256};

// A scratch home and data folder, the shipped icons installed in the data
// folder's hicolor theme, and a working directory beside them.
class IconFolders {
public:
    IconFolders()
    {
        if (!scratch.isValid())
            throw std::runtime_error("cannot make a scratch folder");
        for (const char* folder : {"home", "share/icons/hicolor", "work"})
            QDir(scratch.path()).mkpath(QString::fromLatin1(folder));
        ResourceTree::copyTree(QStringLiteral(QUELVO_SOURCE_ICONS), hicolor());
    }

    QString path(const QString& relative) const { return scratch.path() + QLatin1Char('/') + relative; }
    QString hicolor() const { return path(QStringLiteral("share/icons/hicolor")); }
    QString iconOfSize(int size) const
    {
        return hicolor() + QStringLiteral("/%1x%1/apps/%2.png").arg(size).arg(quelvo_app_id);
    }
    QByteArray read(int size) const
    {
        QFile file(iconOfSize(size));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        return file.readAll();
    }
    void replace(int size, const QByteArray& bytes) const
    {
        QFile::remove(iconOfSize(size));
        QFile file(iconOfSize(size));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
    }

private:
    QTemporaryDir scratch;
};

struct IconCase {
    const char* name;
    std::function<void(const IconFolders&)> breakIt;
    std::vector<int> sizes; // of the icon that the window gets
    // XDG_DATA_DIRS, relative to the scratch folder; the default names the
    // data folder by its absolute path.
    std::optional<QString> data_dirs = std::nullopt;
};

void PrintTo(const IconCase& icon, std::ostream* out)
{
    *out << icon.name;
}

std::vector<int> allBut(int left_out)
{
    std::vector<int> sizes;
    for (int size : all_sizes)
        if (size != left_out)
            sizes.push_back(size);
    return sizes;
}

QByteArray pngOf(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

constexpr std::uint64_t mebibyte = 1 << 20;

const std::vector<IconCase> icon_cases = {
    {"intact", [](const IconFolders&) {}, all_sizes},
    // Under 300 KB on disk; once gigabytes and seconds in the decoder. Only
    // the largest size has room for so many chunks; they are never inflated.
    {"largest_with_forty_text_chunks_of_7_mib",
     [](const IconFolders& icons) {
         icons.replace(256,
                       png_surgery::withChunks(icons.read(256), png_surgery::textBomb(7 * mebibyte).repeated(40),
                                               png_surgery::Where::before_image_data));
     },
     all_sizes},
    {"one_size_with_a_gibibyte_after_its_rows",
     [](const IconFolders& icons) {
         icons.replace(48, png_surgery::withImageDataTail(icons.read(48), 1024 * mebibyte));
     },
     allBut(48)},
    // A pipe with no writer once held the game for ever.
    {"one_size_a_fifo",
     [](const IconFolders& icons) {
         QFile::remove(icons.iconOfSize(48));
         ::mkfifo(QFile::encodeName(icons.iconOfSize(48)).constData(), 0600);
     },
     allBut(48)},
    {"one_size_a_folder",
     [](const IconFolders& icons) {
         QFile::remove(icons.iconOfSize(48));
         QDir().mkpath(icons.iconOfSize(48));
     },
     allBut(48)},
    {"one_size_truncated", [](const IconFolders& icons) { icons.replace(48, icons.read(48).left(100)); }, allBut(48)},
    {"one_size_not_a_png", [](const IconFolders& icons) { icons.replace(48, "<svg/>"); }, allBut(48)},
    {"one_size_far_too_large", [](const IconFolders& icons) { icons.replace(48, pngOf(3000)); }, allBut(48)},
    {"one_size_of_another_size", [](const IconFolders& icons) { icons.replace(48, pngOf(64)); }, allBut(48)},
    {"none_installed", [](const IconFolders& icons) { QDir(icons.hicolor()).removeRecursively(); }, {}},
    // Relative to the working directory, the data folder is "../share":
    // such a folder is no installed one, and is not read.
    {"data_folder_given_relative", [](const IconFolders&) {}, {}, QStringLiteral("../share")},
    // Where the icons lie beside a development tree's resource folder.
    {"beside_the_working_directory",
     [](const IconFolders& icons) {
         QDir().rename(icons.path(QStringLiteral("share/icons")), icons.path(QStringLiteral("icons")));
     },
     {}},
};

std::vector<int> sizesOf(const QIcon& icon)
{
    std::vector<int> sizes;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes.push_back(size.width());
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// The environment and the working directory of one case, restored after it.
class WindowIconTest : public ::testing::TestWithParam<IconCase> {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
            saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        saved_directory = QDir::currentPath();
    }
    void TearDown() override
    {
        for (const auto& [name, value, was_set] : saved)
            was_set ? qputenv(name, value) : qunsetenv(name);
        QDir::setCurrent(saved_directory);
    }

    struct Saved {
        const char* name;
        QByteArray value;
        bool was_set;
    };
    std::vector<Saved> saved;
    QString saved_directory;
};

TEST_P(WindowIconTest, HoldsTheSoundSizesOfTheInstalledFoldersOnly)
{
    const IconCase& icon_case = GetParam();
    const IconFolders icons;
    icon_case.breakIt(icons);
    qputenv("XDG_DATA_HOME", QFile::encodeName(icons.path(QStringLiteral("home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(icon_case.data_dirs.value_or(icons.path(QStringLiteral("share")))));
    ASSERT_TRUE(QDir::setCurrent(icons.path(QStringLiteral("work"))));

    EXPECT_EQ(sizesOf(WindowIcon::lookUp()), icon_case.sizes);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowIconTest, ::testing::ValuesIn(icon_cases),
                         [](const ::testing::TestParamInfo<IconCase>& icon) { return std::string(icon.param.name); });

} // namespace
