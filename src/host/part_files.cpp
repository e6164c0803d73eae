#include "host/part_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace kolumbra {

namespace {

// The part files open now, for a signal handler to remove: a handler can reach nothing but a
// variable of static storage. A run has a few at once at most (the recording and an output).
struct OpenPart {
    std::array<char, PATH_MAX> path{};
    volatile std::sig_atomic_t used = 0;
};
std::array<OpenPart, 8> openParts;

int remember(const std::string& path) {
    for (std::size_t slot = 0; slot < openParts.size(); ++slot) {
        if (openParts[slot].used == 0 && path.size() < PATH_MAX) {
            std::memcpy(openParts[slot].path.data(), path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_release);
            openParts[slot].used = 1;
            return static_cast<int>(slot);
        }
    }
    return -1;
}

// Holds off SIGINT and SIGTERM for its lifetime, so that a part file is never made without being
// in the list their handler removes.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, SIGINT);
        sigaddset(&ending, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &ending, &before_);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t before_{};
};

constexpr std::string_view partPrefix = ".kolumbra-";
constexpr std::string_view partSuffix = ".part";

// The PID in a part file's name, or 0 for a name that is not one.
pid_t partOwner(std::string_view name) {
    if (!name.starts_with(partPrefix) || !name.ends_with(partSuffix)) {
        return 0;
    }
    name.remove_prefix(partPrefix.size());
    name.remove_suffix(partSuffix.size());
    const std::size_t dash = name.find('-');
    const std::string_view pid = name.substr(0, dash);
    const std::string_view count = dash == std::string_view::npos ? "" : name.substr(dash + 1);
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() < 10 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(pid) && digits(count) ? static_cast<pid_t>(std::stol(std::string(pid))) : 0;
}

struct FileCloser {
    void operator()(const int* file) const { ::close(*file); }
};

// Whether the part file `name` in the folder is a leftover of the user's: no process has its
// PID and none holds its lock.
bool leftOver(int folder, const char* name, pid_t owner) {
    if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) {
        return false;
    }
    int file = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (file < 0) {
        return false;
    }
    const std::unique_ptr<int, FileCloser> closer(&file);
    struct stat status {};
    return ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           ::flock(file, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

PartFile::PartFile(const std::string& folder) {
    const EndingSignalsHeld held;
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts && descriptor_ < 0; ++attempt) {
        path_ = folder + "/" + std::string(partPrefix) + std::to_string(::getpid()) + "-" +
                std::to_string(attempt) + std::string(partSuffix);
        // Readable by its owner alone until it takes its name and that file's mode.
        descriptor_ =
            ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        error_ = descriptor_ < 0 ? errno : 0;
        if (error_ != 0 && error_ != EEXIST) {
            break;
        }
    }
    if (descriptor_ >= 0) {
        slot_ = remember(path_);
        // Held until the file is closed; a lock that cannot be had (a file system without
        // locks) only costs another run the removal of this file if it is left behind.
        ::flock(descriptor_, LOCK_EX | LOCK_NB);
    }
}

PartFile::~PartFile() {
    if (!renamed_ && !path_.empty() && error_ == 0) {
        ::unlink(path_.c_str());
    }
    if (slot_ >= 0) {
        openParts[static_cast<std::size_t>(slot_)].used = 0;
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

int PartFile::close() {
    const int file = std::exchange(descriptor_, -1);
    return file < 0 || ::close(file) == 0 ? 0 : errno;
}

int PartFile::renameTo(const std::string& target, bool replace) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(),
                    replace ? 0 : RENAME_NOREPLACE) != 0) {
        return errno;
    }
    renamed_ = true;
    if (slot_ >= 0) {
        openParts[static_cast<std::size_t>(slot_)].used = 0;
        slot_ = -1;
    }
    return 0;
}

void removePartFiles() {
    for (OpenPart& part : openParts) {
        if (part.used != 0) {
            std::atomic_signal_fence(std::memory_order_acquire);
            ::unlink(part.path.data());
        }
    }
}

void removeStalePartFiles(const std::string& folder) {
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;  // a folder that cannot be listed is said by the check of what is written there
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
    while (const dirent* const entry = ::readdir(listing)) {
        const pid_t owner = partOwner(entry->d_name);
        if (owner > 0 && leftOver(::dirfd(listing), entry->d_name, owner)) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
}

}  // namespace kolumbra
