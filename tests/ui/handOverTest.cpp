// The game screen at its boundaries: the first frame after the hand-over,
// keys held down across the hand-over and across the start of a match, and
// the end of a match, which a quick second press cannot skip.

#include "uiFixture.h"
#include "isolation.h"

#include "samePixels.h"
#include "viewInterface.h"
#include "viewJogo.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <tuple>

// Qt's own types print as their bytes.
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}

namespace {

// Generous: the suite must pass with every core of the machine busy.
constexpr int patience_ms = 30000;

// The first frame that the game screen paints after the hand-over, grabbed
// from the window's backing store before anything can paint over it, with
// the geometry of the watched widgets at that moment.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget& game_screen, std::vector<QWidget*> watched_widgets)
        : game(game_screen)
        , watched(std::move(watched_widgets))
    {
        QApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!painted && event->type() == QEvent::Paint && widget && game.isAncestorOf(widget)) {
            painted = true;
            for (QWidget* each : watched)
                places.push_back(placeOf(each));
            // Posted now, it runs before the next frame can be painted.
            QTimer::singleShot(0, this, [this] {
                frame = game.screen()->grabWindow(game.window()->winId()).toImage();
            });
        }
        return QObject::eventFilter(object, event);
    }

    static QRect placeOf(const QWidget* widget)
    {
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }

    QWidget& game;
    std::vector<QWidget*> watched;
    bool painted = false;
    std::vector<QRect> places; // of `watched`, at the first paint
    QImage frame;
};

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

class HandOverTest : public UiTest {};

TEST_F(HandOverTest, TheFirstFrameShowsBothNamesWholeAndTheBoardInPlace)
{
    typeNames(QStringLiteral("ana"), QStringLiteral("bruno"));
    std::vector<QWidget*> watched{gameLabel("player1_name"), gameLabel("player2_name"),
                                  gameLabel("player1_score"), gameLabel("player2_score"),
                                  game().findChild<QWidget*>("board_frame")};
    FirstFrame first(game(), watched);
    press(return_key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.frame.isNull(); }, patience_ms))
        << "the game screen painted no frame";

    EXPECT_EQ(first.frame.size(), QSize(700, 850));
    // Whatever is still queued changes nothing that the first frame showed.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (std::size_t i = 0; i < watched.size(); ++i) {
        QWidget* widget = watched[i];
        const QRect place = first.places[i];
        const std::string name = widget->objectName().toStdString();
        EXPECT_EQ(place, FirstFrame::placeOf(widget)) << name << " moved after the first frame";
        EXPECT_GE(place.width(), widget->sizeHint().width()) << name << " is cut";
        EXPECT_GE(place.height(), widget->sizeHint().height()) << name << " is cut";
        EXPECT_TRUE(samePixels(rgb(first.frame.copy(place)), rgb(widget->grab().toImage())))
            << name << " does not look in the first frame as it is drawn";
    }
    EXPECT_EQ(gameLabel("player1_name")->text(), isolated(QStringLiteral("ANA")));
    EXPECT_EQ(gameLabel("player2_name")->text(), isolated(QStringLiteral("BRUNO")));
}

// One key event of a replayed sequence: a fresh press, or a repeat that a
// key held down sends, `gap_ms` after the event before it.
struct Stroke {
    Key key;
    int gap_ms;
    bool held;
};

Stroke fresh(const Key& key, int gap_ms = 150)
{
    return {key, gap_ms, false};
}

// The repeats of a held key, at a keyboard's usual rate.
std::vector<Stroke> held(const Key& key, int count)
{
    return std::vector<Stroke>(static_cast<std::size_t>(count), Stroke{key, 35, true});
}

std::vector<Stroke> fresh(const std::vector<Key>& keys)
{
    std::vector<Stroke> strokes;
    for (const Key& key : keys)
        strokes.push_back(fresh(key));
    return strokes;
}

