#include "pixelBlock.h"

#include <atomic>
#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr std::size_t pixel_bytes = 4;
// Each image starts on a cache line of its own.
constexpr std::size_t image_alignment = 64;
constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t alignedUp(std::size_t bytes, std::size_t alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}

} // namespace

struct PixelBlock::Mapping {
    unsigned char* base = nullptr; // of the mapping, as mmap gave it
    std::size_t length = 0;        // of the mapping
    unsigned char* start = nullptr; // of the room, on a huge page's boundary
    std::size_t capacity = 0;
    std::atomic<std::size_t> used{0};
    std::atomic<std::size_t> holders{1}; // the block and each image over it

    static void release(void* info)
    {
        auto* self = static_cast<Mapping*>(info);
        if (self->holders.fetch_sub(1) != 1)
            return;
        ::munmap(self->base, self->length);
        delete self;
    }
};

// The room is mapped on huge pages where the system allows it: the 151
// images' 3.5 MB of pixels were some 900 page faults of their own, at
// about 2 µs each. To the menu's first frame 1,630 instead of 2,520 faults,
// and start-up on one core 1.17 instead of 1.25 times the label window
// (24.6 and 25.6 ms, medians of 25 rounds); without huge pages, no fewer
// faults. Resident memory at the menu 34.7 instead of 34.1 MB.
PixelBlock::PixelBlock(std::size_t capacity)
    : mapping(new Mapping)
{
    mapping->length = alignedUp(capacity, huge_page) + huge_page;
    void* base = ::mmap(nullptr, mapping->length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    if (base == MAP_FAILED) {
        delete mapping;
        mapping = nullptr;
        return;
    }
    mapping->base = static_cast<unsigned char*>(base);
    mapping->start = reinterpret_cast<unsigned char*>(
        alignedUp(reinterpret_cast<std::uintptr_t>(mapping->base), huge_page));
    mapping->capacity = alignedUp(capacity, huge_page);
    ::madvise(mapping->start, mapping->capacity, MADV_HUGEPAGE);
}

PixelBlock::~PixelBlock()
{
    if (mapping)
        Mapping::release(mapping);
}

QImage PixelBlock::image(int width, int height, QImage::Format format)
{
    if (!mapping || width <= 0 || height <= 0)
        return {};
    const std::size_t line = std::size_t(width) * pixel_bytes;
    const std::size_t bytes = alignedUp(line * std::size_t(height), image_alignment);
    const std::size_t offset = mapping->used.fetch_add(bytes);
    if (offset > mapping->capacity || bytes > mapping->capacity - offset)
        return {};
    mapping->holders.fetch_add(1);
    return QImage(mapping->start + offset, width, height, qsizetype(line), format, &Mapping::release, mapping);
}
