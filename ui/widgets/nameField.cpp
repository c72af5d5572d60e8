#include "nameField.h"

#include "artContract.h"
#include "playerWords.h"
#include "qtText.h"

#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

namespace {

constexpr int edge_width = art::field_border_width;
// The plain margin inside the edge, around the text.
constexpr int text_margin = art::field_text_margin;

const QColor edge_colour{art::dark_ink};
const QColor field_background{art::name_field};
const QColor field_text{art::light_ink};

// Where the field's family is not installed, fontconfig stands in
// Liberation Sans, drawn to Arial's metrics, which the package depends on.
// Named outright, it spares Qt sorting every fallback family before it
// settles on the same font: 2.6 M of the 87.5 M instructions to the menu's
// first frame.
constexpr auto metric_twin = "Liberation Sans";

QString fieldFamily()
{
    const QString wanted = qtText(art::field_font);
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(wanted, Qt::CaseInsensitive) || !installed.contains(QLatin1String(metric_twin)))
        return wanted;
    return QLatin1String(metric_twin);
}

} // namespace

NameField::NameField(QWidget* parent)
    : QLineEdit(parent)
{
    // Laying out its text costs the field some 60 bytes and 0.2 µs a
    // character, so a paste of millions froze the menu and took gigabytes.
    // The cut lies far past Qt's default of 32,767 characters and past all
    // that the score row and its tooltip show of a name.
    setMaxLength(longest_name);
    connect(this, &QLineEdit::inputRejected, this, &NameField::showCut);
    QFont font(fieldFamily(), art::field_point_size, QFont::Bold);
    // As on the game screen: a name is drawn glyph by glyph, no ligatures.
    font.setStyleStrategy(QFont::PreferNoShaping);
    setFont(font);
    // No frame of Qt's own: the field's background fills it to its edge,
    // and the text keeps clear of the dark edge by the plain margin.
    setFrame(false);
    constexpr int inset = edge_width + text_margin;
    setTextMargins(inset, inset, inset, inset);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, field_background);
    colours.setColor(QPalette::Text, field_text);
    setPalette(colours);
}

void NameField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRect whole = rect();
    painter.fillRect(whole.left(), whole.top(), whole.width(), edge_width, edge_colour);
    painter.fillRect(whole.left(), whole.bottom() - edge_width + 1, whole.width(), edge_width, edge_colour);
    painter.fillRect(whole.left(), whole.top(), edge_width, whole.height(), edge_colour);
    painter.fillRect(whole.right() - edge_width + 1, whole.top(), edge_width, whole.height(), edge_colour);
}

void NameField::showCut()
{
    QToolTip::showText(
        mapToGlobal(rect().bottomLeft()),
        qtText(words::name_cut).arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(longest_name)), this);
}