std::vector<Stroke> operator+(std::vector<Stroke> first, const std::vector<Stroke>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Key key_a{Qt::Key_A, QStringLiteral("a")};
const Key key_b{Qt::Key_B, QStringLiteral("b")};
const Key key_c{Qt::Key_C, QStringLiteral("c")};
const QString fresh_board = QStringLiteral("^ - - - -");
const QString found_row = QStringLiteral("N+ A+ Ç+ Ã+ O+");

// How a held key's repeats reach Qt: flagged as repeats (a bare X server),
// or as a release and a fresh-looking press at one time (under a window
// manager, on a busy machine).
enum class Repeats { flagged, unflagged };

void PrintTo(Repeats repeats, std::ostream* out)
{
    *out << (repeats == Repeats::flagged ? "repeats flagged" : "repeats as a release and a press");
}

class KeyboardTest : public UiTest {
protected:
    void replay(const std::vector<Stroke>& strokes, Repeats repeats) const
    {
        for (const Stroke& stroke : strokes) {
            if (stroke.held && repeats == Repeats::unflagged)
                repeatUnflagged(stroke.gap_ms, stroke.key);
            else
                pressAfter(stroke.gap_ms, stroke.key, stroke.held);
        }
    }

    // The word found, with Return as the last press.
    void finishMatch()
    {
        press(entry(guess_found));
        ASSERT_EQ(visibleNotices(), std::vector<int>{correct_word_notice});
    }
};

// Where a sequence starts: right after the Return of the hand-over, or
// right after the fresh press that started a new match.
enum class Boundary { hand_over, new_match };

struct HeldKeyCase {
    const char* label;
    Boundary boundary;
    std::vector<Stroke> strokes;
    QString row0;
    std::vector<int> notices;
};

void PrintTo(const HeldKeyCase& c, std::ostream* out)
{
    *out << c.label;
}

class HeldKeyTest : public KeyboardTest,
                    public ::testing::WithParamInterface<std::tuple<HeldKeyCase, Repeats>> {};

TEST_P(HeldKeyTest, RepeatsOfAKeyHeldAcrossABoundaryDoNothing)
{
    const auto& [c, repeats] = GetParam();
    handOver();
    if (c.boundary == Boundary::new_match) {
        finishMatch();
        pressAfter(1000, key_a);
        ASSERT_EQ(rowCodes(0), fresh_board) << "the next match did not start";
    }
    replay(c.strokes, repeats);
    EXPECT_EQ(rowCodes(0), c.row0);
    EXPECT_EQ(visibleNotices(), c.notices);
}

INSTANTIATE_TEST_SUITE_P(
    Game, HeldKeyTest,
    ::testing::Combine(::testing::Values(
        HeldKeyCase{"Return held through the hand-over asks for nothing", Boundary::hand_over,
                    held(return_key, 20), fresh_board, {}},
        HeldKeyCase{"a letter held as the game opens types nothing", Boundary::hand_over,
                    held(key_a, 5), fresh_board, {}},
        HeldKeyCase{"after a fresh press a held letter repeats", Boundary::hand_over,
                    held(return_key, 3) + std::vector<Stroke>{fresh(key_b)} + held(key_b, 2), "b b b ^ -", {}},
        HeldKeyCase{"after a fresh press a held Backspace erases", Boundary::hand_over,
                    fresh(letters("abc")) + held(backspace, 2), "a ^ - - -", {}},
        HeldKeyCase{"a held Return never submits the row it fills", Boundary::hand_over,
                    fresh(letters("cano") + std::vector<Key>{return_key}) + held(return_key, 2)
                        + std::vector<Stroke>{fresh(key_a)} + held(return_key, 10),
                    "c a n o a", {five_letters_notice}},
        HeldKeyCase{"a held Return asks for five letters once", Boundary::hand_over,
                    fresh(letters("ab") + std::vector<Key>{return_key}) + held(return_key, 10)
                        + std::vector<Stroke>{fresh(backspace)},
                    "a ^ - - -", {five_letters_notice}},
        HeldKeyCase{"the letter that started the match, held, types nothing", Boundary::new_match,
                    held(key_a, 20), fresh_board, {}},
        HeldKeyCase{"then a fresh press types", Boundary::new_match,
                    held(key_a, 3) + std::vector<Stroke>{fresh(key_c)}, "c ^ - - -", {}}),
                       ::testing::Values(Repeats::flagged, Repeats::unflagged)));

// Presses after the winning Return, each with its gap since the one before.
struct EndGuardCase {
    const char* label;
    std::vector<Stroke> strokes;
    bool next_match;
};

void PrintTo(const EndGuardCase& c, std::ostream* out)
{
    *out << c.label;
}

class EndGuardTest : public KeyboardTest,
                     public ::testing::WithParamInterface<std::tuple<EndGuardCase, Repeats>> {};

TEST_P(EndGuardTest, TheEndStaysUpHalfASecondWhateverIsPressed)
{
    const auto& [c, repeats] = GetParam();
    handOver();
    finishMatch();
    replay(c.strokes, repeats);
    if (c.next_match) {
        EXPECT_TRUE(visibleNotices().empty());
        EXPECT_FALSE(gameLabel("end_message")->isVisible());
        EXPECT_EQ(rowCodes(0), fresh_board) << "the key that started the match was typed";
    } else {
        EXPECT_EQ(visibleNotices(), std::vector<int>{correct_word_notice});
        EXPECT_TRUE(gameLabel("end_message_word")->isVisible());
        EXPECT_TRUE(gameLabel("end_message")->isVisible());
        EXPECT_EQ(rowCodes(0), found_row);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, EndGuardTest,
    ::testing::Combine(::testing::Values(
        EndGuardCase{"Return struck twice, 80 ms apart", {fresh(return_key, 80)}, false},
        EndGuardCase{"a key 499 ms after the end", {fresh(key_a, 499)}, false},
        EndGuardCase{"a key 500 ms after the end", {fresh(key_a, 500)}, true},
        EndGuardCase{"presses inside the half second are lost, the next one counts",
                     {fresh(return_key, 80), fresh(key_a, 300), fresh(shift, 200)}, true},
        EndGuardCase{"a held Return starts nothing, however long", held(return_key, 60), false},
        EndGuardCase{"a held key, then a fresh press", held(return_key, 20) + std::vector<Stroke>{fresh(key_b)}, true}),
                       ::testing::Values(Repeats::flagged, Repeats::unflagged)));

} // namespace
