// Decodes arbitrary bytes as one image file, from memory, through the
// catalogue's guarded decode: the bytes as a file of the board's @2x tiles
// would be read. Either an image comes back, within its place and in the
// pixel format that the screens draw, or a reason and no image; anything
// else (a crash, an exception, a hang, a leak, memory beyond the run's
// limit) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <QtGlobal>

#include "imageCatalogue.h"

namespace {

// A tile of the @2x set: the largest place that a tile may take.
constexpr QSize largest{144, 144};

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_image: %s\n", what);
        std::abort();
    }
}

// libpng's warnings about each broken input, through Qt, would cost more
// than decoding it.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const ImageCatalogue::Decoded decoded = ImageCatalogue::decodePng(file, largest);
    if (decoded.image.isNull()) {
        require(!decoded.error.isEmpty(), "a refusal without a reason");
        return 0;
    }
    require(decoded.error.isEmpty(), "an image and a reason");
    require(decoded.image.width() <= largest.width() && decoded.image.height() <= largest.height(),
            "an image larger than its place");
    require(decoded.image.format() == QImage::Format_ARGB32_Premultiplied, "an image in another pixel format");
    return 0;
}
