#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

// Whom a test runs as where a file's mode must stand in its way: root reads
// any file, whatever its mode, and the suite runs as root in CI. As root,
// that is the user "nobody"; otherwise this process's own user, which the
// modes bind already, and nothing is switched.
class UnprivilegedUser {
public:
    // Throws when the suite runs as root and there is no user "nobody".
    static const UnprivilegedUser& ofThisRun();

    // Gives a scratch file or folder, with all that it holds, to the user,
    // so that only the modes that a test sets bar its way.
    void handOver(const std::filesystem::path& path) const;
    // Runs body while this thread opens files with the user's rights alone.
    void opensFiles(const std::function<void()>& body) const;
    // Becomes the user, in a child between fork and exec; ends the child
    // when it cannot. Calls only what is safe there.
    void becomeInChild() const noexcept;
    bool isSwitched() const;

private:
    UnprivilegedUser(uid_t user, gid_t group, bool switched);

    uid_t uid;
    gid_t gid;
    bool switched;
};
