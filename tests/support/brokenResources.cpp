#include "brokenResources.h"

#include "pngSurgery.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace {

using Stage = BrokenResource::Stage;
using Images = ResourceTree::Images;
using Display = BrokenResource::Display;

// Three words of five characters each; nação takes seven bytes, since ç and ã need two apiece.
// Rows that alter an image use this list so that the list is not what fails. It is set during
// static initialisation and copied into the tables, so they must not be asked for before that.
const QByteArray good_list = QByteArray("terra\nletra\nnação\n");

// For rows where the list's bytes, the choice of images or the display alone make the case.
void leaveAsItIs(const ResourceTree&) {}

// The old entry is removed first so that the bytes go into a new file. Where the path is a
// symbolic link, only the link goes and its target keeps its content.
void replaceFile(const ResourceTree& tree, const QString& relative_path, const QByteArray& bytes)
{
    QFile::remove(tree.pathOf(relative_path));
    tree.writeFile(relative_path, bytes);
}

// A real PNG, larger than any image of the game may be; the header says so
// before a pixel is decoded.
void writeOversizedPng(const ResourceTree& tree, const QString& relative_path)
{
    // One bit per pixel keeps the picture near 1.1 MB in memory: 376 bytes a row, padded to four
    // bytes, times 3000 rows.
    QImage huge(3000, 3000, QImage::Format_Mono);
    // A new QImage holds uninitialised pixels, so they are set to get the same file on each run.
    huge.fill(0);
    QFile::remove(tree.pathOf(relative_path));
    if (!huge.save(tree.pathOf(relative_path), "PNG"))
        throw std::runtime_error("cannot write " + relative_path.toStdString());
}

// Leaves the start of the file as it was, so it still begins like a PNG but lacks the chunk that
// ends one.
void truncateToHalf(const ResourceTree& tree, const QString& relative_path)
{
    QFile image(tree.pathOf(relative_path));
    if (!image.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + image.fileName().toStdString());
    // The division rounds down: a file of 1001 bytes keeps its first 500.
    const QByteArray half = image.readAll().left(static_cast<int>(image.size() / 2));
    image.close();
    replaceFile(tree, relative_path, half);
}

// Hostile lists, built when their case runs. Each once held the game for
// seconds to minutes, or exhausted memory.

// One line of 524,288 "ā", a megabyte with no line end, after two words.
void writeLongLine(const ResourceTree& tree)
{
    QByteArray list("terra\nletra\n");
    // Room for the twelve bytes already there and the 1,048,576 to come, so the loop does not have
    // to grow the buffer.
    list.reserve(list.size() + (1 << 20));
    for (int i = 0; i < (1 << 19); ++i)
        list += "\xC4\x81";
    tree.writeFile("brazilian", list);
}

