// The words drawn into the images and the words that a screen reader says
// of them: each image with words, as committed, must be exactly what the
// artwork generator draws, and the words it draws must be the ones that the
// screen names it by, but for case. A word changed in one place and not
// redrawn, or drawn and not said, fails here.

#include "uiFixture.h"

#include "artContract.h"
#include "artworkCatalogue.h"
#include "artworkPainter.h"
#include "samePixels.h"
#include "viewInterface.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QImage>
#include <QLabel>

#include <string_view>

namespace {

struct DrawnWords {
    std::string_view image; // as the art contract names it
    bool on_game_screen;
    const char* label; // the object name of the label that shows it
};

const DrawnWords drawn_words[] = {
    {art::notice_images[0], true, "warning0"},
    {art::notice_images[1], true, "warning1"},
    {art::notice_images[2], true, "warning2"},
    {art::notice_images[3], true, "warning3"},
    {art::names_warning_image, false, "names_warning"},
    {art::player1_caption_image, false, "player1_caption"},
    {art::player2_caption_image, false, "player2_caption"},
    {art::play_button_image, false, "play_button"},
    {art::play_button_mouseover_image, false, "play_button"},
};

class DrawnWordsTest : public UiTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrawnWordsTest, EveryImageWithWordsIsDrawnWithTheWordsItIsNamedBy)
{
    const int scale = GetParam();
    const ArtworkCatalogue catalogue{ArtworkPainter(scale)};
    for (const DrawnWords& expected : drawn_words) {
        const QString path = ArtworkCatalogue::underImages(expected.image);
        SCOPED_TRACE(path.toStdString());
        const QLabel* label = expected.on_game_screen ? gameLabel(QString::fromLatin1(expected.label))
                                                      : qobject_cast<QLabel*>(menuChild(expected.label));
        ASSERT_NE(label, nullptr) << expected.label;
        const ArtworkCatalogue::Entry* entry = nullptr;
        for (const ArtworkCatalogue::Entry& candidate : catalogue.entries())
            if (candidate.path == path)
                entry = &candidate;
        ASSERT_NE(entry, nullptr);

        EXPECT_FALSE(entry->words.isEmpty());
        EXPECT_EQ(entry->words.compare(label->accessibleName(), Qt::CaseInsensitive), 0)
            << "drawn \"" << entry->words.toStdString() << "\", said \"" << label->accessibleName().toStdString()
            << "\"";
        const QString file = scale == 1 ? path : path.chopped(4) + QStringLiteral("@2x.png");
        const QImage committed(QStringLiteral(QUELVO_SOURCE_RESOURCES "/images/") + file);
        ASSERT_FALSE(committed.isNull()) << file.toStdString();
        EXPECT_TRUE(samePixels(committed, entry->image)) << "redraw the images with the target quelvo_artwork";
    }
}

INSTANTIATE_TEST_SUITE_P(Density, DrawnWordsTest, ::testing::Values(1, 2));

} // namespace
