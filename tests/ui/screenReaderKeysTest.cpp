// Keys as Qt's bridge to screen readers delivers them: held back for the
// reader, then posted again as copies that carry no window-system time.

#include "uiFixture.h"

#include "viewInterface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace {

class ScreenReaderKeysTest : public UiTest {
protected:
    // One press and release with no time, as the bridge posts them.
    static void pressUntimed(const Key& key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key.key, key.modifiers, key.text);
            QApplication::sendEvent(target, &event);
        }
    }
    void pressUntimed(const std::vector<Key>& keys)
    {
        for (const Key& key : keys)
            pressUntimed(key);
    }
};

TEST_F(ScreenReaderKeysTest, AMatchEndedWithUntimedKeysStillGivesWayToTheNextOne)
{
    handOver();
    pressUntimed(entry(guess_found));
    ASSERT_TRUE(gameLabel(QStringLiteral("end_message"))->isVisible());
    // Struck again at once, the key is taken for the winning one and ignored.
    pressUntimed(return_key);
    EXPECT_TRUE(gameLabel(QStringLiteral("end_message"))->isVisible());
    // Once the end has been up a while, a press starts the next match.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        pressUntimed(shift);
        return !gameLabel(QStringLiteral("end_message"))->isVisible();
    }, 10000));
    EXPECT_EQ(rowCodes(0), QStringLiteral("^ - - - -"));
}

} // namespace
