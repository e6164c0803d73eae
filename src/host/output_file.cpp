#include "host/output_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "host/printable.h"

namespace kolumbra {

namespace {

namespace fs = std::filesystem;

// As many links as the system follows in one name.
constexpr int mostLinks = 40;

[[noreturn]] void cannotWrite(const std::string& path, const std::string& cause) {
    throw std::runtime_error("kolumbra: cannot write " + printablePath(path) + ": " + cause);
}

std::string folderOf(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// A name with the links at its end followed as the system follows them (those within its
// folders it follows itself when the file is opened): `problem` says why not.
struct Resolution {
    std::string target;
    std::string problem;
};

// A link in a folder that everyone may write to and only owners delete from (/tmp) is followed
// only when it is the user's own or the folder owner's, as the system's protected_symlinks
// would have it: another user's link there could lead the write to any file of the user's.
bool followable(const struct stat& link, const std::string& folder) {
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0) {
        return true;  // the folder is said by the write itself
    }
    const bool sharedFolder = (shared.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !sharedFolder || link.st_uid == ::geteuid() || link.st_uid == shared.st_uid;
}

Resolution resolveLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= mostLinks; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (links > 0 && errno == ENOENT) {
                return {current, "it is a symbolic link to nothing"};
            }
            return {current, {}};  // a new file, or a folder the write will say about
        }
        if (!S_ISLNK(status.st_mode)) {
            return {current, {}};
        }
        const std::string folder = folderOf(current);
        if (!followable(status, folder)) {
            return {current,
                    "it is another user's symbolic link in a folder shared by all users, which "
                    "is not followed; name the file itself"};
        }
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX));
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            return {current, "its symbolic link cannot be read"};
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.starts_with('/') ? next : folder + "/" + next;
    }
    return {current, "it is a chain of too many symbolic links"};
}

// The user's name for a user's number.
std::string userName(unsigned user) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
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
        const mode_t mask = ::umask(077);
        ::umask(mask);
        return static_cast<mode_t>(0666U & ~mask);
    }();
    return mode;
}

// Why the folder a file is to be written in is missing: a file where it or a folder above it
// should be, or nothing there at all.
std::string whyNoFolder(const std::string& folder) {
    for (fs::path above = folder; !above.empty(); above = above.parent_path()) {
        struct stat status {};
        if (::stat(above.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                return printablePath(above.string()) + " is a file where a folder should be";
            }
            break;
        }
        if (above == above.parent_path()) {
            break;
        }
    }
    return "there is no folder " + printablePath(folder);
}

// Writes all of `bytes`, or says why not.
std::optional<int> writeAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(file, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return count < 0 ? errno : ENOSPC;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> takeOwnership(int descriptor, const std::optional<FileOwnership>& old,
                                         const std::string& path) {
    if (!old) {
        if (::fchmod(descriptor, creationMode()) != 0) {
            cannotWrite(path, std::strerror(errno));
        }
        return std::nullopt;
    }
    const uid_t me = ::geteuid();
    std::optional<std::string> note;
    if (me == 0) {
        if (::fchown(descriptor, old->owner, old->group) != 0 && old->owner != me) {
            note = "kolumbra: " + printablePath(path) + " was " + userName(old->owner) +
                   "'s and is now root's: its owner could not be kept (" + std::strerror(errno) +
                   ")";
        }
    } else {
        // A group of the user's is kept; another stays the user's own, as for a new file.
        if (old->group != ::getegid()) {
            ::fchown(descriptor, static_cast<uid_t>(-1), old->group);
        }
        if (old->owner != me) {
            note = "kolumbra: " + printablePath(path) + " was " + userName(old->owner) +
                   "'s and is now " + userName(me) +
                   "'s: only root may keep the owner of a file it replaces";
        }
    }
    // After the owner, whose change takes away the set-ID bits.
    if (::fchmod(descriptor, static_cast<mode_t>(old->mode)) != 0) {
        cannotWrite(path, std::strerror(errno));
    }
    return note;
}

ReplacingFile::ReplacingFile(const std::string& path, OverExisting over)
    : path_(path), over_(over) {
    const Resolution resolution = resolveLinks(path);
    if (!resolution.problem.empty()) {
        cannotWrite(path, resolution.problem);
    }
    target_ = resolution.target;
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        cannotWrite(path, "it is not a regular file");
    }
    part_.emplace(folderOf(target_));
    if (part_->descriptor() < 0) {
        cannotWrite(path, std::strerror(part_->error()));
    }
}

