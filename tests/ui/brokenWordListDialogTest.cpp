// A word list that cannot be used, from the shared table of broken
// resources, stops the run when the game screen opens: the window shows the
// word bank's message, and closing it ends the run with status 1. The
// hardening suite runs the real program on every case of the table.

#include "uiFixture.h"

#include "brokenResources.h"
#include "resourceTree.h"
#include "unprivilegedUser.h"

#include "bancoPalavras.h"
#include "pathResolver.h"
#include "viewInterface.h"
#include "viewJogo.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

std::string caseName(const ::testing::TestParamInfo<BrokenResource>& broken)
{
    return broken.param.name;
}

// What the word bank says of the list in the working directory.
std::string wordBankMessage()
{
    try {
        BancoPalavras bank(resource_path("./brazilian"));
        bank.getRandomWord(5);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

class WordListFailureTest : public UiTest, public ::testing::WithParamInterface<BrokenResource> {
protected:
    void SetUp() override
    {
        const BrokenResource& broken = GetParam();
        tree = std::make_unique<ResourceTree>(broken.word_list, broken.images);
        broken.breakIt(*tree);
        if (broken.needs_non_root)
            UnprivilegedUser::ofThisRun().handOver(tree->path().toStdString());
        openWindowIn(tree->path());
    }

    // Root reads a file of any mode: where the case needs the modes to
    // hold, its files are opened as an unprivileged user.
    void openingFiles(const std::function<void()>& body) const
    {
        if (GetParam().needs_non_root)
            UnprivilegedUser::ofThisRun().opensFiles(body);
        else
            body();
    }

    std::unique_ptr<ResourceTree> tree;
};

TEST_P(WordListFailureTest, TheWordBanksMessageIsShownAndTheRunEndsWithStatusOne)
{
    std::string expected;
    openingFiles([&] { expected = wordBankMessage(); });
    ASSERT_FALSE(expected.empty()) << "the fixture's list loads";
    openingFiles([this] { handOver(); });

    auto* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), expected);
    // No match started: keys change nothing on the board.
    for (const Key& key : entry("abcde"))
        QTest::sendKeyEvent(QTest::Click, &game(), static_cast<Qt::Key>(key.key), key.text, key.modifiers);
    EXPECT_EQ(rowCodes(0), ". . . . .");

    // Closing the box ends the application's event loop with status 1.
    QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
    QTimer no_answer;
    no_answer.setSingleShot(true);
    QObject::connect(&no_answer, &QTimer::timeout, [] { QCoreApplication::exit(-2); });
    no_answer.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WordListFailureTest,
                         ::testing::ValuesIn(brokenResourcesAt(BrokenResource::Stage::game_opens)), caseName);

} // namespace
