// A title bar drawn by the toolkit may offer to maximise the fixed-size
// window all the same, and the window system then reports it maximised
// (the offscreen platform, like mutter, also moves it). The window asks to
// leave that state at once: it ends where and as large as it was, and in
// the normal state that the title bar's button reads as "maximise".

#include "uiFixture.h"

#include "viewInterface.h"

#include <QPoint>
#include <QSize>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>

namespace {

class MaximiseRefusalTest;

struct ScreenCase {
    const char* label;
    QSize own;
    std::function<void(MaximiseRefusalTest&)> prepare;
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.label;
}

class MaximiseRefusalTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {
public:
    using UiTest::handOver;
};

TEST_P(MaximiseRefusalTest, AMaximiseRequestLeavesTheWindowAsItWas)
{
    GetParam().prepare(*this);
    ASSERT_EQ(window->size(), GetParam().own);
    const QPoint place = window->pos();
    QWindow* handle = window->windowHandle();

    // What the title bar's maximise button asks of the window.
    handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);

    const bool normal_again = QTest::qWaitFor(
        [&] { return handle->windowStates() == Qt::WindowNoState && window->windowState() == Qt::WindowNoState; });
    ASSERT_TRUE(normal_again) << "the window stayed maximised";
    EXPECT_EQ(window->size(), GetParam().own);
    EXPECT_EQ(window->pos(), place);
    EXPECT_TRUE(window->isActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(Screens, MaximiseRefusalTest,
                         ::testing::Values(ScreenCase{"the menu", QSize(700, 500), [](MaximiseRefusalTest&) {}},
                                           ScreenCase{
                                               "the game screen", QSize(700, 850),
                                               [](MaximiseRefusalTest& window_test) { window_test.handOver(); }}));

} // namespace
