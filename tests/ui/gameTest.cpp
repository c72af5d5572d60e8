// The game screen while a match runs: typing rules, the board's tiles and
// cursor, the notices and their timers, names and scores.

#include "uiFixture.h"
#include "isolation.h"

#include "samePixels.h"
#include "viewInterface.h"
#include "viewJogo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

#include <array>
#include <string>
#include <tuple>

namespace {

// Plays matches through key presses and direct calls on the game screen, then compares what the
// screen shows with literal expectations. GameTest hands over from the menu before each test, so
// its tests and those of the classes built on it begin with row 0 empty and in play. The names
// tests start from UiTest instead, because the names must be given at the hand-over itself. Boards
// are compared as strings with one code per tile: a lower-case letter is typed, ^ is the next
// square, - a free square of the row in play and . an empty tile, while a capital carries +, ~ or
// - for 10, 5 or 0 points.
class GameTest : public UiTest {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so no test types into a screen
    // that lacks the focus.
    void SetUp() override
    {
        UiTest::SetUp();
        handOver();
        ASSERT_EQ(QApplication::focusWidget(), &game());
    }
};

TEST_F(GameTest, OpensAt700By850WithAnEmptyBoardAndRowZeroInPlay)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvo - Game"));
    // Equal minimum and maximum sizes are what keep the window from being resized; the pixel
    // positions tested further down count on these 700 by 850.
    EXPECT_EQ(window->minimumSize(), QSize(700, 850));
    EXPECT_EQ(window->maximumSize(), QSize(700, 850));
    EXPECT_EQ(rowCodes(0), "^ - - - -");
    for (int row = 1; row < 6; ++row)
        EXPECT_EQ(rowCodes(row), ". . . . .") << "row " << row;
    EXPECT_EQ(gameLabel("player1_score")->text(), QStringLiteral("000"));
    EXPECT_EQ(gameLabel("player2_score")->text(), QStringLiteral("000"));
    // Which player starts is left open: the test only asks that one of the two is highlighted.
    EXPECT_NE(highlightedPlayer(), -1);
    EXPECT_TRUE(visibleNotices().empty());
}

// One sequence of keys and the state it must leave. Row 1 stays empty unless a guess is accepted,
// so its default serves most cases and only accepted guesses name a fifth value.
struct TypingCase {
    const char* label;
    std::vector<Key> keys;
    QString row0;
    std::vector<int> notices;
    QString row1 = QStringLiteral(". . . . .");
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypingCase; without it a failure would print the parameter less readably.
void PrintTo(const TypingCase& c, std::ostream* out)
{
    *out << c.label;
}

// Caps Lock gives a capital as text with no modifier, while Shift gives the same kind of text with
// one; both forms must end up as lower case.
const Key caps_a{Qt::Key_A, QStringLiteral("A")};
const Key shift_b{Qt::Key_B, QStringLiteral("B"), Qt::ShiftModifier};
// The key code is H and only the text is a backspace, so this erases only if the screen goes by
// the text.
const Key ctrl_h{Qt::Key_H, QStringLiteral("\x08"), Qt::ControlModifier};
const Key keypad_enter{Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier};
// Pressed one after the other in a single case: if one of them typed a letter or submitted the
// row, the row or the notices would differ at the end. The last has the key code of A but a
// control character as text, so a letter's key code alone must not type.
const std::vector<Key> not_letters{
    {Qt::Key_1, "1"},          {Qt::Key_Space, " "},         {Qt::Key_Period, "."},
    {Qt::Key_Ccedilla, "ç"},   {Qt::Key_Aacute, "á"},        {Qt::Key_unknown, "ğ"},
    {Qt::Key_Escape, "\x1b"},  {Qt::Key_Delete, "\x7f"},     {Qt::Key_Left, ""},
    {Qt::Key_F1, ""},          shift,                        {Qt::Key_Tab, "\t"},
    {Qt::Key_A, "\x01", Qt::ControlModifier}};
// Five presses empty a full row; on a shorter row the surplus does nothing, as one of the typing
// cases checks.
const std::vector<Key> erase_row(5, backspace);

// Each case gets its own match from GameTest, so no typed letter or notice carries over to the
// next.
class TypingTest : public GameTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, KeysChangeTheRowInPlayAsTheRulesSay)
{
    const TypingCase& c = GetParam();
    // The notices are read straight after the keys, since a notice stays up for only 1500 ms.
    press(c.keys);
    EXPECT_EQ(rowCodes(0), c.row0);
    EXPECT_EQ(rowCodes(1), c.row1);
    EXPECT_EQ(visibleNotices(), c.notices);
}

