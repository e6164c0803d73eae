/*
 * Answers the hosts' requests with POSIX and Linux calls. The pieces fit together for replacing a
 * file: ownership reads the old file's rights, createNewFile makes a private file beside it,
 * writeAt fills that, inheritOwnership hands it the old rights, and replaceFile or renameKeeping
 * puts it in place. The old rights have to be read before the rename, which takes the old file's
 * name away. The creation mode is the one value kept here between calls.
 */
#include "host/system/os.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "host/system/printable.h"

namespace kolumbra::os {

namespace {

// The user's name for a user's number.
std::string userName(unsigned user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // An unknown user also gives 0, with found left null, so both are tested. The name found
    // points into buffer, which must outlive its use.
    if (::getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        return printable(found->pw_name);
    }
    return "user " + std::to_string(user);
}

// The mode files are made with: 0666 less the process's mask.
mode_t creationMode() {
    // Read once, by setting it back at once: no other thread makes files meanwhile.
    static const mode_t mode = [] {
        // The mask can be read only by setting one; 077 meanwhile errs towards a file too closed.
        // A mask of 022 gives mode 0644.
        const mode_t mask = ::umask(077);
        ::umask(mask);
        return static_cast<mode_t>(0666U & ~mask);
    }();
    return mode;
}

// A folder that everyone may write to and only owners delete from (/tmp).
bool sharedByAll(const struct stat& folder) {
    // Both bits are needed: 1777 counts as shared, 0777 and 1755 do not.
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

FileOwnership ownershipOf(const struct stat& status) {
    // 07777 drops the file type and keeps the permission, set-ID and sticky bits, the part fchmod
    // takes.
    return FileOwnership{status.st_mode & 07777U, status.st_uid, status.st_gid};
}

FileIdentity identityOf(const struct stat& status) {
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

int openForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

int createNewFile(const std::string& path) {
    // O_EXCL also refuses a symbolic link at this name, even one that leads nowhere. The mode
    // stays 0600 until inheritOwnership sets the final one.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
}

std::int64_t writeAt(int file, std::string_view bytes, std::int64_t offset) {
    return ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
}

bool replaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool renameKeeping(const std::string& from, const std::string& to) {
    // The test for a taken name and the rename are one step in the kernel; a separate test would
    // let another process take the name in between.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool lockExclusively(int file) {
    return ::flock(file, LOCK_EX | LOCK_NB) == 0;
}

int openLocked(const std::string& path) {
    // Non-blocking, so that a file swapped for a pipe meanwhile is not waited on.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0) {
        return -1;
    }
    if (!lockExclusively(file)) {
        // close may set errno itself, and the caller tells a held lock by EWOULDBLOCK.
        const int error = errno;
        ::close(file);
        errno = error;
        return -1;
    }
    return file;
}

std::optional<FileOwnership> ownership(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? std::optional(ownershipOf(status)) : std::nullopt;
}

std::optional<FileOwnership> ownership(int file) {
    struct stat status {};
    return ::fstat(file, &status) == 0 ? std::optional(ownershipOf(status)) : std::nullopt;
}

OwnershipTaken inheritOwnership(int file, const std::optional<FileOwnership>& old,
                                const std::string& path) {
    if (!old) {
        return {::fchmod(file, creationMode()) == 0 ? 0 : errno, std::nullopt};
    }
    const uid_t me = ::geteuid();
    OwnershipTaken taken;
    if (me == 0) {
        if (::fchown(file, old->owner, old->group) != 0 && old->owner != me) {
            taken.note = "kolumbra: " + printablePath(path) + " was " + userName(old->owner) +
                         "'s and is now root's: its owner could not be kept (" +
                         std::strerror(errno) + ")";
        }
    } else {
        // A group of the user's is kept; another stays the user's own, as for a new file.
        if (old->group != ::getegid()) {
            ::fchown(file, static_cast<uid_t>(-1), old->group);
        }
        if (old->owner != me) {
            taken.note = "kolumbra: " + printablePath(path) + " was " + userName(old->owner) +
                         "'s and is now " + userName(me) +
                         "'s: only root may keep the owner of a file it replaces";
        }
    }
    // After the owner, whose change takes away the set-ID bits.
    if (::fchmod(file, static_cast<mode_t>(old->mode)) != 0) {
        // Only a mode that cannot be set counts as an error; a lost owner leaves error at 0 and is
        // told in the note.
        taken.error = errno;
    }
    return taken;
}

bool ownedByUser(int file) {
    struct stat status {};
    // Asks about the descriptor, so the answer holds for the file opened, whatever its path names
    // by now.
    return ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

bool followable(const std::string& link, const std::string& folder) {
    struct stat status {};
    struct stat shared {};
    // lstat looks at the link itself, whose owner matters here, not at its target.
    if (::lstat(link.c_str(), &status) != 0 || ::stat(folder.c_str(), &shared) != 0) {
        return true;  // what is missing is said by the write itself
    }
    // In a /tmp of root's with mode 1777, the user's own links and root's are followed, another
    // user's are not.
    return !sharedByAll(shared) || status.st_uid == ::geteuid() || status.st_uid == shared.st_uid;
}

std::optional<std::string> whyNotReplaceable(const std::string& path, const std::string& folder) {
    struct stat existing {};
    struct stat shared {};
    if (::stat(path.c_str(), &existing) != 0 || ::stat(folder.c_str(), &shared) != 0) {
        return std::nullopt;
    }
    const uid_t me = ::geteuid();
    // The sticky bit alone decides here, unlike in sharedByAll, since it limits replacing even
    // where only a group may write. Root and the folder's owner are exempt from it.
    if ((shared.st_mode & S_ISVTX) != 0 && me != 0 && existing.st_uid != me &&
        shared.st_uid != me) {
        return "it is " + userName(existing.st_uid) +
               "'s, in a shared folder where only its owner may replace it";
    }
    return std::nullopt;
}

bool folderWritable(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? std::optional(identityOf(status)) : std::nullopt;
}

std::optional<FileIdentity> fileIdentity(int file) {
    struct stat status {};
    return ::fstat(file, &status) == 0 ? std::optional(identityOf(status)) : std::nullopt;
}

std::size_t longestPath_bytes() {
    return PATH_MAX - 1;  // with the name's terminating zero
}

std::size_t longestName_bytes() {
    // NAME_MAX leaves out the terminating zero, so nothing is taken off as it is for PATH_MAX.
    return NAME_MAX;
}

int processId() {
    return static_cast<int>(::getpid());
}

bool processGone(int process) {
    // Signal 0 is not delivered, only checked. EPERM means that the process lives but is another
    // user's, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

struct EndingSignalsHeld::Held {
    sigset_t before{};
};

EndingSignalsHeld::EndingSignalsHeld() : held_(std::make_unique<Held>()) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    // The mask is the calling thread's own, so the guard must end on the thread that made it.
    pthread_sigmask(SIG_BLOCK, &ending, &held_->before);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    // Puts back the earlier mask rather than unblocking, so that an inner guard leaves the signals
    // held for an outer one. A signal that came meanwhile is delivered once unblocked.
    pthread_sigmask(SIG_SETMASK, &held_->before, nullptr);
}

void sleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

std::optional<std::filesystem::path> settingsFolder() {
    const auto absolute = [](const char* variable) -> std::optional<std::filesystem::path> {
        const char* const value = std::getenv(variable);
        if (value == nullptr || *value != '/') {
            return std::nullopt;  // relative folders are not to be used, as if unset
        }
        return std::filesystem::path(value);
    };
    // An XDG_CONFIG_HOME of /a gives /a/kolumbra; unset, empty or relative, it yields to HOME,
    // where /b gives /b/.config/kolumbra.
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
