// Three whole matches played through the real window with real key events:
// one won on a found word, one found at the first guess, one decided on
// points after six guesses. Small enough to run under valgrind memcheck,
// which then sees every path of the screens and the rules once.
#include "boardReader.h"
#include "playSession.h"
#include "resourceTree.h"

#include "viewJogo.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <vector>

namespace {

// The one five-character word is the hidden word of every match. The other
// entries are found by their folded form, but written with a combining
// accent they are six characters long and never drawn.
const QByteArray one_hidden_word_list = QByteArray("terra\n"
                                                   "carro\u0301\n"
                                                   "letra\u0301\n"
                                                   "pedra\u0301\n"
                                                   "sol\n");

class ScriptedMatch : public ::testing::Test {
protected:
    void play(const std::vector<Key>& keys)
    {
        for (const Key& key : keys)
            ASSERT_TRUE(session.press(key, &session.game())) << "the game screen lost the keyboard focus";
    }

    QString scoreOf(const char* label_name) const
    {
        return session.game().findChild<QLabel*>(label_name)->text();
    }

    ResourceTree tree{one_hidden_word_list, ResourceTree::Images::linked};
    PlaySession session{tree};
};

TEST_F(ScriptedMatch, ThreeMatchesToTheirEnds)
{
    session.handOver(QStringLiteral("ana"), QStringLiteral("bruno"));
    BoardReader reader(session.game());
    QString why;

    // Refusals first: a short row, then a word that is not in the list.
    play({return_key});
    EXPECT_TRUE(reader.noticeShown(0));
    play(entry(QStringLiteral("zzzzz")));
    EXPECT_TRUE(reader.noticeShown(1));
    play({backspace, backspace, backspace, backspace, backspace});
    play(entry(QStringLiteral("carro")));
    play(entry(QStringLiteral("terra")));
    ASSERT_TRUE(reader.matchOver());
    EXPECT_TRUE(BoardReader::endedShape(reader.read(), 2, why)) << why.toStdString();
    EXPECT_EQ(scoreOf("player1_score"), QStringLiteral("---"));

    play({shift});
    play(entry(QStringLiteral("terra")));
    ASSERT_TRUE(reader.matchOver());
    EXPECT_TRUE(BoardReader::endedShape(reader.read(), 1, why)) << why.toStdString();

    play({shift});
    for (const char* guess : {"carro", "letra", "pedra", "carro", "letra", "pedra"})
        play(entry(QString::fromLatin1(guess)));
    ASSERT_TRUE(reader.matchOver());
    EXPECT_TRUE(BoardReader::endedShape(reader.read(), 6, why)) << why.toStdString();
    EXPECT_NE(scoreOf("player1_score"), QStringLiteral("---"));
}

} // namespace