// The points can be read off the codes: guess_30 shows C~ A+ N~ O~ Á~, which is 5 + 10 + 5 + 5 + 5
// = 30, and guess_10 scores only with its last letter, O+. The second letter of guess_10 is Ü,
// shown with the tile of U. In the case of the refused entry, notice 1 is still up after the
// accepted guess, because accepting a guess does not hide it.
INSTANTIATE_TEST_SUITE_P(
    Game, TypingTest,
    ::testing::Values(
        TypingCase{"letters fill the row from the left", letters("ab"), "a b ^ - -", {}},
        TypingCase{"Shift and Caps Lock type lower case", {caps_a, shift_b}, "a b ^ - -", {}},
        TypingCase{"Backspace on an empty row changes nothing", {backspace}, "^ - - - -", {}},
        TypingCase{"Backspace erases the last of three", letters("abc") + std::vector<Key>{backspace}, "a b ^ - -", {}},
        TypingCase{"Backspace on a full row erases the fifth", letters("abcde") + std::vector<Key>{backspace}, "a b c d ^", {}},
        TypingCase{"a sixth letter is ignored", letters("abcdef"), "a b c d e", {}},
        TypingCase{"keys that are no plain letter are ignored", not_letters, "^ - - - -", {}},
        TypingCase{"any key that types the backspace character erases", letters("ab") + std::vector<Key>{ctrl_h}, "a ^ - - -", {}},
        TypingCase{"Return on an empty row asks for five letters", {return_key}, "^ - - - -", {0}},
        TypingCase{"Return on a short row asks for five letters", entry("abcd"), "a b c d ^", {0}},
        TypingCase{"the keypad's Enter is Return", letters("ab") + std::vector<Key>{keypad_enter}, "a b ^ - -", {0}},
        TypingCase{"an entry not in the list stays typed", entry("zzzzz"), "z z z z z", {1}},
        TypingCase{"an accepted guess shows its list form and moves down", entry(guess_30),
                   "C~ A+ N~ O~ Á~", {}, "^ - - - -"},
        TypingCase{"a refused entry can be erased and replaced", entry("zzzzz") + erase_row + entry(guess_30),
                   "C~ A+ N~ O~ Á~", {1}, "^ - - - -"},
        TypingCase{"a letter without a tile shows its base letter's", entry(guess_10),
                   "B- U- S- T- O+", {}, "^ - - - -"}));

TEST_F(GameTest, AnAcceptedGuessAddsItsPointsAndPassesTheTurn)
{
    // The starting player is read from the screen and the score labels are chosen to match, so the
    // test holds whoever begins. Players count from 0, the label names from 1.
    const int first = highlightedPlayer();
    const QString first_score = first == 0 ? "player1_score" : "player2_score";
    const QString other_score = first == 0 ? "player2_score" : "player1_score";

    press(entry("zzzzz"));
    EXPECT_EQ(highlightedPlayer(), first);

    // The refused letters stay in the row and a sixth letter is ignored, so without erasing them
    // first Return would submit zzzzz again.
    press(erase_row + entry(guess_30));
    EXPECT_EQ(gameLabel(first_score)->text(), QStringLiteral("030"));
    EXPECT_EQ(highlightedPlayer(), 1 - first);

    press(entry(guess_10));
    EXPECT_EQ(gameLabel(other_score)->text(), QStringLiteral("010"));
    EXPECT_EQ(highlightedPlayer(), first);
    // Two accepted guesses have used rows 0 and 1; the refused entry took no row.
    EXPECT_EQ(rowCodes(2), "^ - - - -");
}

