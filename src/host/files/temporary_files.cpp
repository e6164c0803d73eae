#include "host/files/temporary_files.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "host/system/os.h"

namespace kolumbra {

namespace {

// The temporary files open now, for a signal handler to remove: a handler can reach nothing but a
// variable of static storage. A run has a few at once at most (the recording and an output).
struct OpenTemporary {
    std::array<char, PATH_MAX> path{};
    volatile std::sig_atomic_t used = 0;
};
std::array<OpenTemporary, 8> openTemporaries;

int remember(const std::string& path) {
    for (std::size_t slot = 0; slot < openTemporaries.size(); ++slot) {
        if (openTemporaries[slot].used == 0 && path.size() < PATH_MAX) {
            std::memcpy(openTemporaries[slot].path.data(), path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_release);
            openTemporaries[slot].used = 1;
            return static_cast<int>(slot);
        }
    }
    return -1;
}

constexpr std::string_view partPrefix = ".kolumbra-";
constexpr std::string_view partSuffix = ".part";

// The PID in a temporary file's name, or 0 for a name that is not one.
int partOwner(std::string_view name) {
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
    return digits(pid) && digits(count) ? std::stoi(std::string(pid)) : 0;
}

// Whether the temporary file at `path` is a leftover of the user's: no process has its PID and none
// holds its lock.
bool leftOver(const std::string& path, int owner) {
    if (owner == os::processId() || !os::processGone(owner)) {
        return false;
    }
    const int file = os::openLocked(path);
    if (file < 0) {
        return false;
    }
    const bool own = os::ownedByUser(file);
    ::close(file);
    return own;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& folder) {
    const os::EndingSignalsHeld held;
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts && descriptor_ < 0; ++attempt) {
        path_ = folder + "/" + std::string(partPrefix) + std::to_string(os::processId()) + "-" +
                std::to_string(attempt) + std::string(partSuffix);
        // Readable by its owner alone until it takes its name and that file's mode.
        descriptor_ = os::createNewFile(path_);
        error_ = descriptor_ < 0 ? errno : 0;
        if (error_ != 0 && error_ != EEXIST) {
            break;
        }
    }
    if (descriptor_ >= 0) {
        slot_ = remember(path_);
        // Held until the file is closed; a lock that cannot be had (a file system without
        // locks) only costs another run the removal of this file if it is left behind.
        lockError_ = os::lockExclusively(descriptor_) ? 0 : errno;
    }
}

TemporaryFile::~TemporaryFile() {
    if (!renamed_ && !path_.empty() && error_ == 0) {
        ::unlink(path_.c_str());
    }
    if (slot_ >= 0) {
        openTemporaries[static_cast<std::size_t>(slot_)].used = 0;
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

int TemporaryFile::close() {
    const int file = std::exchange(descriptor_, -1);
    return file < 0 || ::close(file) == 0 ? 0 : errno;
}

int TemporaryFile::renameTo(const std::string& target, bool replace) {
    if (!(replace ? os::replaceFile(path_, target) : os::renameKeeping(path_, target))) {
        return errno;
    }
    renamed_ = true;
    if (slot_ >= 0) {
        openTemporaries[static_cast<std::size_t>(slot_)].used = 0;
        slot_ = -1;
    }
    return 0;
}

void removeTemporaryFiles() {
    for (OpenTemporary& part : openTemporaries) {
        if (part.used != 0) {
            std::atomic_signal_fence(std::memory_order_acquire);
            ::unlink(part.path.data());
        }
    }
}

void removeStaleTemporaryFiles(const std::string& folder) {
    // A folder that cannot be listed is said by the check of what is written there.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const int owner = partOwner(name);
        if (owner > 0 && leftOver(entry->path().string(), owner)) {
            std::error_code unremoved;
            std::filesystem::remove(entry->path(), unremoved);
        }
    }
}

}  // namespace kolumbra
