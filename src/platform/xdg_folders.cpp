// xdg_folders.cpp -- the XDG base folders for an installed game's settings and log, and moving a
// player's file there from where an older version kept it
#include "xdg_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system.h"

namespace {

// Large enough for any settings file or log the game writes; a bigger file is no file of ours.
constexpr off_t MoveCopyCap = 64 * 1024 * 1024;

std::string Home()
{
    if (const char* env = getenv("HOME"); env && env[0] == '/')
        return env;
    if (const struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "";
}

std::string BaseFolder(const char* variable, const char* belowHome, const std::string& name)
{
    if (const char* env = getenv(variable); env && env[0] == '/')
        return std::string(env) + "/" + name;
    const std::string home = Home();
    return home.empty() ? "" : home + "/" + belowHome + "/" + name;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string& reason)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MoveCopyCap) {
        reason = "it is not a plain file of a usual size";
        close(fd);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            bytes.append(buffer, size_t(n));
    const int error = n < 0 ? errno : 0;
    close(fd);
    if (error != 0)
        reason = strerror(error);
    return error == 0;
}

// Across file systems (or through a link): the copy is written safely and read back whole before
// the old file goes.
SysMoveOutcome CopyThenRemove(const std::string& from, const std::string& to, std::string& reason)
{
    std::string bytes, copied;
    if (!ReadWhole(from, bytes, reason))
        return SysMoveOutcome::Failed;
    if (!SysWriteBytesSafely(to, bytes, &reason))
        return SysMoveOutcome::Failed;
    if (!ReadWhole(to, copied, reason) || copied != bytes) {
        if (reason.empty())
            reason = "the copy does not read back the same";
        unlink(to.c_str());
        return SysMoveOutcome::Failed;
    }
    if (unlink(from.c_str()) != 0) {
        reason = std::string("copied, but the old file could not be removed (") + strerror(errno) + ")";
        return SysMoveOutcome::BothKept;
    }
    return SysMoveOutcome::Moved;
}

}  // namespace

std::string SysConfigFolder(const std::string& name)
{
    return BaseFolder("XDG_CONFIG_HOME", ".config", name);
}

std::string SysStateFolder(const std::string& name)
{
    return BaseFolder("XDG_STATE_HOME", ".local/state", name);
}

SysMoveOutcome SysMoveFileOnce(const std::string& from, const std::string& to, std::string& reason)
{
    reason.clear();
    struct stat old;
    if (lstat(from.c_str(), &old) != 0)
        return SysMoveOutcome::NothingThere;
    struct stat there;
    if (lstat(to.c_str(), &there) == 0)
        return SysMoveOutcome::BothKept;
    if (!SysMakeFolderPath(FolderOf(to))) {
        reason = "its new folder " + FolderOf(to) + " cannot be made (" + strerror(errno) + ")";
        return SysMoveOutcome::Failed;
    }
    if (S_ISLNK(old.st_mode))
        return CopyThenRemove(from, to, reason);
    if (!S_ISREG(old.st_mode)) {
        reason = "it is not a plain file";
        return SysMoveOutcome::Failed;
    }
    // A hard link never replaces a file that is there: the rename that cannot destroy anything.
    if (link(from.c_str(), to.c_str()) == 0) {
        if (unlink(from.c_str()) != 0) {
            unlink(to.c_str());
            reason = std::string("the old file could not be removed (") + strerror(errno) + ")";
            return SysMoveOutcome::Failed;
        }
        return SysMoveOutcome::Moved;
    }
    if (errno == EEXIST)
        return SysMoveOutcome::BothKept;
    return CopyThenRemove(from, to, reason);
}
