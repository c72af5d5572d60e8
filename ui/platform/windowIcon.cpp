#include "windowIcon.h"

#include "appId.h"
#include "pathResolver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

// The sizes that the package installs, as the icon theme's folders name them.
constexpr std::array icon_sizes{16, 22, 24, 32, 48, 64, 128, 256};

QString installedFile(int size)
{
    return QString::fromStdString(
        resource_path(QStringLiteral("../icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(quelvo_app_id).toStdString()));
}

// The icons installed beside the data directory, each size read from its
// own path: no folder is listed, and a size that is missing is left out
// without a word.
QIcon installedIcon()
{
    QIcon icon;
    for (const int size : icon_sizes) {
        QFile file(installedFile(size));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Read as PNG, as the game's images are, so that no image plugin is loaded.
        QImageReader reader(&file, "png");
        reader.setAutoDetectImageFormat(false);
        if (const QImage image = reader.read(); image.size() == QSize(size, size))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// The icon theme's, for a tree without installed icons. The theme engine
// answers a size with its nearest folder (22 px for 24), so only the sizes
// that it has exactly are kept: each size once, none scaled.
QIcon themeIcon()
{
    const QIcon theme = QIcon::fromTheme(quelvo_app_id);
    QIcon icon;
    if (theme.isNull())
        return icon;
    for (const int size : icon_sizes)
        if (const QPixmap pixmap = theme.pixmap(QSize(size, size), 1.0); pixmap.size() == QSize(size, size))
            icon.addPixmap(pixmap);
    return icon;
}

QIcon lookUp()
{
    const QIcon installed = installedIcon();
    return installed.isNull() ? themeIcon() : installed;
}

} // namespace

WindowIcon::WindowIcon(QWidget& window)
    : QObject(&window)
{
    // Every widget of the window is offered its paint event here, so the
    // first one, whichever it is, marks the first frame.
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowIcon::eventFilter(QObject* watched, QEvent* event)
{
    // The whole frame is painted in one go; the icon comes in the turn of
    // the event loop after it.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && widget->window() == parent()) {
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [] { QApplication::setWindowIcon(lookUp()); });
    }
    return QObject::eventFilter(watched, event);
}
