#include "playerNames.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Only the start of a name can show in its half of the 440-pixel row.
constexpr int name_clusters_laid_out = 64;
constexpr qsizetype name_units_laid_out = 256;
constexpr int tooltip_line_clusters = 40;
constexpr int tooltip_lines = 16;
constexpr qsizetype tooltip_units = 2048;

const QString ellipsis(QChar(0x2026));

// The first `clusters` grapheme clusters of text, within its first `units`
// code units: a cluster may hold any number of combining marks.
QString startOf(const QString& text, int clusters, qsizetype units)
{
    qsizetype length = std::min(text.size(), units);
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    const QString head = text.left(length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    for (int cluster = 0; cluster < clusters && end >= 0 && end < head.size(); ++cluster)
        end = finder.toNextBoundary();
    return end < 0 ? head : head.left(end);
}

// What the score row lays out of a name: its start, cut with an ellipsis
// when longer, for laying out a whole name would cost every repaint.
QString laidOutName(const QString& name)
{
    const QString start = startOf(name, name_clusters_laid_out, name_units_laid_out);
    return start.size() < name.size() ? start + ellipsis : start;
}

// The name in a tooltip of several lines, broken after a space where a line
// has one; a tooltip is rich text whenever it looks like markup, so each
// line is escaped inside an explicit rich-text wrapper.
QString wrappedToolTip(const QString& name)
{
    QString rest = startOf(name, tooltip_lines * tooltip_line_clusters, tooltip_units);
    const bool cut = rest.size() < name.size();
    QStringList lines;
    while (!rest.isEmpty()) {
        QString line = startOf(rest, tooltip_line_clusters, rest.size());
        if (const qsizetype space = line.lastIndexOf(QLatin1Char(' ')); space > 0 && line.size() < rest.size())
            line.truncate(space + 1);
        rest.remove(0, line.size());
        lines << line.toHtmlEscaped();
    }
    if (cut)
        lines.last() += ellipsis;
    return QStringLiteral("<qt>%1</qt>").arg(lines.join(QStringLiteral("<br>")));
}

} // namespace

QString isolated(const QString& text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

QString oneLine(QString name)
{
    for (QChar& character : name)
        if (character.category() == QChar::Other_Control || character == QChar::LineSeparator
            || character == QChar::ParagraphSeparator)
            character = QLatin1Char(' ');
    return name;
}

void showNames(QLabel& label1, QLabel& label2, const QString& typed1, const QString& typed2, int least_width,
               int row_width)
{
    // Composed, so that accents sit on their letters when drawn unshaped.
    const QString name1 = typed1.normalized(QString::NormalizationForm_C);
    const QString name2 = typed2.normalized(QString::NormalizationForm_C);
    const QString shown1 = laidOutName(name1);
    const QString shown2 = laidOutName(name2);
    label1.setText(isolated(shown1));
    label2.setText(isolated(shown2));
    const int width1 = std::max(label1.sizeHint().width(), least_width);
    const int width2 = std::max(label2.sizeHint().width(), least_width);
    if (width1 + width2 > row_width) {
        const int half = row_width / 2;
        const int room1 = width1 <= half ? width1 : (width2 <= half ? row_width - width2 : half);
        const QFontMetrics metrics(label1.font());
        label1.setText(isolated(metrics.elidedText(shown1, Qt::ElideRight, room1)));
        label2.setText(isolated(metrics.elidedText(shown2, Qt::ElideRight, row_width - room1)));
    }
    label1.setToolTip(wrappedToolTip(name1));
    label2.setToolTip(wrappedToolTip(name2));
}
