#include "viewJogo.h"

#include "accessibleBoard.h"
#include "accessibleScreen.h"
#include "artContract.h"
#include "announcer.h"
#include "boardTiles.h"
#include "controller.h"
#include "gameNumbers.h"
#include "imageCatalogue.h"
#include "imageList.h"
#include "keyTiming.h"
#include "matchNarrator.h"
#include "overlayShow.h"
#include "playerNames.h"
#include "playerWords.h"
#include "qtText.h"
#include "readerKeyGate.h"
#include "screenFrame.h"
#include "viewInterface.h"
#include "windowPlacement.h"

#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

constexpr QSize screen_size{art::screen_width, art::game_height};
constexpr int column_width = art::column_width;
constexpr int score_row_gap = art::score_row_gap;
constexpr int board_gap = art::board_gap;
// Kept free between the two score blocks when long names are shortened.
constexpr int score_blocks_gap = 20;

// Overlay centres, in screen pixels.
constexpr QPoint notice_centre{art::overlay_centre_x, art::notice_centre_y};
constexpr QPoint end_message_word_centre{art::overlay_centre_x, art::end_word_centre_y};
constexpr QPoint end_message_centre{art::overlay_centre_x, art::end_hint_centre_y};

constexpr int name_point_size = art::name_point_size;
constexpr int score_point_size = art::score_point_size;
constexpr int end_word_point_size = art::end_word_point_size;
constexpr int end_message_point_size = art::end_hint_point_size;

const QColor text_colour{art::light_ink};
const QColor current_player_colour{art::current_player};
const QColor winner_colour{art::winner};

const QString font_family = qtText(art::letter_font);
const QString backspace = QStringLiteral("\x08");
const QString& plain_letters = ImageList::typed_letters;

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Sizes the label to its content and puts its centre on `centre`.
void centreOn(QLabel* label, QPoint centre)
{
    label->adjustSize();
    label->move(centre.x() - label->width() / 2, centre.y() - label->height() / 2);
}

bool isPlainLetter(const QString& text)
{
    return text.size() == 1 && plain_letters.contains(text.front());
}

// Lays out a widget and everything in it now, not at the next turn of the
// event loop. Inner layouts go first: each one that changes asks its
// parent's layout for another pass, which comes after it.
void settle(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            settle(child);
    if (QLayout* layout = widget->layout())
        layout->activate();
}

} // namespace

Game::Game(QWidget* parent_container, InterfaceJogador& window, ImageCatalogue& images)
    : QFrame(parent_container)
    , parent(window)
    , narrator(std::make_unique<MatchNarrator>(std::make_unique<Announcer>(*this)))
{
    setObjectName(QStringLiteral("game"));
    AccessibleScreen::expose(this, [this] { return narrator->description(); });
    setAccessibleName(qtText(words::game_screen));
    setFocusPolicy(Qt::NoFocus); // until open: the screen beneath takes no keys
    key_timing = new KeyTiming(this);
    installEventFilter(key_timing);
    // Installed last, it sees each press first: a screen reader's own keys
    // never reach the timing or the screen.
    installEventFilter(new ReaderKeyGate(this));

    mainframe = new ScreenFrame(this, screen_size);
    // Three rows; the board's row takes the spare height.
    QGridLayout* grid = mainframe->column();
    grid->setRowStretch(2, 1);

    // Siblings created later lie in front, so the creation order below is
    // the stacking order: title, score blocks, notices, board, end texts.
    // The notices' images are taken with the title; their labels come later.
    using Screen = ImageList::Screen;
    const auto gameImage = [&images](std::string_view path) { return images.image(Screen::game, qtText(path)); };
    title_image = gameImage(art::title_image);
    five_letters_warning_image = gameImage(art::notice_images[five_letters_notice]);
    invalid_word_warning_image = gameImage(art::notice_images[invalid_word_notice]);
    correct_word_warning_image = gameImage(art::notice_images[correct_word_notice]);
    draw_warning_image = gameImage(art::notice_images[draw_notice]);
    QLabel* title = imageLabel(mainframe, title_image);
    title->setAccessibleName(qtText(words::game_name));
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, Qt::AlignTop);

    buildScoreRow();
    buildNotices();
    initBoardImages(images);
    buildBoard();
    buildEndTexts();
}

Game::~Game() = default;

QLabel* Game::imageLabel(QWidget* owner, const QPixmap& image)
{
    auto* label = new QLabel(owner);
    label->setPixmap(image);
    ScreenFrame::fillBackground(label);
    return label;
}

