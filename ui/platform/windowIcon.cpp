#include "windowIcon.h"

#include "appId.h"
#include "imageCatalogue.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <filesystem>
#include <system_error>

namespace {

// The sizes that the package installs, as the icon theme's folders name them.
constexpr std::array icon_sizes{16, 22, 24, 32, 48, 64, 128, 256};

#ifdef QUELVO_ICONS_FROM_BINDIR
// The package's own icons lie beside its data, wherever the install tree
// has been moved: found from the running executable, never from the
// working directory.
QString packagedIconFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        return {};
    return QString::fromStdString(
        (exe.parent_path() / QUELVO_ICONS_FROM_BINDIR / "hicolor").lexically_normal().string());
}
#endif

// The XDG base directories' data folders, in the order of their weight; a
// relative path is ignored, as the XDG rules for those variables ask, so
// that no folder depends on the working directory.
QStringList dataFolders()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty() && !qEnvironmentVariable("HOME").isEmpty())
        home = qEnvironmentVariable("HOME") + QStringLiteral("/.local/share");
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    for (const QString& folder : QStringList{home} + system.split(QLatin1Char(':')))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    return folders;
}

QStringList iconFolders()
{
    QStringList folders;
#ifdef QUELVO_ICONS_FROM_BINDIR
    if (const QString packaged = packagedIconFolder(); !packaged.isEmpty())
        folders << packaged;
#endif
    for (const QString& data : dataFolders())
        folders << data + QStringLiteral("/icons/hicolor");
    return folders;
}

// One size of the icon, read and decoded as the catalogue reads each game
// image; null when missing or broken, or not of that size.
QImage iconOfSize(const QString& folder, int size)
{
    const QSize square(size, size);
    const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(quelvo_app_id);
    QImage image = ImageCatalogue::decodeFile(path, square).image;
    return image.size() == square ? image : QImage();
}

QIcon iconIn(const QString& folder)
{
    QIcon icon;
    for (const int size : icon_sizes)
        if (const QImage image = iconOfSize(folder, size); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace

QIcon WindowIcon::lookUp()
{
    for (const QString& folder : iconFolders())
        if (QIcon icon = iconIn(folder); !icon.isNull())
            return icon;
    return {};
}
