#pragma once

#include <QImage>

#include <cstddef>

// One mapping that holds the decoded pixels of every image at start-up,
// taken in turn by the threads that decode them. The images made over it
// keep it mapped: it goes when the last of them goes and its owner has let
// go, so that the screens' pixmaps may outlive the catalogue that decoded
// them.
class PixelBlock {
public:
    // Room for `capacity` bytes of pixels; none is touched yet.
    explicit PixelBlock(std::size_t capacity);
    ~PixelBlock();
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    // An image of 32-bit pixels over the block, or a null image once the
    // block is full or could not be mapped.
    QImage image(int width, int height, QImage::Format format);

private:
    struct Mapping;
    Mapping* mapping; // shared with the images made over it; null if unmapped
};
