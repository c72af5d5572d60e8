#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes. enter() makes it the working
// directory until then, for code that reads its files from there.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const;
    // Writes content to a file of that name and returns its full path.
    std::string write(const std::string& name, std::string_view content) const;
    void enter();

private:
    std::filesystem::path directory;
    std::filesystem::path previous_working_directory;
};
