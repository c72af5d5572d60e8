// On a screen whose device pixel ratio is above 1 the screens draw the twice
// as large "@2x" files at the size of the 1x ones; at ratio 1 they draw the
// 1x files. The suite runs this test as it is and again with
// QT_SCALE_FACTOR=2.

#include "uiFixture.h"

#include "imageList.h"
#include "resourceTree.h"
#include "samePixels.h"
#include "viewInterface.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

namespace {

// A tree with both sets; any @2x file that the artwork lacks is drawn here
// from its 1x image, twice as large.
void addMissingHighDensityFiles(const ResourceTree& tree)
{
    for (const ImageList::Entry& entry : ImageList::entries()) {
        const QString high = tree.pathOf(ImageList::fileFor(entry.path, 2));
        if (QFile::exists(high))
            continue;
        const QImage low(tree.pathOf(entry.path));
        ASSERT_TRUE(low.scaled(low.size() * 2).save(high, "PNG")) << high.toStdString();
    }
}

TEST(HighDensity, ScreensDrawTheFilesOfTheScreensPixelRatioAtTheirOneTimesSize)
{
    const ResourceTree tree(QByteArray("nação\n"), ResourceTree::Images::copied);
    addMissingHighDensityFiles(tree);
    tree.enter();
    InterfaceJogador window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const int ratio = qApp->devicePixelRatio() > 1 ? 2 : 1;
    const struct {
        const QLabel* label;
        QString path;
    } shown[] = {
        {window.main_menu->findChild<QLabel*>("title"), "images/title.png"},
        {window.main_menu->findChild<QLabel*>("play_button"), "images/play-button.png"},
        {window.game->findChild<QLabel*>("tile00"), "images/empty-tile/empty-tile.png"},
    };
    for (const auto& [label, path] : shown) {
        ASSERT_NE(label, nullptr) << path.toStdString();
        const QPixmap pixmap = label->pixmap();
        EXPECT_EQ(pixmap.devicePixelRatio(), ratio) << path.toStdString();
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QImage(tree.pathOf(path)).size()) << path.toStdString();
        EXPECT_TRUE(samePixels(pixmap.toImage(), QImage(tree.pathOf(ImageList::fileFor(path, ratio)))))
            << path.toStdString();
    }
    // The layout is the same at every ratio.
    EXPECT_EQ(window.size(), QSize(700, 500));
}

} // namespace