// 20,000 lines of 16 printable bytes that all share one value under the
// unseeded hash the word bank once used (eight bytes at a time: xor with the
// hash, multiply, fold the high half down): the second eight bytes of each
// line cancel what the first eight made. With the first four bytes fixed the
// product's low half is fixed too, so the cancelling bytes need only repeat
// one half, which about one try in 200 gives in printable bytes. No byte
// changes when folded, and none is a space. None is a five-letter word.
void writeLinesCollidingUnderAFixedHash(const ResourceTree& tree)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t start = 16 * multiplier; // for sixteen bytes
    // One round of the hash. The final shift folds the product's high half into its low half and
    // leaves the high half as it is, which the choice of target below relies on.
    const auto mix = [](std::uint64_t hash, std::uint64_t chunk) {
        hash = (hash ^ chunk) * multiplier;
        return hash ^ (hash >> 32);
    };
    // The printable characters from '!' to '~' without the capitals, 94 - 26 = 68 in all. Capitals
    // would change when the line is lower-cased.
    std::string alphabet;
    for (char byte = '!'; byte <= '~'; ++byte)
        if (byte < 'A' || byte > 'Z')
            alphabet += byte;
    // Tests the eight bytes from the lowest up; a single byte outside the alphabet rejects the
    // whole chunk.
    const auto printable = [&](std::uint64_t bytes) {
        for (int i = 0; i < 8; ++i, bytes >>= 8)
            if (alphabet.find(static_cast<char>(bytes & 0xFF)) == std::string::npos)
                return false;
        return true;
    };
    const std::uint64_t fixed_half = 0x6C657571; // "quel"
    // The low 32 bits of a product depend only on the low 32 bits of its factors, so this value
    // holds for every choice of the four upper bytes of first.
    const std::uint64_t low_product = ((start ^ fixed_half) * multiplier) & 0xFFFFFFFF;
    // The value that hash ^ second must have on every line, which makes the second round equal for
    // all. If H is the high half of the first product, the first round yields H above and H ^
    // low_product below. Xor with target turns both halves into H ^ 0x2D2D2D2D, so second consists
    // of the same four bytes twice and is printable as soon as one half is.
    const std::uint64_t target = 0x2D2D2D2DULL << 32 | (0x2D2D2D2D ^ low_product);

    QByteArray list;
    int lines = 0;
    // Counts candidates, not lines. Four free bytes give 68^4, about 21 million candidates, and
    // one in 200 is kept, so 20,000 lines need about 4 million and the count does not wrap round
    // to repeat a line.
    for (std::size_t n = 0; lines < 20000; ++n) {
        std::uint64_t first = fixed_half;
        // Writes n in base 68 into bytes 4 to 7, lowest digit first: n = 0 gives "!!!!" and n = 1
        // gives "\"!!!". Different n therefore give different lines.
        for (std::size_t digits = n, i = 4; i < 8; ++i, digits /= alphabet.size())
            first |= std::uint64_t{static_cast<unsigned char>(alphabet[digits % alphabet.size()])} << (8 * i);
        // Xor undoes itself, so mixing second into the hash of first leaves exactly target before
        // the multiplication.
        const std::uint64_t second = target ^ mix(start, first);
        if (!printable(second))
            continue;
        // Sixteen bytes and a line feed, with no terminating zero, which is why append below is
        // given the length.
        char line[17];
        // Copies the bytes in the machine's order; on a little-endian one the lowest comes first,
        // so each line starts with the fixed four characters.
        std::memcpy(line, &first, sizeof first);
        std::memcpy(line + 8, &second, sizeof second);
        line[16] = '\n';
        list.append(line, sizeof line);
        ++lines;
    }
    tree.writeFile("brazilian", list);
}

// The shipped list in decomposed form (NFD), as some systems and editors
// save it: 71,054 of its lines carry combining accents.
void writeDecomposedList(const ResourceTree& tree)
{
    // Line by line: Qt decomposes a string in place, each accent moving the
    // rest of it, which took a minute for the whole list under the
    // sanitizers.
    QByteArray list;
    for (const QByteArray& line : ResourceTree::shippedWordList().split('\n'))
        list += QString::fromUtf8(line).normalized(QString::NormalizationForm_D).toUtf8() + '\n';
    list.chop(1);
    tree.writeFile("brazilian", list);
}

// 256 MiB of line feeds, written a mebibyte at a time.
void writeEmptyLines(const ResourceTree& tree)
{
    QFile list(tree.pathOf("brazilian"));
    // One block is reused for all writes, so the 268,435,456 bytes are never in memory together.
    // That is four times the 64 MiB named in the expected message.
    const QByteArray mebibyte(1 << 20, '\n');
    bool written = list.open(QIODevice::WriteOnly);
    // A failed open or a short write clears written and ends the loop, so the one check after it
    // covers both.
    for (int i = 0; i < 256 && written; ++i)
        written = list.write(mebibyte) == mebibyte.size();
    if (!written)
        throw std::runtime_error("cannot write " + list.fileName().toStdString());
}