QLabel* Game::textLabel(QWidget* owner, int point_size)
{
    auto* label = new QLabel(owner);
    // Names and words are never markup, whatever they look like.
    label->setTextFormat(Qt::PlainText);
    QFont font(font_family, point_size, QFont::Bold);
    // Fira Code joins "---" and "->" into ligatures; no text of the game is
    // code, so it is drawn glyph by glyph (scripts that need shaping keep it).
    font.setStyleStrategy(QFont::PreferNoShaping);
    label->setFont(font);
    setTextColour(label, text_colour);
    ScreenFrame::fillBackground(label);
    return label;
}

void Game::buildScoreRow()
{
    auto* grid = mainframe->column();
    auto block = [this, grid](QLabel*& name, QLabel*& score, Qt::Alignment side) {
        auto* frame = new QWidget(mainframe);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(0, score_row_gap, 0, 0);
        column->setSpacing(0);
        name = textLabel(frame, name_point_size);
        score = textLabel(frame, score_point_size);
        score->setText(QStringLiteral("000"));
        column->addWidget(name, 0, side);
        column->addWidget(score, 0, side);
        // Both blocks share the row's one cell, one at each edge.
        grid->addWidget(frame, 1, 0, side);
        return frame;
    };
    score_player1 = block(player1_name, player1_score, Qt::AlignLeft);
    score_player2 = block(player2_name, player2_score, Qt::AlignRight);
    player1_name->setObjectName(QStringLiteral("player1_name"));
    player2_name->setObjectName(QStringLiteral("player2_name"));
    player1_score->setObjectName(QStringLiteral("player1_score"));
    player2_score->setObjectName(QStringLiteral("player2_score"));
}

void Game::buildNotices()
{
    const std::array<const QPixmap*, 4> images{&five_letters_warning_image, &invalid_word_warning_image,
                                               &correct_word_warning_image, &draw_warning_image};
    for (std::size_t code = 0; code < warnings.size(); ++code) {
        QLabel* notice = imageLabel(mainframe, *images[code]);
        notice->setObjectName(QStringLiteral("warning%1").arg(code));
        notice->setAccessibleName(qtText(words::notices[code]));
        notice->hide();
        warnings[code] = notice;
    }
}

void Game::initBoardImages(ImageCatalogue& images)
{
    using TileSet = ImageList::TileSet;
    empty = images.tileSet(TileSet::empty);
    right = images.tileSet(TileSet::right);
    semi_correct = images.tileSet(TileSet::semi_correct);
    wrong = images.tileSet(TileSet::wrong);
}

void Game::buildBoard()
{
    board_frame = new QWidget(mainframe);
    board_frame->setObjectName(QStringLiteral("board_frame"));
    AccessibleBoard::expose(board_frame);
    ScreenFrame::fillBackground(board_frame);
    auto* grid = new QGridLayout(board_frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QLabel* label = imageLabel(board_frame, tiles.emptyImage());
            label->setObjectName(QStringLiteral("tile%1%2").arg(row).arg(column));
            BoardTiles::describe(*label, row, column);
            grid->addWidget(label, row, column);
            board[row][column] = label;
            tiles.showEmpty(*label);
            board_value[row][column].clear();
        }
    }

    // The gap above the board is layout space, not part of the frame, so
    // that the frame covers only what lies behind the tiles themselves.
    auto* cell = new QVBoxLayout;
    cell->setSpacing(0);
    cell->addSpacing(board_gap);
    cell->addWidget(board_frame, 0, Qt::AlignHCenter);
    cell->addStretch(1);
    mainframe->column()->addLayout(cell, 2, 0);
}

void Game::buildEndTexts()
{
    end_message_word = textLabel(mainframe, end_word_point_size);
    end_message_word->setObjectName(QStringLiteral("end_message_word"));
    end_message_word->hide();
    end_message = textLabel(mainframe, end_message_point_size);
    end_message->setObjectName(QStringLiteral("end_message"));
    end_message->setText(qtText(words::play_again));
    end_message->hide();
}

