/*
 * Builds the one ordered list of images that the catalogue loads, each with its screen, path and
 * size limit. The list gets its tile paths from the same keys and path scheme that ImageCatalogue
 * uses to look tiles up, so a change to either reaches both sides.
 */
#include "imageList.h"

#include <array>
#include <utility>

namespace {

// The place of each image in the layout, in pixels at ratio 1.
constexpr QSize title_limit{art::title_largest.width, art::title_largest.height};
constexpr QSize caption_limit{art::caption_largest.width, art::caption_largest.height};
constexpr QSize notice_limit{art::notice_largest.width, art::notice_largest.height};
constexpr QSize button_limit{art::button_largest.width, art::button_largest.height};
constexpr QSize tile_limit{art::tile_largest, art::tile_largest};

std::vector<ImageList::Entry> buildEntries()
{
    using Screen = ImageList::Screen;
    using TileSet = ImageList::TileSet;
    // The order matters: ImageCatalogue decodes by position and readies every earlier entry before
    // the one asked for, so a menu image waits for all the game's.
    std::vector<ImageList::Entry> all{{Screen::game, qtText(art::title_image), title_limit}};
    for (std::string_view notice : art::notice_images)
        all.push_back({Screen::game, qtText(notice), notice_limit});
    for (const QString& key : ImageList::keysOf(TileSet::empty))
        all.push_back({Screen::game, ImageList::tilePath(TileSet::empty, key), tile_limit});
    for (QChar letter : ImageList::tile_letters)
        for (TileSet set : {TileSet::right, TileSet::semi_correct, TileSet::wrong})
            all.push_back({Screen::game, ImageList::tilePath(set, letter), tile_limit});
    for (const auto& [menu_image, limit] : {std::pair{art::title_image, title_limit},
                                            {art::player1_caption_image, caption_limit},
                                            {art::player2_caption_image, caption_limit},
                                            {art::names_warning_image, notice_limit},
                                            {art::play_button_image, button_limit},
                                            {art::play_button_mouseover_image, button_limit}})
        all.push_back({Screen::menu, qtText(menu_image), limit});
    return all;
}

} // namespace

const std::vector<ImageList::Entry>& ImageList::entries()
{
    // Built on the first call and never changed after, so the decoding threads can read it
    // together and positions in it stay valid.
    static const std::vector<Entry> all = buildEntries();
    return all;
}

std::vector<QString> ImageList::keysOf(TileSet set)
{
    std::vector<QString> keys;
    if (set == TileSet::empty)
        keys = {empty_key, selected_row_key, selected_tile_key};
    // The empty set has tiles for the typed letters only, 3 + 26 = 29 keys; each scored set has
    // all 37.
    for (QChar letter : set == TileSet::empty ? typed_letters : tile_letters)
        keys.emplace_back(letter);
    return keys;
}

QString ImageList::tilePath(TileSet set, const QString& key)
{
    // One pattern for each set, in the order of TileSet, made once.
    static const std::array<QString, 4> patterns = [] {
        const auto pattern = [](std::string_view prefix) {
            return qtText(prefix) + QStringLiteral("%1") + qtText(art::image_suffix);
        };
        return std::array<QString, 4>{pattern(art::empty_tile_prefix), pattern(art::right_tile_prefix),
                                      pattern(art::semi_correct_tile_prefix), pattern(art::wrong_tile_prefix)};
    }();
    // An empty key would leave the pattern's prefix and suffix with nothing between them, so this
    // tile has a file name of its own.
    if (set == TileSet::empty && key.isEmpty())
        return qtText(art::empty_tile_image);
    // The enum's value is the index, so reordering TileSet means reordering the patterns too.
    return patterns[static_cast<std::size_t>(set)].arg(key);
}

QString ImageList::fileFor(const QString& path, qreal device_pixel_ratio)
{
    if (device_pixel_ratio <= 1)
        return path;
    QString file = path;
    // Goes in before the last dot, so the path needs an extension. Whether the file exists is not
    // checked here; the catalogue does that.
    return file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
}