TEST_F(GameTest, TilesTellScreenReadersTheirLetterAndState)
{
    // A judged guess and one typed letter put every kind of square on the board at once: judged in
    // row 0; typed, next and free in row 1; empty in row 2.
    press(entry(guess_10) + letters("c"));
    EXPECT_EQ(tile(0, 0)->accessibleName(), QStringLiteral("B, letra ausente"));
    // The spoken name keeps the Ü of the word, although the tile drawn is that of U.
    EXPECT_EQ(tile(0, 1)->accessibleName(), QStringLiteral("Ü, letra ausente"));
    EXPECT_EQ(tile(0, 4)->accessibleName(), QStringLiteral("O, lugar certo"));
    EXPECT_EQ(tile(1, 0)->accessibleName(), QStringLiteral("C, digitada"));
    EXPECT_EQ(tile(1, 1)->accessibleName(), QStringLiteral("próxima letra"));
    EXPECT_EQ(tile(1, 2)->accessibleName(), QStringLiteral("casa livre da linha em jogo"));
    EXPECT_EQ(tile(2, 0)->accessibleName(), QStringLiteral("casa vazia"));
    // The typed c has to go first, or it would take the first square and push the last letter of
    // guess_30 out of the row.
    press(std::vector<Key>{backspace} + entry(guess_30));
    EXPECT_EQ(tile(1, 0)->accessibleName(), QStringLiteral("C, letra em outro lugar"));
    // Loops like this one rely on the notice codes being consecutive, from five_letters_notice up
    // to draw_notice.
    for (int code = five_letters_notice; code <= draw_notice; ++code)
        EXPECT_FALSE(notice(code)->accessibleName().isEmpty()) << code;
}

TEST_F(GameTest, OverlaysLieWhereAndInTheOrderTheScreenStacksThem)
{
    for (int code = five_letters_notice; code <= draw_notice; ++code) {
        // Calling the screen directly brings up all the notices in one match, which play could not
        // do, as a match cannot end both in a win and in a draw.
        game().showNotification(code, false);
        // 350 is half the window's width of 700, so the notices are centred across it.
        EXPECT_EQ(centreOf(notice(code)), QPoint(350, 255)) << code;
    }
    // The notices fit between the score row and the board.
    const QWidget* board = game().findChild<QWidget*>("board_frame");
    for (int code = five_letters_notice; code <= draw_notice; ++code)
        EXPECT_FALSE(notice(code)->geometry().intersects(board->geometry())) << code;

    // Later siblings are painted over earlier ones.
    const QObjectList stack = game().findChild<QWidget*>("mainframe")->children();
    // indexOf returns -1 for an object that is not a child of the main frame. The cast only
    // satisfies the list's element type; nothing is changed through it.
    auto depth = [&](const QObject* child) { return stack.indexOf(const_cast<QObject*>(child)); };
    // The name labels stand for their parents, the blocks that are the actual siblings of the
    // notices and the board.
    const std::vector<const QObject*> back_to_front{
        gameLabel("player1_name")->parent(), gameLabel("player2_name")->parent(),
        notice(five_letters_notice), notice(invalid_word_notice), notice(correct_word_notice), notice(draw_notice), board,
        gameLabel("end_message_word"), gameLabel("end_message")};
    // Comparing neighbours is enough: if each lies behind the next, the whole list is in order.
    for (std::size_t i = 1; i < back_to_front.size(); ++i)
        EXPECT_LT(depth(back_to_front[i - 1]), depth(back_to_front[i])) << i;
}