// Throws instead of returning nothing, so a mistyped path cannot pass for an empty file.
QByteArray readFile(const ResourceTree& tree, const QString& relative_path)
{
    QFile file(tree.pathOf(relative_path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    return file.readAll();
}

// The whole file is read and changed before replaceFile removes it, so change gets the original
// bytes and an exception from it leaves the file in place.
void rewrite(const ResourceTree& tree, const QString& relative_path,
             const std::function<QByteArray(const QByteArray&)>& change)
{
    replaceFile(tree, relative_path, change(readFile(tree, relative_path)));
}

// A tile drawn twice as large as its place on the board.
void writeTwiceAsLarge(const ResourceTree& tree, const QString& relative_path)
{
    // The constructor decodes the picture into memory, so the file can be removed before the
    // larger one is saved under its name. If decoding fails the image is null, saving it fails
    // too, and the exception below reports it.
    const QImage tile(tree.pathOf(relative_path));
    QFile::remove(tree.pathOf(relative_path));
    if (!tile.scaled(tile.size() * 2).save(tree.pathOf(relative_path), "PNG"))
        throw std::runtime_error("cannot write " + relative_path.toStdString());
}

// Every tile of the 1x set redrawn at `size` pixels, as an artist's own
// set would be.
void redrawTileSet(const ResourceTree& tree, int size)
{
    const QString prefix = tree.path() + QLatin1Char('/');
    for (const char* folder :
         {"images/empty-tile", "images/right-tile", "images/semi-correct-tile", "images/wrong-tile"}) {
        QDirIterator files(tree.pathOf(folder), {"*.png"}, QDir::Files);
        while (files.hasNext()) {
            const QString file = files.next();
            if (file.endsWith("@2x.png"))
                continue;
            const QImage tile = QImage(file).scaled(size, size);
            QFile::remove(file);
            if (!tile.save(file, "PNG"))
                throw std::runtime_error("cannot write " + file.mid(prefix.size()).toStdString());
        }
    }
}

// 1,048,576 as a 64-bit value, so a product such as 1024 * mebibytes is computed without overflow.
constexpr std::uint64_t mebibytes = 1 << 20;
const QString title = QStringLiteral("images/title.png");

// Forty compressed text chunks of 7 MiB each: under 300 KB on disk, which
// once cost gigabytes in the decoder.
void addTextBombs(const ResourceTree& tree, bool international, png_surgery::Where where)
{
    // The chunk is compressed once and its bytes repeated forty times; the texts come to 40 * 7 =
    // 280 MiB when inflated.
    const QByteArray bomb = png_surgery::textBomb(7 * mebibytes, international);
    rewrite(tree, title, [&](const QByteArray& png) { return png_surgery::withChunks(png, bomb.repeated(40), where); });
}

// A megabyte that draws nothing, as a calibrated display's colour profile
// (iCCP: a name, the compression method, then the compressed profile) or an
// editor's XMP metadata (iTXt, uncompressed) takes it.
void addMegabyteThatDrawsNothing(const ResourceTree& tree, const QString& relative_path, bool profile)
{
    QByteArray megabyte(1 << 20, '\0'); // random bytes, which deflate cannot shrink
    QRandomGenerator(26).fillRange(reinterpret_cast<quint32*>(megabyte.data()), megabyte.size() / 4);
    const QByteArray added = profile
        ? png_surgery::chunk("iCCP", QByteArray("Calibrated display", 19) + '\0' + qCompress(megabyte).mid(4))
        : png_surgery::chunk("iTXt", QByteArray("XML:com.adobe.xmp", 18) + QByteArray(4, '\0') + megabyte.toBase64());
    rewrite(tree, relative_path, [&](const QByteArray& png) {
        return png_surgery::withChunks(png, added, png_surgery::Where::before_image_data);
    });
}

// Does not touch the image's own size: the rows that use it expect a complaint about the data, not
// about the width or height.
void addImageDataTail(const ResourceTree& tree, const QString& relative_path, std::uint64_t tail_bytes)
{
    rewrite(tree, relative_path,
            [tail_bytes](const QByteArray& png) { return png_surgery::withImageDataTail(png, tail_bytes); });
}

void addImageDataTailToEveryImage(const ResourceTree& tree, std::uint64_t tail_bytes)
{
    QDirIterator files(tree.pathOf("images"), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    // The iterator returns full paths, while addImageDataTail wants them relative to the tree. The
    // slash is part of the prefix: with a tree at /tmp/x, seven characters are cut and
    // /tmp/x/images/title.png becomes images/title.png.
    const QString prefix = tree.path() + QLatin1Char('/');
    while (files.hasNext())
        addImageDataTail(tree, files.next().mid(prefix.size()), tail_bytes);
}

} // namespace

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const BrokenResource& broken, std::ostream* out)
{
    *out << broken.name;
}

const std::vector<BrokenResource>& brokenResources()
{
    static const std::vector<BrokenResource> cases = {
        {"list_missing", Stage::game_opens, QByteArray(), Images::linked, leaveAsItIs, "./brazilian",
         "o arquivo não existe"},
        // Copied images: the unprivileged user that reads this list where
        // the suite runs as root may not enter the source tree.
        {"list_unreadable", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { QFile::setPermissions(tree.pathOf("brazilian"), QFileDevice::Permissions()); },
         "./brazilian", "falta permissão para lê-lo", true},
        // Unreadable even for root: the path leads through a file.
        {"list_behind_a_file", Stage::game_opens, QByteArray(), Images::linked,
         [](const ResourceTree& tree) {
             tree.writeFile("not-a-folder", "x");
             QFile::link(tree.pathOf("not-a-folder/brazilian"), tree.pathOf("brazilian"));
         },
         "./brazilian", "uma parte do caminho não é uma pasta"},
        {"list_is_a_folder", Stage::game_opens, QByteArray(), Images::linked,
         [](const ResourceTree& tree) { QDir(tree.path()).mkdir("brazilian"); }, "./brazilian", "é uma pasta"},
        // A pipe with no writer must not keep the game waiting.
        {"list_is_a_fifo", Stage::game_opens, QByteArray(), Images::linked,
         [](const ResourceTree& tree) { ::mkfifo(tree.pathOf("brazilian").toLocal8Bit().constData(), 0600); },
         "./brazilian", "não é um arquivo comum"},
        {"list_empty", Stage::game_opens, QByteArray(""), Images::linked, leaveAsItIs, "./brazilian",
         "não tem nenhuma palavra de 5 caracteres"},
        {"list_only_a_byte_order_mark", Stage::game_opens, QByteArray("\xEF\xBB\xBF"), Images::linked, leaveAsItIs,
         "./brazilian", "não tem nenhuma palavra de 5 caracteres"},
        {"list_not_utf8", Stage::game_opens, QByteArray("terra\nle\xFFtra\n"), Images::linked, leaveAsItIs,
         "./brazilian", "linha 2"},
        {"list_in_latin1", Stage::game_opens, QByteArray("na\xE7\xE3o\n"), Images::linked, leaveAsItIs, "./brazilian",
         "não está em UTF-8 válido: linha 1, byte 2"},
        {"list_without_five_letter_words", Stage::game_opens, QByteArray("sol\nlua\ncasarão\nestrelas\n\n"),
         Images::linked, leaveAsItIs, "./brazilian", "não tem nenhuma palavra de 5 caracteres"},
        {"list_with_a_line_of_a_megabyte", Stage::game_opens, QByteArray(), Images::linked, writeLongLine,
         "./brazilian", "a linha 3 tem 1.048.576 bytes; a lista traz uma palavra por linha"},
        {"list_crafted_to_collide_under_a_fixed_hash", Stage::game_opens, QByteArray(), Images::linked,
         writeLinesCollidingUnderAFixedHash, "./brazilian", "não tem nenhuma palavra de 5 caracteres"},
        {"list_of_256_mib_of_empty_lines", Stage::game_opens, QByteArray(), Images::linked, writeEmptyLines,
         "./brazilian", "uma lista de no máximo 64 MiB é o esperado"},
        {"started_outside_the_resource_tree", Stage::start_up, QByteArray(), Images::none, leaveAsItIs,
         "images/title.png", "Não foi possível carregar a imagem"},
        {"images_folder_missing", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { QDir(tree.pathOf("images")).removeRecursively(); }, "images/title.png",
         "Não foi possível carregar a imagem"},
        {"image_missing", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { QFile::remove(tree.pathOf("images/draw-warning.png")); },
         "images/draw-warning.png", "Não foi possível carregar a imagem"},
        {"image_with_an_accented_name_missing", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { QFile::remove(tree.pathOf("images/wrong-tile/wrong-tile-ç.png")); },
         "images/wrong-tile/wrong-tile-ç.png", "Não foi possível carregar a imagem"},
        {"image_empty", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { replaceFile(tree, "images/right-tile/right-tile-ç.png", ""); },
         "images/right-tile/right-tile-ç.png", "Não foi possível carregar a imagem"},
        {"image_truncated", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { truncateToHalf(tree, "images/wrong-tile/wrong-tile-z.png"); },
         "images/wrong-tile/wrong-tile-z.png", "Não foi possível carregar a imagem"},
        // A pipe with no writer must not keep the start waiting.
        {"image_is_a_fifo", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) {
             const QString fifo = tree.pathOf("images/semi-correct-tile/semi-correct-é.png");
             QFile::remove(fifo);
             ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
         },
         "images/semi-correct-tile/semi-correct-é.png", "não é um arquivo comum"},
        {"image_is_a_folder", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) {
             QFile::remove(tree.pathOf("images/player2.png"));
             QDir(tree.path()).mkpath("images/player2.png");
         },
         "images/player2.png", "é uma pasta"},
        {"image_too_large", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { writeOversizedPng(tree, "images/right-tile/right-tile-q.png"); },
         "images/right-tile/right-tile-q.png", "tem 3000 × 3000 pixels; no máximo 85 × 85 é o esperado"},
        // Twice its place fits the @2x set only: the board would overflow.
        {"tile_twice_its_place", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { writeTwiceAsLarge(tree, "images/empty-tile/empty-tile.png"); },
         "images/empty-tile/empty-tile.png", "tem 144 × 144 pixels; no máximo 85 × 85 é o esperado"},
        // Five tiles of 86 pixels are 430 of the 440-pixel column, but six
        // rows of them would push the game screen past its 850 pixels.
        {"tile_set_one_pixel_over_what_the_board_holds", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { redrawTileSet(tree, 86); }, "images/empty-tile/empty-tile.png",
         "tem 86 × 86 pixels; no máximo 85 × 85 é o esperado"},
        // Image data whose stream runs on past the image's rows: refused
        // before it is inflated further, by its length or by what it holds.
        {"title_with_a_gibibyte_after_its_rows", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { addImageDataTail(tree, title, 1024 * mebibytes); }, title, "tem mais de"},
        {"title_with_256_mib_after_its_rows", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { addImageDataTail(tree, title, 256 * mebibytes); }, title,
         "os dados da imagem descompactam em mais do que os seus 404 × 80 pixels precisam"},
        {"every_image_with_256_mib_after_its_rows", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) { addImageDataTailToEveryImage(tree, 256 * mebibytes); }, title,
         "os dados da imagem descompactam em mais do que os seus 404 × 80 pixels precisam"},
        // The game screen asks for all right tiles before the semi-correct
        // ones; the message still names the first broken file of the catalogue.
        {"two_images_broken_first_named", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) {
             replaceFile(tree, "images/right-tile/right-tile-ç.png", "");
             replaceFile(tree, "images/semi-correct-tile/semi-correct-a.png", "");
         },
         "images/semi-correct-tile/semi-correct-a.png", "Não foi possível carregar a imagem"},
        {"image_not_a_png", Stage::start_up, good_list, Images::copied,
         [](const ResourceTree& tree) {
             replaceFile(tree, "images/play-button-mouseover.png", "<svg>not a picture</svg>\n");
         },
         "images/play-button-mouseover.png", "Não foi possível carregar a imagem"},
        {"no_display", Stage::start_up, good_list, Images::linked, leaveAsItIs, QString(),
         "no display found; set DISPLAY, or run it under xvfb-run", false, Display::none},
        {"display_that_does_not_answer", Stage::start_up, good_list, Images::linked, leaveAsItIs, QString(),
         QStringLiteral("cannot connect to the display %1; check DISPLAY, or run it under xvfb-run")
             .arg(unansweredDisplay()),
         false, Display::unanswering},
    };
    return cases;
}

