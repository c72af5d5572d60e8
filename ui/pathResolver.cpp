#include "pathResolver.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A development build reads its resources from the working directory.
std::string workingDirectory()
{
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    return error ? std::string(".") : cwd.string();
}

#ifdef QUELVO_DATA_FROM_BINDIR
// An installed build keeps its data in share/quelvo beside bin/; the install
// tree may be moved, so the directory comes from the running executable.
std::string installedDataDirectory()
{
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        return {};
    return (exe.parent_path() / QUELVO_DATA_FROM_BINDIR).lexically_normal().string();
}
#endif

std::string resourceBase()
{
#ifdef QUELVO_DATA_FROM_BINDIR
    if (std::string installed = installedDataDirectory(); !installed.empty())
        return installed;
#endif
    return workingDirectory();
}

} // namespace

std::string resource_path(const std::string& relative_path)
{
    std::string path = resourceBase();
    if (path.empty() || path.back() != fs::path::preferred_separator)
        path += static_cast<char>(fs::path::preferred_separator);
    return path + relative_path;
}
