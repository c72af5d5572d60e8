#include "screenFrame.h"

#include "artContract.h"

#include <QGridLayout>
#include <QPalette>

namespace {

constexpr QMargins frame_padding{art::frame_padding_x, art::frame_padding_y, art::frame_padding_x,
                                 art::frame_padding_y};
constexpr int element_padding_x = art::element_padding_x;

} // namespace

ScreenFrame::ScreenFrame(QWidget* screen, QSize size)
    : QWidget(screen)
{
    setObjectName(QStringLiteral("mainframe"));
    // The frame keeps its size whatever its children would like.
    setFixedSize(size);
    setContentsMargins(frame_padding);
    fillBackground(this);

    // A compositor may give the window more room than its fixed size (Qt
    // 6.8 takes a tiling compositor's size): the screen's background fills
    // it and the frame sits in the middle, as designed, rather than in the
    // corner of the toolkit's grey.
    fillBackground(screen);
    auto* screen_grid = new QGridLayout(screen);
    screen_grid->setContentsMargins(0, 0, 0, 0);
    screen_grid->addWidget(this, 0, 0, Qt::AlignCenter);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(element_padding_x, 0, element_padding_x, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
}

QGridLayout* ScreenFrame::column() const
{
    return static_cast<QGridLayout*>(layout());
}

void ScreenFrame::fillBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QColor ScreenFrame::background()
{
    return QColor(art::background);
}
