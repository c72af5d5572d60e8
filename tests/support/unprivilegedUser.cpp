#include "unprivilegedUser.h"

#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace {

constexpr const char* unprivileged_name = "nobody";
// What the child ends with when it cannot become the user: exec's own
// "cannot run" status.
constexpr int cannot_become_status = 127;

// setfsuid answers with the identity before the call, whether or not the
// call changed it; asking for an impossible one reads the current one.
uid_t currentFilesystemUid()
{
    return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

void switchFilesystemIdentity(uid_t user, gid_t group)
{
    ::setfsgid(group);
    ::setfsuid(user);
    if (currentFilesystemUid() != user)
        throw std::runtime_error("cannot open files as user " + std::to_string(user));
}

} // namespace

const UnprivilegedUser& UnprivilegedUser::ofThisRun()
{
    static const UnprivilegedUser user = [] {
        if (::geteuid() != 0)
            return UnprivilegedUser(::geteuid(), ::getegid(), false);
        const passwd* entry = ::getpwnam(unprivileged_name);
        if (entry == nullptr)
            throw std::runtime_error(std::string("the suite runs as root and there is no user ") + unprivileged_name
                                     + " to run the cases that root's rights would void");
        return UnprivilegedUser(entry->pw_uid, entry->pw_gid, true);
    }();
    return user;
}

UnprivilegedUser::UnprivilegedUser(uid_t user, gid_t group, bool switched_from_root)
    : uid(user), gid(group), switched(switched_from_root)
{
}

void UnprivilegedUser::handOver(const std::filesystem::path& path) const
{
    if (!switched)
        return;
    auto give = [this](const std::filesystem::path& entry) {
        if (::lchown(entry.c_str(), uid, gid) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot hand over " + entry.string());
    };
    give(path);
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path)))
        return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        give(entry.path());
}

void UnprivilegedUser::opensFiles(const std::function<void()>& body) const
{
    if (!switched) {
        body();
        return;
    }
    // Per thread, and root's right to read any file goes with the identity
    // for as long as it is not root's.
    switchFilesystemIdentity(uid, gid);
    try {
        body();
    } catch (...) {
        switchFilesystemIdentity(0, 0);
        throw;
    }
    switchFilesystemIdentity(0, 0);
}

void UnprivilegedUser::becomeInChild() const noexcept
{
    if (!switched)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        ::_exit(cannot_become_status);
}

bool UnprivilegedUser::isSwitched() const
{
    return switched;
}