// Notices up together share their centre, and each is drawn on a box of
// one common size: the one in front hides the others entirely.
TEST_F(GameTest, TheNoticeInFrontHidesTheOnesBehindIt)
{
    // Becomes the union of the notices' rectangles in window coordinates, so that a grab also
    // catches a notice that sticks out from behind the front one.
    QRect area;
    for (int code = five_letters_notice; code <= draw_notice; ++code) {
        game().showNotification(code, false);
        area |= QRect(notice(code)->mapTo(window.get(), QPoint(0, 0)), notice(code)->size());
    }
    // Starts at the second notice, as the first has none behind it.
    for (int front = invalid_word_notice; front <= draw_notice; ++front) {
        for (int code = five_letters_notice; code <= draw_notice; ++code)
            notice(code)->setVisible(code == front);
        // The reference picture, taken with only the front notice up. The lower ones are shown
        // afterwards, so the second grab also fails if showing a notice raised it above its
        // siblings.
        const QImage alone = window->grab(area).toImage();
        for (int behind = five_letters_notice; behind < front; ++behind)
            game().showNotification(behind, false);
        EXPECT_TRUE(samePixels(window->grab(area).toImage(), alone)) << "notice " << front << " shows what lies behind it";
    }
}

// The notice timers of a match, on the event loop: each showing starts a
// timer, none is cancelled, and a timer of an earlier showing may hide a
// notice that a board reset hid and that was shown again.
TEST_F(GameTest, NoticesVanish1500MsAfterTheirEarliestShowing)
{
    // The number before each step is the wait since the step before it, not the time from the
    // start: 800 + 1100 gives t = 1900, and 900 more gives 2800.
    runTimeline({
        {0, [&] {                                               // t = 0: 0 and 1 hide at 1500
             press({return_key});
             press(entry("zzzzz"));
         }},
        {800, [&] {                                             // t = 800: both again, 2300
             // One backspace leaves zzzz, too short, so Return shows notice 0 again; the single z
             // then fills the row to zzzzz and brings back notice 1.
             press({backspace, return_key});
             press(entry("z"));
             EXPECT_EQ(visibleNotices(), (std::vector<int>{five_letters_notice, invalid_word_notice}));
         }},
        {1100, [&] {                                            // t = 1900
             // Both were shown again at 800, yet the timers started at t = 0 hid them at 1500: a
             // second showing does not extend the first.
             EXPECT_TRUE(visibleNotices().empty());
             press(erase_row + entry(guess_found));             // the match ends
             EXPECT_EQ(visibleNotices(), std::vector<int>{correct_word_notice});
             press(shift);                                      // board reset
             press({return_key});                               // 0 hides at 3400
             EXPECT_EQ(visibleNotices(), std::vector<int>{five_letters_notice});
         }},
        {900, [&] { EXPECT_TRUE(visibleNotices().empty()); }},  // t = 2800: the 2300 timer
    });
}

// Built on UiTest rather than GameTest, whose set-up would already have started a match with other
// names.
class NamesTest : public UiTest {};

// The lines of a label's tooltip, as the tooltip shows them.
QStringList toolTipLines(const QLabel* label)
{
    // The tooltip is parsed as rich text, so escaped characters count as themselves and line
    // breaks made by tags become separators, which are then split on.
    QTextDocument tooltip;
    tooltip.setHtml(label->toolTip());
    return tooltip.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')).split(QLatin1Char('\n'));
}

TEST_F(NamesTest, NamesShowInCapitalsAsPlainText)
{
    // The second name is valid markup, so a label or tooltip that interpreted it would show just
    // an X.
    handOver(QStringLiteral("ana lúcia"), QStringLiteral("<b>x</b>"));
    QLabel* name1 = gameLabel("player1_name");
    QLabel* name2 = gameLabel("player2_name");
    // The label holds the name between directional isolates, so that the direction of its
    // characters cannot affect the text around it; the tooltip checked below has none.
    EXPECT_EQ(name1->text(), isolated(QStringLiteral("ANA LÚCIA")));
    EXPECT_EQ(name2->text(), isolated(QStringLiteral("<B>X</B>")));
    // Rendered as markup, the label would be as wide as an "X" alone.
    EXPECT_GE(name2->sizeHint().width(), QFontMetrics(name2->font()).horizontalAdvance("<B>X</B>"));
    QTextDocument tooltip;
    tooltip.setHtml(name2->toolTip());
    EXPECT_EQ(tooltip.toPlainText(), QStringLiteral("<B>X</B>"));
}

