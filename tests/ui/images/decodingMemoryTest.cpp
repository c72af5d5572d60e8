// Memory that runs out inside a decoding thread: the file's message comes
// back, and the program goes on to report it instead of aborting. Its own
// program, since it replaces the allocation of arrays for the whole process.

#include "imageCatalogue.h"
#include "imageList.h"
#include "resourceTree.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

// While armed, an array of a page or more fails for every thread but the
// test's own, as it does when memory runs out: each file is read into one.
std::atomic<bool> armed{false};
std::thread::id test_thread;
constexpr std::size_t page = 4096;

} // namespace

void* operator new[](std::size_t size)
{
    if (armed.load() && size >= page && std::this_thread::get_id() != test_thread)
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

TEST(DecodingMemory, AnAllocationThatFailsInADecodingThreadIsTheFilesMessage)
{
    const ResourceTree tree(QByteArray(), ResourceTree::Images::linked);
    tree.enter();
    test_thread = std::this_thread::get_id();
    armed.store(true);
    ImageCatalogue images(1);
    // The helpers decode every file; the test's thread decodes none.
    QThreadPool::globalInstance()->waitForDone();
    armed.store(false);
    try {
        images.image(ImageList::Screen::game, QStringLiteral("images/title.png"));
        ADD_FAILURE() << "the title was decoded";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Não foi possível carregar a imagem %1/images/title.png: falta memória para decodificá-la.")
                      .arg(tree.path()));
    }
}

} // namespace
