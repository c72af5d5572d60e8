/*
 * Makes a uniquely named temporary directory and removes it on destruction, first going back to
 * the working directory that enter() left, if it was called.
 */
#include "scratchDirectory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (fs::temp_directory_path() / "quelvo-rules-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory from " + pattern);
    directory = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    if (!previous_working_directory.empty())
        fs::current_path(previous_working_directory, ignored);
    // Without the owner's rights on the directory, its entries could not be removed.
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(directory, ignored);
}

const fs::path& ScratchDirectory::path() const
{
    return directory;
}

std::string ScratchDirectory::write(const std::string& name, std::string_view content) const
{
    const fs::path file = directory / name;
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

void ScratchDirectory::enter()
{
    // Only the first call records where to return to; a repeated one would record the scratch
    // directory itself.
    if (previous_working_directory.empty())
        previous_working_directory = fs::current_path();
    fs::current_path(directory);
}
