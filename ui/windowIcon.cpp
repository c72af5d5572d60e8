#include "windowIcon.h"

#include "pathResolver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

QIcon lookUp()
{
    // Read as PNG, as the game's images are, so that finding the format
    // loads no image plugin.
    QIcon installed;
    const QDir hicolor(QString::fromStdString(resource_path("../icons/hicolor")));
    const QString file = QStringLiteral("apps/%1.png").arg(quelvo_app_id);
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QImageReader reader(hicolor.filePath(size + QLatin1Char('/') + file), "png");
        reader.setAutoDetectImageFormat(false);
        if (const QImage image = reader.read(); !image.isNull())
            installed.addPixmap(QPixmap::fromImage(image));
    }
    return QIcon::fromTheme(quelvo_app_id, installed);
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
