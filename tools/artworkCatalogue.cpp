#include "artworkCatalogue.h"

#include "artworkPainter.h"

#include <stdexcept>

namespace {

// á é í ó ú â ê ô ã õ ç, written as code points so that every file name is in
// normalisation form C whatever the editor does to this source.
constexpr char32_t accented_letters[] = {0x00E1, 0x00E9, 0x00ED, 0x00F3, 0x00FA, 0x00E2,
                                         0x00EA, 0x00F4, 0x00E3, 0x00F5, 0x00E7};

}  // namespace

QStringList ArtworkCatalogue::typedLetters()
{
    QStringList letters;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        letters << QString(QChar(letter));
    return letters;
}

QStringList ArtworkCatalogue::tileLetters()
{
    QStringList letters = typedLetters();
    for (const char32_t code : accented_letters)
        letters << QString::fromUcs4(&code, 1);
    return letters;
}

ArtworkCatalogue::ArtworkCatalogue(const ArtworkPainter& painter)
{
    using State = ArtworkPainter::TileState;
    using Tone = ArtworkPainter::NoticeTone;

    add(QStringLiteral("title.png"), painter.title());
    // The game screen's notices share one centre and may be up together.
    std::vector<QImage> notices = painter.noticeStack({
        {QStringLiteral("a palavra precisa de 5 letras"), Tone::warning},
        {QStringLiteral("palavra fora da lista"), Tone::warning},
        {QString::fromUtf8("vit\u00f3ria!"), Tone::victory},
        {QStringLiteral("empate!"), Tone::draw},
    });
    add(QStringLiteral("five-letters-warning.png"), std::move(notices.at(0)));
    add(QStringLiteral("invalid-word-warning.png"), std::move(notices.at(1)));
    add(QStringLiteral("correct-word-warning.png"), std::move(notices.at(2)));
    add(QStringLiteral("draw-warning.png"), std::move(notices.at(3)));

    add(QStringLiteral("empty-tile/empty-tile.png"), painter.tile(State::empty, QString()));
    add(QStringLiteral("empty-tile/empty-tile-selected-row.png"), painter.tile(State::selected_row, QString()));
    add(QStringLiteral("empty-tile/empty-tile-selected-tile.png"), painter.tile(State::selected_tile, QString()));
    for (const QString& letter : typedLetters())
        add(QStringLiteral("empty-tile/empty-tile-%1.png").arg(letter), painter.tile(State::typed, letter));
    for (const QString& letter : tileLetters()) {
        add(QStringLiteral("right-tile/right-tile-%1.png").arg(letter), painter.tile(State::right, letter));
        add(QStringLiteral("semi-correct-tile/semi-correct-%1.png").arg(letter), painter.tile(State::semi_correct, letter));
        add(QStringLiteral("wrong-tile/wrong-tile-%1.png").arg(letter), painter.tile(State::wrong, letter));
    }

    add(QStringLiteral("player1.png"), painter.caption(QStringLiteral("Jogador 1")));
    add(QStringLiteral("player2.png"), painter.caption(QStringLiteral("Jogador 2")));
    add(QStringLiteral("empty-names-warning.png"), painter.notice(QStringLiteral("digite o nome dos dois jogadores"), Tone::warning));
    add(QStringLiteral("play-button.png"), painter.playButton(false));
    add(QStringLiteral("play-button-mouseover.png"), painter.playButton(true));
}

void ArtworkCatalogue::add(const QString& path, QImage image) { catalogue.push_back({path, std::move(image)}); }

const QImage& ArtworkCatalogue::image(const QString& path) const
{
    for (const Entry& entry : catalogue)
        if (entry.path == path)
            return entry.image;
    throw std::out_of_range("no image " + path.toStdString());
}
