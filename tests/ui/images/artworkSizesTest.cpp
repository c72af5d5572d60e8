// The sizes that the catalogue accepts are what the screens' layout holds,
// not the shipped artwork's: a tile set of 80 pixels, or every image at the
// largest size that its kind is allowed, still leaves both screens at their
// fixed sizes with every element inside the inner area and none over the
// next. One pixel more is refused, naming the file and both sizes.

#include "uiFixture.h"

#include "imageList.h"
#include "resourceTree.h"

#include "viewInterface.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Entry = ImageList::Entry;

const QByteArray one_word = QByteArrayLiteral("terra\n");

// The inner areas of the two screens, in window pixels.
const QRect menu_inner(120, 45, 460, 410);
const QRect game_inner(120, 45, 460, 760);

struct SizesCase {
    const char* name;
    std::function<QSize(const Entry&)> sizeOf; // empty size: the shipped file stays
};

void PrintTo(const SizesCase& sizes, std::ostream* out)
{
    *out << sizes.name;
}

bool isTile(const Entry& entry)
{
    return entry.path.contains(QLatin1String("-tile/")) || entry.path.contains(QLatin1String("semi-correct-tile/"));
}

const std::vector<SizesCase> sizes_cases = {
    {"shipped", [](const Entry&) { return QSize(); }},
    {"tiles_of_80_pixels", [](const Entry& entry) { return isTile(entry) ? QSize(80, 80) : QSize(); }},
    {"every_image_at_its_largest", [](const Entry& entry) { return entry.largest; }},
};

// A plain image of that size in place of the file; a half-transparent
// fill, so that the labels' backgrounds show their extent too.
void writeImage(const ResourceTree& tree, const QString& relative, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 40, 128));
    QFile::remove(tree.pathOf(relative));
    ASSERT_TRUE(image.save(tree.pathOf(relative), "PNG")) << relative.toStdString();
}

QRect placeIn(const QWidget& window, const QWidget& widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

class ArtworkSizesTest : public UiTest, public ::testing::WithParamInterface<SizesCase> {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        tree = std::make_unique<ResourceTree>(one_word, ResourceTree::Images::copied);
        for (const Entry& entry : ImageList::entries())
            if (const QSize size = GetParam().sizeOf(entry); !size.isEmpty())
                writeImage(*tree, entry.path, size);
        openWindowIn(tree->path());
    }

    std::unique_ptr<ResourceTree> tree;
};

// Each element inside the inner area, each below the one before it, and
// none squeezed below its own height.
void expectAColumnWithin(const QWidget& window, const std::vector<const QWidget*>& column, const QRect& inner)
{
    int previous_bottom = inner.top();
    for (const QWidget* widget : column) {
        ASSERT_NE(widget, nullptr);
        const QRect place = placeIn(window, *widget);
        EXPECT_TRUE(inner.contains(place)) << widget->objectName().toStdString() << " at y " << place.top() << "–"
                                           << place.bottom() << ", x " << place.left() << "–" << place.right();
        EXPECT_GE(place.top(), previous_bottom) << widget->objectName().toStdString() << " overlaps the one above";
        // A fixed-size screen squeezes what it cannot hold.
        EXPECT_GE(place.height(), widget->sizeHint().height()) << widget->objectName().toStdString() << " is cut";
        previous_bottom = place.bottom() + 1;
    }
}

TEST_P(ArtworkSizesTest, BothScreensKeepTheirSizeWithEveryElementInside)
{
    EXPECT_EQ(window->size(), QSize(700, 500));
    const auto menuWidget = [this](const char* name) { return menu().findChild<QWidget*>(QString::fromLatin1(name)); };
    expectAColumnWithin(*window,
                        {menuWidget("title"), menuWidget("player1_caption"), menuWidget("player1_name"),
                         menuWidget("player2_caption"), menuWidget("player2_name"), menuWidget("play_button")},
                        menu_inner);

    handOver();
    EXPECT_EQ(window->size(), QSize(700, 850));
    const QWidget* title = nullptr;
    for (const QLabel* label : game().findChildren<QLabel*>())
        if (label->accessibleName() == QLatin1String("Quelvo"))
            title = label;
    const QWidget* board = game().findChild<QWidget*>(QStringLiteral("board_frame"));
    expectAColumnWithin(*window, {title, gameLabel("player1_name"), gameLabel("player1_score"), board}, game_inner);
}

INSTANTIATE_TEST_SUITE_P(Layout, ArtworkSizesTest, ::testing::ValuesIn(sizes_cases),
                         [](const ::testing::TestParamInfo<SizesCase>& sizes) {
                             return std::string(sizes.param.name);
                         });

} // namespace
