/*
 * Builds the game's images in memory by walking the contract's paths and letters and asking the
 * painter for each picture. The constructor does all the drawing: it forms a path, has the image
 * painted and appends both through add, so the order of its statements is the order of entries().
 * Afterwards the catalogue is only read. The same code serves both pixel densities, because the
 * scale lives in the painter.
 */
#include "artworkCatalogue.h"

#include "artContract.h"
#include "artworkPainter.h"
#include "playerWords.h"
#include "qtText.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace {

// Takes the letters from the front of art::tile_letters, one list entry per code point; count must
// stay within that table.
QStringList lettersUpTo(std::size_t count)
{
    QStringList letters;
    for (std::size_t i = 0; i < count; ++i)
        letters << QString::fromUcs4(&art::tile_letters[i], 1);
    return letters;
}

}  // namespace

// Drops as many characters as the folder's name has, without comparing them, so the path must
// begin with art::images_folder. A path shorter than that makes substr throw std::out_of_range.
QString ArtworkCatalogue::underImages(std::string_view path)
{
    return qtText(path.substr(art::images_folder.size()));
}

QString ArtworkCatalogue::tilePath(std::string_view prefix, const QString& key)
{
    return underImages(prefix) + key + qtText(art::image_suffix);
}

QStringList ArtworkCatalogue::typedLetters() { return lettersUpTo(art::typed_letter_count); }

QStringList ArtworkCatalogue::tileLetters() { return lettersUpTo(art::tile_letters.size()); }

ArtworkCatalogue::ArtworkCatalogue(const ArtworkPainter& painter)
{
    using State = ArtworkPainter::TileState;
    using Tone = ArtworkPainter::NoticeTone;

    add(underImages(art::title_image), painter.title());
    // The game screen's notices share one centre and may be up together.
    // The notices are drawn in lower case, in the order of their codes.
    constexpr std::array<Tone, 4> tones{Tone::warning, Tone::warning, Tone::victory, Tone::draw};
    std::vector<ArtworkPainter::Notice> stack;
    for (std::size_t code = 0; code < tones.size(); ++code)
        stack.push_back({qtText(words::notices.at(code)).toLower(), tones[code]});
    // The stack comes back in the order it was given, so one code picks the image, its path and
    // its words.
    std::vector<QImage> notices = painter.noticeStack(stack);
    for (std::size_t code = 0; code < notices.size(); ++code)
        add(underImages(art::notice_images.at(code)), std::move(notices[code]), stack[code].text);

    // An empty string makes the painter leave the letter out.
    add(underImages(art::empty_tile_image), painter.tile(State::empty, QString()));
    add(tilePath(art::empty_tile_prefix, qtText(art::selected_row_key)), painter.tile(State::selected_row, QString()));
    add(tilePath(art::empty_tile_prefix, qtText(art::selected_tile_key)),
        painter.tile(State::selected_tile, QString()));
    // Typed tiles share the prefix of the unscored ones and differ from them by key alone.
    for (const QString& letter : typedLetters())
        add(tilePath(art::empty_tile_prefix, letter), painter.tile(State::typed, letter));
    for (const QString& letter : tileLetters()) {
        add(tilePath(art::right_tile_prefix, letter), painter.tile(State::right, letter));
        add(tilePath(art::semi_correct_tile_prefix, letter), painter.tile(State::semi_correct, letter));
        add(tilePath(art::wrong_tile_prefix, letter), painter.tile(State::wrong, letter));
    }

    for (const auto& [image, caption] : {std::pair{art::player1_caption_image, words::player1_caption},
                                         {art::player2_caption_image, words::player2_caption}})
        add(underImages(image), painter.caption(qtText(caption)), qtText(caption));
    const QString names_notice = qtText(words::names_notice).toLower();
    add(underImages(art::names_warning_image), painter.notice(names_notice, Tone::warning), names_notice);
    const QString play = qtText(words::play_button).toUpper();
    add(underImages(art::play_button_image), painter.playButton(play, false), play);
    add(underImages(art::play_button_mouseover_image), painter.playButton(play, true), play);
}

// Paths are not compared with those already stored; of two equal ones, image() would find the
// first.
void ArtworkCatalogue::add(const QString& path, QImage image, const QString& words)
{
    catalogue.push_back({path, std::move(image), words});
}

// The reference points into the catalogue's own storage, so it must not outlive the catalogue.
const QImage& ArtworkCatalogue::image(const QString& path) const
{
    for (const Entry& entry : catalogue)
        if (entry.path == path)
            return entry.image;
    throw std::out_of_range("no image " + path.toStdString());
}
