// Names are whatever the players paste into the menu: markup, right-to-left
// scripts, emoji, combining marks, control characters, ten thousand
// characters. The score row shows them as plain text, never lets the two
// blocks overlap or leave the column, and the match goes on as usual.
#include "playSession.h"
#include "isolation.h"
#include "resourceTree.h"

#include "viewJogo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QTextDocument>

#include <cstdlib>
#include <string>

namespace {

// The score row's column, in screen pixels: the inner area less the
// elements' padding.
constexpr int column_left = 130;
constexpr int column_right = 570;

const QByteArray one_word_list = QByteArray("terra\nsol\n");

struct OddNames {
    const char* name;
    QString player1;
    QString player2;
};

void PrintTo(const OddNames& names, std::ostream* out)
{
    *out << names.name;
}

std::string caseName(const ::testing::TestParamInfo<OddNames>& names)
{
    return names.param.name;
}

const OddNames cases[] = {
    {"markup", "<b>negrito</b>", "<img src=\"x.png\" width=900>"},
    {"links_and_entities", "<a href=\"https://x\">link</a>", "&amp; &lt;x&gt; &nbsp;"},
    {"right_to_left", "مرحبا بالعالم", "שלום עולם"},
    {"direction_overrides", "abc\u202Edef\u202C", "\u200Fana\u200E"},
    {"emoji", "😀👍🏽👨‍👩‍👧‍👦", "🇧🇷🇵🇹"},
    {"combining_marks", "e\u0301\u0301\u0301\u0301\u0301\u0301", "Z\u0334\u0321\u0322\u031Ba\u0338l\u0337g\u0336o\u0335"},
    {"control_characters", "a\tb\nc\rd\u0001e\u007Ff", "\u001B[31mred\u001B[0m"},
    {"line_breaks", "ana" + QString(40, QLatin1Char('\n')) + "bia", "x\u2028y\u2029z\u0085w\r\n"},
    {"case_mapping_grows", "straße ﬁm", "ǆ ŉ"},
    {"ten_thousand_characters", QString(10'000, QLatin1Char('W')), "bruno"},
    {"both_ten_thousand", QString(10'000, QLatin1Char('m')), QString(10'000, QChar(0x05E9))},
    {"long_and_wide", QString(2'000, QChar(0x4E2D)), QString(3'000, QChar(0xFDFD))},
};

QRect placeOf(const Game& game, const QWidget& widget)
{
    return QRect(widget.mapTo(&game, QPoint(0, 0)), widget.size());
}

QRect blockOf(const Game& game, const char* name_label, const char* score_label)
{
    QRect block;
    for (const char* label_name : {name_label, score_label}) {
        block |= placeOf(game, *game.findChild<QLabel*>(label_name));
    }
    return block;
}

// What a tooltip shows once its markup is rendered, its lines joined.
QString renderedToolTip(const QLabel& label)
{
    QTextDocument document;
    document.setHtml(label.toolTip());
    return document.toPlainText().remove(QChar::LineSeparator).remove(QLatin1Char('\n'));
}

// Text that is either `whole` or a start of it followed by an ellipsis.
bool wholeOrItsStart(const QString& text, const QString& whole)
{
    return text == whole || (text.endsWith(QChar(0x2026)) && whole.startsWith(text.chopped(1)));
}

// Lets the nested layouts of the score row settle after the names change:
// each round of posted layout requests can start another one level up.
void settleLayout(const Game& game)
{
    constexpr int most_rounds = 20;
    const auto* board = game.findChild<QWidget*>("board_frame");
    for (int round = 0; round < most_rounds; ++round) {
        const QRect before = placeOf(game, *board) | blockOf(game, "player1_name", "player1_score")
            | blockOf(game, "player2_name", "player2_score");
        QApplication::processEvents();
        const QRect after = placeOf(game, *board) | blockOf(game, "player1_name", "player1_score")
            | blockOf(game, "player2_name", "player2_score");
        if (before == after && round > 0)
            return;
    }
}

// The score row with ordinary names: where the board lies below it, and
// how tall one line of a name is.
struct UsualLayout {
    QRect board;
    int name_height;
};

UsualLayout usualLayout()
{
    static const UsualLayout usual = [] {
        const ResourceTree tree(one_word_list, ResourceTree::Images::linked);
        PlaySession session(tree);
        session.handOver(QStringLiteral("ana"), QStringLiteral("bruno"));
        const Game& game = session.game();
        settleLayout(game);
        return UsualLayout{placeOf(game, *game.findChild<QWidget*>("board_frame")),
                           game.findChild<QLabel*>("player1_name")->height()};
    }();
    return usual;
}

class OddName : public ::testing::TestWithParam<OddNames> {};

TEST_P(OddName, ShowsPlainTextInBlocksThatNeverOverlap)
{
    const OddNames& names = GetParam();
    const UsualLayout usual = usualLayout(); // before this test's window, which must keep the focus
    const ResourceTree tree(one_word_list, ResourceTree::Images::linked);
    PlaySession session(tree);
    session.handOver(names.player1, names.player2);
    const Game& game = session.game();
    settleLayout(game);

    for (const auto& [label_name, typed] : {std::pair{"player1_name", names.player1}, std::pair{"player2_name", names.player2}}) {
        const auto* label = game.findChild<QLabel*>(label_name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label_name;
        // The whole name in capitals, composed, on one line, or its start
        // with an ellipsis; the tooltip likewise, over several lines.
        QString upper = typed.toUpper().normalized(QString::NormalizationForm_C);
        for (QChar& character : upper)
            if (character.category() == QChar::Other_Control || character == QChar::LineSeparator
                || character == QChar::ParagraphSeparator)
                character = QLatin1Char(' ');
        const QString shown = insideIsolation(label->text());
        EXPECT_TRUE(wholeOrItsStart(shown, upper)) << label_name << " shows \"" << shown.toStdString() << '"';
        EXPECT_TRUE(wholeOrItsStart(renderedToolTip(*label).simplified(), upper.simplified())) << label_name;
    }

    const QRect first = blockOf(game, "player1_name", "player1_score");
    const QRect second = blockOf(game, "player2_name", "player2_score");
    EXPECT_FALSE(first.intersects(second)) << "blocks at x " << first.left() << "–" << first.right() << " and "
                                           << second.left() << "–" << second.right();
    EXPECT_GE(first.left(), column_left);
    EXPECT_LT(second.right(), column_right);
    // A name stays on one line, so the board below stays where it is; a
    // taller fallback font may move it by a few pixels.
    const QRect board = placeOf(game, *game.findChild<QWidget*>("board_frame"));
    EXPECT_LE(std::abs(board.top() - usual.board.top()), usual.name_height / 2)
        << "the board moved from y " << usual.board.top() << " to " << board.top();
    EXPECT_EQ(board.size(), usual.board.size());

    // The match is played as usual: a guess of the one five-letter word wins.
    for (const QString letter : {"t", "e", "r", "r", "a"})
        ASSERT_TRUE(session.press({Qt::Key_A + (letter.front().unicode() - 'a'), letter}, &game));
    ASSERT_TRUE(session.press({Qt::Key_Return, "\r"}, &game));
    const auto* end_word = game.findChild<QLabel*>("end_message_word");
    EXPECT_FALSE(end_word->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Names, OddName, ::testing::ValuesIn(cases), caseName);

} // namespace
