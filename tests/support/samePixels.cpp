/*
 * Compares two images pixel by pixel after bringing both to one format, and reports the result as
 * a GoogleTest assertion. Null images and unequal sizes are settled first, so that the loop can
 * walk both by the same coordinates.
 */
#include "samePixels.h"

#include <QImage>
#include <QString>

namespace {

QString sizeOf(const QImage& image)
{
    return QStringLiteral("%1 × %2").arg(image.width()).arg(image.height());
}

QString valueOf(QRgb pixel)
{
    // Alpha comes first, and leading zeros are kept: a pixel of 0x00ff0000 reads "#00ff0000".
    return QStringLiteral("#%1").arg(pixel, 8, 16, QLatin1Char('0'));
}

} // namespace

testing::AssertionResult samePixels(const QImage& shown, const QImage& expected)
{
    // Two null images have equal sizes and no pixels, so without this check they would pass as the
    // same.
    if (shown.isNull() || expected.isNull())
        return testing::AssertionFailure() << (shown.isNull() ? "nothing is shown" : "the expected image is null");
    if (shown.size() != expected.size())
        return testing::AssertionFailure() << "shown " << sizeOf(shown).toStdString() << " pixels, expected "
                                           << sizeOf(expected).toStdString();
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qsizetype differing = 0;
    int first_x = 0;
    int first_y = 0;
    QRgb first_shown = 0;
    QRgb first_expected = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* row_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* row_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Counts every differing pixel but lets only the first through: there the count is
            // still 0 when tested, and 1 or more at later ones. Equal pixels never reach the
            // increment.
            if (row_a[x] == row_b[x] || differing++ > 0)
                continue;
            first_x = x;
            first_y = y;
            first_shown = row_a[x];
            first_expected = row_b[x];
        }
    }
    if (differing == 0)
        return testing::AssertionSuccess();
    // Widened before the multiplication, so that the product is not computed as an int.
    return testing::AssertionFailure() << differing << " of " << qsizetype(a.width()) * a.height()
                                       << " pixels differ; the first at (" << first_x << ", " << first_y
                                       << "): shown " << valueOf(first_shown).toStdString() << ", expected "
                                       << valueOf(first_expected).toStdString() << " (premultiplied ARGB)";
}