// A pasted name's isolates may be unpaired: a closer that opens nothing
// would end the name's isolation, an opener left open would take its closer.
TEST_F(NamesTest, UnpairedIsolatesInANameAreDroppedOrClosed)
{
    // U+2069 closes an isolate and U+2067 opens one. The stray closer of the first name is
    // dropped, while U+202E stays, being an override and no isolate; the second name gets the
    // closer it lacks.
    handOver(QStringLiteral("\u2069\u202Eana"), QStringLiteral("\u2067bia"));
    EXPECT_EQ(gameLabel("player1_name")->text(), isolated(QStringLiteral("\u202EANA")));
    EXPECT_EQ(gameLabel("player2_name")->text(), isolated(QStringLiteral("\u2067BIA\u2069")));
}

struct LongNamesCase {
    const char* label;
    QString name1;
    QString name2;
    bool elided1;
    bool elided2;
};

void PrintTo(const LongNamesCase& c, std::ostream* out)
{
    *out << c.label;
}

class LongNamesTest : public UiTest, public ::testing::WithParamInterface<LongNamesCase> {};

TEST_P(LongNamesTest, ScoreBlocksNeverOverlapAndKeepTheFullNameAsTooltip)
{
    const LongNamesCase& c = GetParam();
    handOver(c.name1, c.name2);
    // The labels are mapped to the window because positions within different parents could not be
    // compared.
    auto area = [this](const QString& name) {
        const QLabel* label = gameLabel(name);
        return QRect(label->mapTo(window.get(), QPoint(0, 0)), label->size());
    };
    const QRect block1 = area("player1_name") | area("player1_score");
    const QRect block2 = area("player2_name") | area("player2_score");
    EXPECT_LT(block1.right(), block2.left());
    // The score row keeps to a column of 440 pixels centred in the window: (700 - 440) / 2 = 130
    // on the left, and 130 + 440 - 1 = 569 on the right, since QRect::right() is the last pixel
    // inside.
    EXPECT_GE(block1.left(), 130);
    EXPECT_LE(block2.right(), 569);

    const QString ellipsis(QChar(0x2026));
    for (const auto& [name, full, elided] : {std::tuple{"player1_name", c.name1, c.elided1},
                                             std::tuple{"player2_name", c.name2, c.elided2}}) {
        const QLabel* label = gameLabel(name);
        // The isolate's closing character comes after the ellipsis, so the isolation is taken off
        // before the end of the text is looked at.
        EXPECT_EQ(insideIsolation(label->text()).endsWith(ellipsis), elided) << name;
        if (!elided) {
            EXPECT_EQ(label->text(), isolated(full.toUpper())) << name;
        }
        // A name must be shortened in its text, where the ellipsis shows it, and not by a label
        // too narrow for what it holds.
        EXPECT_GE(label->width(), label->sizeHint().width()) << name << " is cut";
        // Joining the lines with nothing between them must restore the whole name, so wrapping may
        // neither drop nor add a character, not even the space at a break.
        EXPECT_EQ(toolTipLines(label).join(QString()), full.toUpper()) << name;
    }
}

