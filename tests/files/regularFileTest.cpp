/*
 * Checks a bounded whole-file read from both sides: content that fits comes back byte for byte
 * with no refusal, and anything else gives a refusal kind, a Portuguese reason and no bytes. Both
 * tests run a table of cases through the same read call.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "regularFile.h"
#include "scratchDirectory.h"

using Refusal = RegularFile::Refusal;

TEST(RegularFile, ReadsARegularFileWholeUpToItsBound)
{
    const ScratchDirectory directory;
    // The bound is inclusive: 64 bytes read with a bound of 64 must pass.
    const std::string bound_full(64, 'a');
    const struct {
        const char* name;
        std::string content;
    } cases[] = {{"empty", ""}, {"one line", "terra\n"}, {"exactly the bound", bound_full}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RegularFile file = RegularFile::read(directory.write("file", c.content), 64);
        // A refused read also leaves the bytes empty, so for the empty file only this check tells
        // success from refusal.
        EXPECT_EQ(file.refusal(), Refusal::none) << file.reason();
        EXPECT_EQ(file.bytes(), c.content);
    }
}

// A FIFO would wait for a writer and a device may never end; a file whose
// size says 0 (under /proc) is still read no further than the bound.
TEST(RegularFile, RefusesWhatIsNotARegularFileWithinItsBound)
{
    const ScratchDirectory directory;
    const std::string fifo = (directory.path() / "fifo").string();
    // Without the FIFO its case would meet a missing path instead, so a failure here ends the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The 1025-byte file is one byte over the bound of 1024, the smallest excess.
    const struct {
        std::string path;
        Refusal refusal;
        const char* reason;
    } cases[] = {
        {(directory.path() / "missing").string(), Refusal::system_error, "o arquivo não existe"},
        {directory.path().string(), Refusal::system_error, "é uma pasta"},
        {fifo, Refusal::not_regular, "não é um arquivo comum"},
        {"/dev/zero", Refusal::not_regular, "não é um arquivo comum"},
        {directory.write("file", std::string(1025, 'a')), Refusal::too_large, "tem mais de 1.024 bytes"},
        {"/proc/self/pagemap", Refusal::too_large, "tem mais de 1.024 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RegularFile file = RegularFile::read(c.path, 1024);
        EXPECT_EQ(file.refusal(), c.refusal);
        EXPECT_EQ(file.reason(), c.reason);
        EXPECT_TRUE(file.bytes().empty());
    }
}
