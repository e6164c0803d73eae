/*
 * Thin wrappers over POSIX and Linux calls that keep no state of their own. The file operations
 * report failure by a negative number or false and leave the reason in errno, so a caller must
 * read it before its next system call.
 */
#include "host/os.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace kolumbra::os {

int openForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// O_EXCL makes an existing name fail, even a dangling symbolic link; the umask narrows 0666.
int createNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
}

bool keepPermissions(int file, unsigned mode) {
    return ::fchmod(file, mode) == 0;
}

// Leaves the file position alone. The count returned can be smaller than bytes.size(), so the
// caller has to go on from there.
std::int64_t writeAt(int file, std::string_view bytes, std::int64_t offset) {
    return ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
}

bool replaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The kernel checks for an existing target and renames in one step, so no file can appear in
// between.
bool renameKeeping(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool lockExclusively(int file) {
    return ::flock(file, LOCK_EX | LOCK_NB) == 0;
}

// Tests by taking the lock on a descriptor of its own, which close gives back. A lock this process
// holds through another open of the file counts as taken too; a path that cannot be opened counts
// as not locked.
bool lockedByAnother(const std::string& path) {
    // Non-blocking, so that a file swapped for a pipe meanwhile is not waited on.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (other < 0) {
        return false;
    }
    const bool taken = ::flock(other, LOCK_EX | LOCK_NB) != 0;
    ::close(other);
    return taken;
}

// stat follows symbolic links, so a link and its target have the same identity.
std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

int processId() {
    return static_cast<int>(::getpid());
}

void sleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

// XDG_CONFIG_HOME=/a gives /a/kolumbra; when it is unset, empty or relative, HOME=/b gives
// /b/.config/kolumbra.
std::optional<std::filesystem::path> settingsFolder() {
    const auto absolute = [](const char* variable) -> std::optional<std::filesystem::path> {
        const char* const value = std::getenv(variable);
        if (value == nullptr || *value != '/') {
            return std::nullopt;  // relative folders are not to be used, as if unset
        }
        return std::filesystem::path(value);
    };
    if (const auto folder = absolute("XDG_CONFIG_HOME")) {
        return *folder / "kolumbra";
    }
    if (const auto home = absolute("HOME")) {
        return *home / ".config" / "kolumbra";
    }
    return std::nullopt;
}

void prepareProgram() {
    // A file-size limit makes a write fail (EFBIG), which each output says in one line, rather
    // than kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kolumbra::os