// However long a name, the score row lays out only its start, so that
// repainting it stays cheap, and its tooltip breaks it into lines, after a
// space where a line has one.
TEST_F(NamesTest, LongNamesAreLaidOutOnlyInPartAndTheTooltipWrapsThem)
{
    // One letter under 32,000 combining accents: a limit that counted visible letters would see a
    // single one and lay out everything.
    const QString marks = QStringLiteral("a") + QString(32'000, QChar(0x0301));
    const QString spaced = QStringLiteral("Maria Eduarda dos Santos Albuquerque de Oliveira e Souza");
    // No spaces, so the tooltip has to break between letters; the running alphabet makes a lost or
    // swapped piece show up in the comparison.
    QString letters;
    for (int i = 0; i < 283; ++i)
        letters += QChar('a' + i % 26);
    // Pasted: typing 32,000 marks one by one would take the line edit minutes.
    nameField(0)->setText(marks);
    nameField(1)->setText(letters);
    press(return_key);
    // The sizes are in UTF-16 units and include the ellipsis: at most 256 units of the first name
    // and 64 of the second, plus one.
    EXPECT_LE(insideIsolation(gameLabel("player1_name")->text()).size(), 257);
    EXPECT_TRUE(insideIsolation(gameLabel("player1_name")->text()).endsWith(QChar(0x2026)));
    EXPECT_LE(insideIsolation(gameLabel("player2_name")->text()).size(), 65);
    const QStringList lines = toolTipLines(gameLabel("player2_name"));
    // 283 letters in lines of at most 40 make seven full lines, 280 letters, and an eighth with
    // the remaining 3.
    EXPECT_EQ(lines.size(), 8);
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 40);
    EXPECT_EQ(lines.join(QString()), letters.toUpper());
    EXPECT_EQ(nameField(0)->text(), marks); // the names as typed stay in the menu's fields

    // The match in this window already has its names, so the name with spaces needs a new window
    // and another hand-over.
    window.reset();
    openWindowIn(standardResourceDir());
    handOver(spaced, QStringLiteral("bia"));
    const QStringList words = toolTipLines(gameLabel("player1_name"));
    // The first line is exactly 40 characters long, counting the space it ends in: the break comes
    // after the space, which stays with the line before.
    EXPECT_EQ(words, (QStringList{"MARIA EDUARDA DOS SANTOS ALBUQUERQUE DE ", "OLIVEIRA E SOUZA"}));
}

const QString long_name = QStringLiteral("Maria Eduarda dos Santos Albuquerque");

// The x at the end of one long name makes the two differ, so swapped tooltips would fail. The
// cases with one short name check that the row is not simply halved: the short name stays whole on
// either side.
INSTANTIATE_TEST_SUITE_P(
    Game, LongNamesTest,
    ::testing::Values(LongNamesCase{"short names stay whole", "ana", "bruno", false, false},
                      LongNamesCase{"two long names share the row", long_name, long_name + "x", true, true},
                      LongNamesCase{"a short first name leaves its room", "bia", long_name + long_name, false, true},
                      LongNamesCase{"a short second name leaves its room", long_name + long_name, "bia", true, false},
                      LongNamesCase{"one long name that fits beside a short one", "Maria Eduarda Santos", "bia", false, false}));

// Names that fit the 440-pixel column side by side, but not with the gap
// that shortened names keep between them, show whole.
TEST_F(NamesTest, TwoNamesThatFitTheColumnTogetherShowWhole)
{
    constexpr int column = 440;
    constexpr int gap_of_shortened_names = 20;
    const QFontMetrics metrics(gameLabel("player1_name")->font());
    // Measured as the label shows it, in capitals and with its isolates; the name as typed would
    // have another width.
    const auto width = [&metrics](const QString& name) { return metrics.horizontalAdvance(isolated(name.toUpper())); };
    const QString name1 = QStringLiteral("Maria Eduarda");
    QString name2 = QStringLiteral("Joao Guilherme");
    // Widths depend on the installed font, so the second name is cut letter by letter until the
    // pair just fits the column.
    while (!name2.isEmpty() && width(name1) + width(name2) > column)
        name2.chop(1);
    // The pair must come out wider than 420 and at most 440 pixels. Only there does it fit the
    // column without fitting beside the 20-pixel gap, so a narrower pair would prove nothing.
    ASSERT_GT(width(name1) + width(name2), column - gap_of_shortened_names)
        << "in this font no start of \"Joao Guilherme\" fills the column beside \"Maria Eduarda\"";

    handOver(name1, name2);
    EXPECT_EQ(gameLabel("player1_name")->text(), isolated(name1.toUpper()));
    EXPECT_EQ(gameLabel("player2_name")->text(), isolated(name2.toUpper()));
    const auto area = [this](const char* name) {
        const QLabel* label = gameLabel(QString::fromLatin1(name));
        return QRect(label->mapTo(window.get(), QPoint(0, 0)), label->size());
    };
    EXPECT_LT(area("player1_name").right(), area("player2_name").left());
}