void ReplacingFile::fail(int error) {
    part_.reset();
    cannotWrite(path_, std::strerror(error));
}

void ReplacingFile::write(std::string_view bytes) {
    if (const std::optional<int> error = writeAll(part_->descriptor(), bytes)) {
        fail(*error);
    }
}

bool ReplacingFile::commit() {
    std::optional<FileOwnership> old;
    struct stat existing {};
    if (over_ == OverExisting::replace && ::stat(target_.c_str(), &existing) == 0) {
        old = FileOwnership{existing.st_mode & 07777U, existing.st_uid, existing.st_gid};
    }
    const std::optional<std::string> note = takeOwnership(part_->descriptor(), old, path_);
    int error = part_->close();
    if (error == 0) {
        error = part_->renameTo(target_, over_ == OverExisting::replace);
    }
    part_.reset();
    if (error == EEXIST && over_ == OverExisting::refuse) {
        return false;
    }
    if (error != 0) {
        cannotWrite(path_, std::strerror(error));
    }
    if (note) {
        std::cerr << *note << '\n';
    }
    return true;
}

bool writeFileReplacing(const std::string& path, std::string_view bytes, OverExisting over) {
    ReplacingFile file(path, over);
    file.write(bytes);
    return file.commit();
}

std::optional<std::string> whyNameUnusable(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return "it is longer than " + std::to_string(PATH_MAX - 1) + " bytes";
    }
    if (fs::path(path).filename().string().size() > NAME_MAX) {
        return "its name is longer than " + std::to_string(NAME_MAX) + " bytes";
    }
    if (folderOf(path).size() + 1 + partNameLongest_bytes >= PATH_MAX) {
        return "its folder's path is too long for the file written beside it (over " +
               std::to_string(PATH_MAX - 2 - partNameLongest_bytes) + " bytes)";
    }
    return std::nullopt;
}

std::optional<std::string> whyUnwritable(const std::string& path, OverExisting over) {
    const Resolution resolution = resolveLinks(path);
    if (!resolution.problem.empty()) {
        return resolution.problem;
    }
    const std::string& target = resolution.target;
    if (const auto why = whyNameUnusable(target)) {
        return why;
    }
    const std::string folder = folderOf(target);
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)) {
        return whyNoFolder(folder);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "the folder " + printablePath(folder) + " is not writable";
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return "it is a folder";
        }
        if (!S_ISREG(existing.st_mode)) {
            return "it is not a regular file";
        }
        if (over == OverExisting::refuse) {
            return "a file stands there, which is never replaced";
        }
        // Also for root, who may write anything: a file made read-only is kept so.
        if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            return "it is read-only";
        }
        const uid_t me = ::geteuid();
        if ((folderStatus.st_mode & S_ISVTX) != 0 && me != 0 && existing.st_uid != me &&
            folderStatus.st_uid != me) {
            return "it is " + userName(existing.st_uid) +
                   "'s, in a shared folder where only its owner may replace it";
        }
    }
    return std::nullopt;
}

bool sameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    const bool oneExists = ::stat(first.c_str(), &one) == 0;
    const bool otherExists = ::stat(second.c_str(), &other) == 0;
    if (oneExists || otherExists) {
        return oneExists && otherExists && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    }
    const auto where = [](const std::string& path) {
        std::error_code error;
        const fs::path found = fs::weakly_canonical(fs::absolute(path, error), error);
        return error ? fs::path(path).lexically_normal() : found;
    };
    return where(first) == where(second);
}

}  // namespace kolumbra