void Game::open(const QString& name1, const QString& name2)
{
    parent.setWindowTitle(qtText(words::game_title));
    // The title is English; a reader says the window by its name, which
    // its screen then completes in Portuguese.
    parent.setAccessibleName(qtText(words::game_name));
    parent.setFixedSize(screen_size);
    // The two blocks share one cell; each name takes at least its score's width.
    showNames(*player1_name, *player2_name, oneLine(name1.toUpper()), oneLine(name2.toUpper()),
              player1_score->sizeHint().width(), column_width, score_blocks_gap);
    narrator->setNames(name1, name2);
    try {
        controller = std::make_unique<Quelvo>(name1.toStdString(), name2.toStdString(), *this);
        controller->novaPartida();
    } catch (const std::exception& error) {
        // Without a word list no match can start: leave no controller and
        // no key handler behind, and end the run with the list's message.
        controller.reset();
        settleLayout();
        parent.stopRun(QString::fromUtf8(error.what()));
        return;
    }
    resetBoard();
    settleLayout();
    // Grown downwards from the menu's place, the window could reach past
    // the bottom of the screen, and the end of a match with it.
    keepOnScreen(parent);
}

void Game::prepareText()
{
    // The marks that isolate names and words, which Fira Code lacks, the
    // ellipsis of a shortened name, a letter and a digit: Fira Code's
    // shaping set up and the fallback for the marks found, which took 19
    // fontconfig matches, 3.6 of the 68 million instructions of Play. Each
    // label's own text is laid out by its size hint. Drawing every tile
    // letter as well took 37 million instructions more and saved Play no
    // more than the glyphs of two names. Play on one core: 1.50 times the
    // fair floor without this, 1.30 with it (12.3 and 11.1 ms, 21 rounds).
    const QString sample = QStringLiteral("\u2068A0…\u2069");
    for (QLabel* label : {player1_name, player1_score, end_message_word, end_message}) {
        label->sizeHint();
        QFontMetricsF(label->font()).horizontalAdvance(sample);
    }
}

void Game::settleLayout()
{
    // The names and the window's new size only queue a new layout; without
    // this the first frame of the game would be painted with the old one,
    // the names cut and the board a pixel out of place.
    settle(&parent);
}

void Game::resetBoard()
{
    for (QLabel* notice : warnings)
        notice->hide();
    end_message_word->hide();
    end_message->hide();

    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    key_handler = &Game::takeInput;
    key_timing->startAfresh();

    cur_row = 0;
    cur_column = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            tiles.showEmpty(tile(row, column));
            board_value[row][column].clear();
        }
    }
    for (int column = 0; column < columns; ++column)
        tiles.showSelectedRow(tile(0, column));
    tiles.showSelected(tile(0, 0));
}

void Game::keyPressEvent(QKeyEvent* event)
{
    if (!key_handler) {
        QFrame::keyPressEvent(event);
        return;
    }
    (this->*key_handler)(event);
}

bool Game::focusNextPrevChild(bool /*next*/)
{
    return false;
}

void Game::takeInput(QKeyEvent* keyPress)
{
    if (cur_row >= rows)
        return; // all rows scored: the match is over
    const QString character = keyPress->text();
    if (isPlainLetter(character.toLower()) && cur_column < columns) {
        typeLetter(character.toLower());
        return;
    }
    if (character == backspace) {
        eraseLetter();
        return;
    }
    // The keypad's Enter is taken as Return.
    if (keyPress->key() == Qt::Key_Return || keyPress->key() == Qt::Key_Enter)
        submitRow();
}

void Game::typeLetter(const QString& letter)
{
    tiles.showTyped(tile(cur_row, cur_column), letter);
    board_value[cur_row][cur_column] = letter;
    narrator->letterTyped(letter);
    AccessibleScreen::stateChanged(this);
    ++cur_column;
    if (cur_column < columns)
        tiles.showSelected(tile(cur_row, cur_column));
}

void Game::eraseLetter()
{
    if (cur_column < columns)
        tiles.showSelectedRow(tile(cur_row, cur_column));
    cur_column = std::max(cur_column - 1, 0);
    tiles.showSelected(tile(cur_row, cur_column));
    if (!board_value[cur_row][cur_column].isEmpty()) {
        narrator->letterErased();
        AccessibleScreen::stateChanged(this);
    }
    board_value[cur_row][cur_column].clear();
}

void Game::submitRow()
{
    if (cur_column != columns) {
        showNotification(five_letters_notice);
        return;
    }
    QString entry;
    for (const QString& letter : board_value[cur_row])
        entry += letter;
    // The controller answers through the MatchView operations.
    controller->verifyEntry(entry.toStdString());
}

void Game::resetGame(QKeyEvent* /*keyPress*/)
{
    startNextMatch();
}

void Game::startNextMatch()
{
    resetBoard();
    controller->novaPartida();
}