struct ScoreCase {
    int score1;
    int score2;
    QString shown1;
    QString shown2;
};

class ScoreTextTest : public GameTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTextTest, ScoresShowAtLeastThreeDigits)
{
    const ScoreCase& c = GetParam();
    // Set directly, as the text depends only on the numbers and a score such as 1234 need not be
    // played for.
    game().refreshScore(c.score1, c.score2);
    EXPECT_EQ(gameLabel("player1_score")->text(), c.shown1);
    EXPECT_EQ(gameLabel("player2_score")->text(), c.shown2);
}

// Three digits are a minimum: 5 is padded to 005, while 1234 is shown whole.
INSTANTIATE_TEST_SUITE_P(Game, ScoreTextTest,
                         ::testing::Values(ScoreCase{0, 0, "000", "000"}, ScoreCase{5, 45, "005", "045"},
                                           ScoreCase{120, 1234, "120", "1234"}));

TEST_F(GameTest, TheCurrentPlayersNameAndScoreAreHighlighted)
{
    // This order makes both players gain and lose the highlight whoever started: player 1 loses it
    // at the second step and player 0 at the third.
    for (int player : {1, 0, 1}) {
        game().setCurPlayer(player);
        EXPECT_EQ(highlightedPlayer(), player);
        const char* other_name = player == 0 ? "player2_name" : "player1_name";
        const char* other_score = player == 0 ? "player2_score" : "player1_score";
        EXPECT_EQ(colourOf(other_name), text_colour);
        EXPECT_EQ(colourOf(other_score), text_colour);
    }
}

// A word with the points of each letter by position, and the tiles they must give.
struct PaintCase {
    const char* label;
    std::string word;
    HitList hits;
    QString row0;
};

void PrintTo(const PaintCase& c, std::ostream* out)
{
    *out << c.label;
}

class OddWordTest : public GameTest, public ::testing::WithParamInterface<PaintCase> {};

// List words may hold letters without tiles or have another length; the
// board paints what it can and always moves on to the next row.
TEST_P(OddWordTest, AnyListWordPaintsWithoutFailing)
{
    const PaintCase& c = GetParam();
    // Painted without typing, since these words and hits need not come from a guess that the list
    // accepts.
    game().refreshBoard(c.hits, c.word);
    EXPECT_EQ(rowCodes(0), c.row0);
    EXPECT_EQ(rowCodes(1), "^ - - - -");
}

// The points belong to positions, and one without a letter or tile shows . whatever its points:
// the ! of àgüe! has 10, and the last three tens beside ab go unused. Letters are counted after
// composing: a followed by U+0301 is the single letter Á, so that word fills four tiles. The
// hyphen of pré-natal takes a square of its own, which leaves N as the fifth.
INSTANTIATE_TEST_SUITE_P(
    Game, OddWordTest,
    ::testing::Values(PaintCase{"accented tile letters", "órgão", {10, 5, 0, 10, 5}, "Ó+ R~ G- Ã+ O~"},
                      PaintCase{"ü and à take their base letter's tile", "àgüe!", {10, 5, 0, 0, 10}, "A+ G~ U- E- ."},
                      PaintCase{"decomposed accents are one letter", "a\u0301gua", {0, 0, 0, 0, 0}, "Á- G- U- A- ."},
                      PaintCase{"a short word leaves empty tiles", "ab", {10, 10, 10, 10, 10}, "A+ B+ . . ."},
                      PaintCase{"a long word shows its first five", "pré-natal", {0, 0, 0, 0, 0}, "P- R- É- . N-"},
                      PaintCase{"no word at all", "", {0, 5, 10, 0, 0}, ". . . . ."}));

} // namespace
