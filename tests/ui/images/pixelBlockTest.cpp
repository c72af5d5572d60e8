// The one mapping that the decoded images share: each image its own room,
// none past the end, and every image drawable after the block's owner has
// let go of it, as the screens' pixmaps outlive the catalogue.

#include "pixelBlock.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <memory>
#include <vector>

namespace {

constexpr int side = 100;                    // 40,000 bytes an image, a multiple of the alignment
constexpr std::size_t image_bytes = side * side * 4;

void fill(QImage& image, int shade)
{
    image.fill(QColor(shade, shade, shade, 255));
}

bool filledWith(const QImage& image, int shade)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgba(shade, shade, shade, 255))
                return false;
    return true;
}

TEST(PixelBlock, EachImageHasItsOwnRoomUntilTheBlockIsFull)
{
    PixelBlock block(3 * image_bytes);
    std::vector<QImage> images;
    for (int i = 0; i < 3; ++i) {
        images.push_back(block.image(side, side, QImage::Format_ARGB32_Premultiplied));
        ASSERT_FALSE(images.back().isNull()) << i;
        fill(images.back(), 10 * (i + 1));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(filledWith(images[static_cast<std::size_t>(i)], 10 * (i + 1))) << i;
    // The room is rounded up to whole huge pages; past them, no image.
    for (int taken = 3; taken < 1000; ++taken)
        if (block.image(side, side, QImage::Format_ARGB32_Premultiplied).isNull())
            return;
    FAIL() << "a block of 120 KB gave a thousand images of 40 KB";
}

TEST(PixelBlock, ItsImagesOutliveTheBlock)
{
    auto block = std::make_unique<PixelBlock>(2 * image_bytes);
    QImage first = block->image(side, side, QImage::Format_ARGB32_Premultiplied);
    QImage second = block->image(side, side, QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    block.reset();
    fill(first, 40);
    fill(second, 80);
    first = QImage();
    EXPECT_TRUE(filledWith(second, 80));
}

} // namespace