void Game::refreshScore(int scorePlayer1, int scorePlayer2)
{
    const auto digits = [](int score) { return QStringLiteral("%1").arg(score, 3, 10, QLatin1Char('0')); };
    player1_score->setText(digits(scorePlayer1));
    player2_score->setText(digits(scorePlayer2));
    narrator->scoresShown(scorePlayer1, scorePlayer2);
    nameScoreRow();
}

void Game::setCurPlayer(int player)
{
    for (QLabel* label : {player1_name, player2_name, player1_score, player2_score})
        setTextColour(label, text_colour);
    if (player == 0) {
        setTextColour(player1_name, current_player_colour);
        setTextColour(player1_score, current_player_colour);
    } else {
        setTextColour(player2_name, current_player_colour);
        setTextColour(player2_score, current_player_colour);
    }
    narrator->turnGiven(player);
    nameScoreRow();
}

void Game::showNotification(int code, bool autoFade)
{
    if (code < 0 || code >= static_cast<int>(warnings.size()))
        return;
    QLabel* notice = warnings[static_cast<std::size_t>(code)];
    centreOn(notice, notice_centre);
    OverlayShow::show(*notice);
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    narrator->noticeShown(code, notice->accessibleName());
    // Each showing starts a timer of its own and none is ever cancelled, so
    // the earliest pending timer decides when the notice disappears.
    if (autoFade)
        QTimer::singleShot(game::notice_duration_ms, notice, &QWidget::hide);
}

void Game::refreshBoard(const HitList& hit_list, const std::string& word)
{
    if (cur_row >= rows)
        return;
    const QStringList letters = BoardTiles::lettersOf(word);
    for (int column = 0; column < columns; ++column) {
        const QString letter = column < letters.size() ? letters[column] : QString();
        tiles.showScored(tile(cur_row, column), hit_list[static_cast<std::size_t>(column)], letter);
    }
    narrator->guessScored(hit_list, letters);
    ++cur_row;
    cur_column = 0;
    if (cur_row < rows) {
        for (int column = 0; column < columns; ++column)
            tiles.showSelectedRow(tile(cur_row, column));
        tiles.showSelected(tile(cur_row, 0));
    }
}

void Game::notifyWinner(int player, const std::string& word, bool rightWord)
{
    showNotification(player == draw_result ? draw_notice : correct_word_notice, false);

    for (QLabel* label : {player1_name, player1_score, player2_name, player2_score})
        setTextColour(label, text_colour);
    if (player == 0 || player == draw_result) {
        setTextColour(player1_name, winner_colour);
        setTextColour(player1_score, winner_colour);
    }
    if (player == 1 || player == draw_result) {
        setTextColour(player2_name, winner_colour);
        setTextColour(player2_score, winner_colour);
    }

    if (rightWord) {
        player1_score->setText(QStringLiteral("---"));
        player2_score->setText(QStringLiteral("---"));
        // refreshBoard has just put the next row in play; no row is now.
        if (cur_row < rows)
            for (int column = 0; column < columns; ++column)
                tiles.showEmpty(tile(cur_row, column));
    }

    key_handler = &Game::resetGame;
    key_timing->matchEnded();

    // Composed as the names are: the text is drawn unshaped, so a
    // combining accent would not sit on its letter.
    const QString hidden = QString::fromStdString(word).toUpper().normalized(QString::NormalizationForm_C);
    end_message_word->setText(qtText(words::revealed_word_shown).arg(isolated(hidden)));
    // Read without the quotation marks, which a reader would spell out.
    end_message_word->setAccessibleName(qtText(words::revealed_word_said).arg(hidden));
    centreOn(end_message_word, end_message_word_centre);
    OverlayShow::show(*end_message_word);
    centreOn(end_message, end_message_centre);
    OverlayShow::show(*end_message);
    narrator->matchEnded(player, rightWord, hidden, end_message->text());
    nameScoreRow();
}

void Game::nameScoreRow()
{
    // Whose turn it is shows only as a colour, and "---" would be spelled
    // out: a reader gets both in words.
    if (!QAccessible::isActive())
        return;
    player1_name->setAccessibleName(narrator->nameLabel(0));
    player2_name->setAccessibleName(narrator->nameLabel(1));
    player1_score->setAccessibleName(narrator->scoreLabel(0));
    player2_score->setAccessibleName(narrator->scoreLabel(1));
    AccessibleScreen::stateChanged(this);
}

QLabel& Game::tile(int row, int column) const
{
    return *board[row][column];
}
