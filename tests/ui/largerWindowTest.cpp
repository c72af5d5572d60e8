// A compositor that tiles or maximises windows may give the fixed-size
// window more room than it asked for, and some Qt versions take it. The
// screen on top then keeps its own size and looks as designed: it sits in
// the middle of the window, and the screens' background fills the rest.

#include "uiFixture.h"

#include "samePixels.h"

#include "viewInterface.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// What sway gave Qt 6.8's menu on a 1280x1024 output.
constexpr QSize larger{896, 935};
const QColor background{"#6e5c62"};

class LargerWindowTest;

struct LargerCase {
    const char* label;
    QSize own;
    std::function<void(LargerWindowTest&)> prepare;
};

void PrintTo(const LargerCase& c, std::ostream* out)
{
    *out << c.label;
}

class LargerWindowTest : public UiTest, public ::testing::WithParamInterface<LargerCase> {
public:
    using UiTest::handOver;

    QImage shown() const { return window->grab().toImage(); }

    // The size the window system hands the window, past Qt's own limits
    // for it, as a configure from the compositor arrives.
    void growTo(QSize size) const
    {
        window->windowHandle()->resize(size);
        QVERIFY(QTest::qWaitFor([&] { return window->size() == size; }));
    }
};

// Pixels of `image` outside `inner` that are not the background.
int strayPixels(const QImage& image, const QRect& inner)
{
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inner.contains(x, y) && image.pixelColor(x, y) != background)
                ++stray;
    return stray;
}

TEST_P(LargerWindowTest, TheScreenSitsInTheMiddleOnItsBackground)
{
    GetParam().prepare(*this);
    const QSize own = GetParam().own;
    ASSERT_EQ(window->size(), own);
    const QImage designed = shown();

    growTo(larger);
    const QImage grown = shown();
    ASSERT_EQ(grown.size(), larger);
    const QRect middle(QPoint((larger.width() - own.width()) / 2, (larger.height() - own.height()) / 2), own);
    EXPECT_TRUE(samePixels(grown.copy(middle), designed)) << "the screen is not whole in the middle";
    EXPECT_EQ(strayPixels(grown, middle), 0) << "the room around the screen is not the background";
}

INSTANTIATE_TEST_SUITE_P(Screens, LargerWindowTest,
                         ::testing::Values(LargerCase{"the menu", QSize(700, 500), [](LargerWindowTest&) {}},
                                           LargerCase{"the game screen", QSize(700, 850),
                                                      [](LargerWindowTest& window_test) {
                                                          window_test.handOver();
                                                      }}));

} // namespace
