// The floor of Play as a player meets it: a 700 x 500 window with one label
// in "Fira Code" that, on Return, reads the word list named on its command
// line, splits it into lines and hashes each line as C would, then grows to
// 700 x 850 and shows one page. The least that any Play costs which reads
// the list when the game screen opens. Stays until it is ended.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read into an uninitialised buffer, split with memchr, FNV-1a into arrays
// allocated once; all of it kept, as a word bank keeps its list.
struct HashedList {
    char* text = nullptr;
    std::uint32_t* hashes = nullptr;
    std::uint32_t* offsets = nullptr;
    std::size_t lines = 0;
};

HashedList readSplitHash(const char* path)
{
    HashedList list;
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(descriptor, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    list.text = static_cast<char*>(std::malloc(size + 1));
    std::size_t filled = 0;
    for (ssize_t got = 1; got > 0 && filled < size; filled += static_cast<std::size_t>(got))
        got = ::read(descriptor, list.text + filled, size - filled);
    ::close(descriptor);
    list.hashes = static_cast<std::uint32_t*>(std::malloc((filled + 1) * sizeof(std::uint32_t)));
    list.offsets = static_cast<std::uint32_t*>(std::malloc((filled + 1) * sizeof(std::uint32_t)));
    const char* const end = list.text + filled;
    for (const char* line = list.text; line < end;) {
        const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* const line_end = found ? static_cast<const char*>(found) : end;
        std::uint32_t hash = 2166136261u;
        for (const char* p = line; p < line_end; ++p)
            hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
        list.hashes[list.lines] = hash;
        list.offsets[list.lines++] = static_cast<std::uint32_t>(line - list.text);
        line = line_end + 1;
    }
    return list;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const char* list_path = argv[1];
    QWidget window;
    window.setWindowTitle(QStringLiteral("Play floor"));
    window.setFixedSize(700, 500);
    auto* label = new QLabel(QStringLiteral("Quelvo - Main Menu"), &window);
    label->setFont(QFont(QStringLiteral("Fira Code"), 20, QFont::Bold));
    (new QVBoxLayout(&window))->addWidget(label, 0, Qt::AlignCenter);
    auto* page = new QWidget(&window);
    page->setFixedSize(700, 850);
    page->setAutoFillBackground(true);
    page->hide();
    HashedList list;
    QShortcut grow(QKeySequence(Qt::Key_Return), &window);
    QObject::connect(&grow, &QShortcut::activated, &window, [&] {
        list = readSplitHash(list_path);
        window.setFixedSize(700, 850);
        page->show();
    });
    window.show();
    return application.exec();
}