// Searches upwards from 9917 for a display number that shows no sign of an X server, and returns
// it as, for example, ":9917".
const QString& unansweredDisplay()
{
    // The search runs once, so the message in the table and any later caller get the same number.
    // It runs while brokenResources() is still building its table, so it must not call that
    // function.
    static const QString display = [] {
        QFile sockets(QStringLiteral("/proc/net/unix"));
        // Lists the Unix sockets in use, including those in Linux's abstract namespace, which have
        // no file to look for. If it cannot be read, the list stays empty and only the files below
        // count.
        const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
        for (int number = 9917;; ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            // A server for display N leaves a socket file, a lock file or an abstract socket,
            // which the kernel lists with a leading @. The line feed in the search ends the name,
            // so a socket for 99170 does not make 9917 look taken.
            const bool served = QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
                                || listening.contains(("@" + socket + "\n").toUtf8());
            if (!served)
                return QStringLiteral(":%1").arg(number);
        }
    }();
    return display;
}

const std::vector<BrokenResource>& hostileButSoundResources()
{
    using Where = png_surgery::Where;
    static const std::vector<BrokenResource> cases = {
        {"title_with_forty_compressed_texts_of_7_mib", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { addTextBombs(tree, false, Where::before_image_data); }, QString(), QString(),
         false, Display::offscreen},
        {"title_with_forty_international_texts_of_7_mib", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { addTextBombs(tree, true, Where::before_image_data); }, QString(), QString(),
         false, Display::offscreen},
        {"title_with_forty_texts_after_its_image_data", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { addTextBombs(tree, false, Where::after_image_data); }, QString(), QString(),
         false, Display::offscreen},
        {"tile_with_a_colour_profile_of_a_megabyte", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) {
             addMegabyteThatDrawsNothing(tree, "images/empty-tile/empty-tile-a.png", true);
         },
         QString(), QString(), false, Display::offscreen},
        {"title_with_a_megabyte_of_metadata", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { addMegabyteThatDrawsNothing(tree, title, false); }, QString(), QString(), false,
         Display::offscreen},
        {"list_in_decomposed_form", Stage::game_opens, QByteArray(), Images::linked, writeDecomposedList, QString(),
         QString(), false, Display::offscreen},
        // Not the shipped 72 pixels, but what the layout holds: five in the
        // 440-pixel column, six rows within the game screen's height.
        {"tile_set_of_80_pixels", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { redrawTileSet(tree, 80); }, QString(), QString(), false, Display::offscreen},
        // The 1x file stands in, drawn at its own size.
        {"high_density_tile_missing", Stage::game_opens, good_list, Images::copied,
         [](const ResourceTree& tree) { QFile::remove(tree.pathOf("images/right-tile/right-tile-ç@2x.png")); },
         QString(), QString(), false, Display::offscreen_at_ratio_two},
    };
    return cases;
}

// Returns copies in table order, which the caller owns: for start_up the first is
// started_outside_the_resource_tree. A stage without rows gives an empty vector.
std::vector<BrokenResource> brokenResourcesAt(BrokenResource::Stage stage)
{
    std::vector<BrokenResource> at_stage;
    for (const BrokenResource& broken : brokenResources())
        if (broken.stage == stage)
            at_stage.push_back(broken);
    return at_stage;
}
