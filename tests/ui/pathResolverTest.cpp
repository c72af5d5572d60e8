/*
 * Checks, case by case, that resource_path prefixes its argument with the process's current
 * directory as plain text, so "./" survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pathResolver.h"
#include "scratchDirectory.h"

namespace fs = std::filesystem;

TEST(ResourcePath, JoinsTheWorkingDirectoryAndTheRelativePathUnchanged)
{
    const ScratchDirectory scratch;
    // The system reports the working directory with symbolic links resolved; an unresolved scratch
    // path could then differ from it.
    const std::string directory = fs::canonical(scratch.path()).string();
    const struct {
        std::string working_directory;
        std::string relative;
        std::string expected;
    } cases[] = {
        {directory, "./brazilian", directory + "/./brazilian"},
        {directory, "brazilian", directory + "/brazilian"},
        {directory, "images/title.png", directory + "/images/title.png"},
        {"/", "./brazilian", "/./brazilian"}, // no second separator
    };
    const fs::path previous = fs::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.working_directory + " + " + c.relative);
        fs::current_path(c.working_directory); // looked up anew at every call
        EXPECT_EQ(resource_path(c.relative), c.expected);
    }
    // Later tests in this process share the working directory; EXPECT_EQ above, unlike ASSERT_EQ,
    // still reaches this line after a mismatch.
    fs::current_path(previous);
}
