// Building the window decodes every image with the PNG reader that Qt has
// built in, so no image plugin is loaded. A program of its own, so that no
// other test has loaded one first.

#include "resourceTree.h"
#include "viewInterface.h"

#include <gtest/gtest.h>

#include <QTest>

#include <link.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> loadedImagePlugins()
{
    std::vector<std::string> plugins;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/imageformats/") != std::string::npos)
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            return 0;
        },
        &plugins);
    return plugins;
}

TEST(ImagePlugins, BuildingAndShowingTheWindowLoadsNone)
{
    const ResourceTree tree(QByteArray("nação\n"), ResourceTree::Images::linked);
    tree.enter();
    InterfaceJogador window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(loadedImagePlugins(), std::vector<std::string>{});
}

} // namespace
