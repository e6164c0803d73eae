/*
 * Writes a file by filling a temporary one in the target's folder and renaming it onto the target
 * at the end, so that a failed write leaves the old file as it was. ReplacingFile resolves links
 * and opens the temporary file when constructed, takes bytes through write, and hands over
 * ownership, closes and renames in commit. Failures there leave as a runtime_error from
 * cannotWrite; whyUnwritable asks much the same questions beforehand and returns the reason
 * instead.
 */
#include "host/files/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "host/system/os.h"
#include "host/system/printable.h"

namespace kolumbra {

namespace {

namespace fs = std::filesystem;

// As many links as the system follows in one name.
constexpr int mostLinks = 40;

[[noreturn]] void cannotWrite(const std::string& path, const std::string& cause) {
    throw std::runtime_error("kolumbra: cannot write " + printablePath(path) + ": " + cause);
}

// A name with the links at its end followed as the system follows them (those within its
// folders it follows itself when the file is opened): `problem` says why not.
struct Resolution {
    std::string target;
    std::string problem;
};

// Each pass looks at one name and follows it if it is a link. With mostLinks 40 there are 41
// passes: 40 links are followed and the last pass sees the file behind them; a 41st link falls out
// of the loop as too many.
Resolution resolveLinks(const std::string& path) {
    std::string current = path;
    for (int links = 0; links <= mostLinks; ++links) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        // Has to come before the next test, which a missing name passes too. With no link followed
        // yet, a missing name is simply a new file; after one, the link leads nowhere.
        if (status.type() == fs::file_type::not_found && links > 0) {
            return {current, "it is a symbolic link to nothing"};
        }
        if (error || !fs::is_symlink(status)) {
            return {current, {}};  // a new file, or a folder the write will say about
        }
        const std::string folder = folderOf(current);
        if (!os::followable(current, folder)) {
            return {current,
                    "it is another user's symbolic link in a folder shared by all users, which "
                    "is not followed; name the file itself"};
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return {current, "its symbolic link cannot be read"};
        }
        // A relative link counts from the folder that holds it, not from the current one: /a/b/x
        // pointing to ../c becomes /a/b/../c.
        current = next.is_absolute() ? next.string() : (fs::path(folder) / next).string();
    }
    return {current, "it is a chain of too many symbolic links"};
}

// Why the folder a file is to be written in is missing: a file where it or a folder above it
// should be, or nothing there at all.
std::string whyNoFolder(const std::string& folder) {
    // Climbs from the folder towards the root until something exists. For a/b/c where a is a file,
    // the first two lookups fail and the third names a as the obstacle.
    for (fs::path above = folder; !above.empty(); above = above.parent_path()) {
        struct stat status {};
        if (::stat(above.string().c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) {
                return printablePath(above.string()) + " is a file where a folder should be";
            }
            break;
        }
        // The root is its own parent, so without this the climb would never end; a relative path
        // ends by becoming empty.
        if (above == above.parent_path()) {
            break;
        }
    }
    return "there is no folder " + printablePath(folder);
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

std::optional<int> writeAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes; the loop goes on with the rest.
        const ssize_t count = ::write(file, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write that returns 0 sets no errno, so ENOSPC stands in for the cause and the loop
            // ends instead of spinning.
            return count < 0 ? errno : ENOSPC;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return std::nullopt;
}

std::optional<std::string> takeOwnership(int descriptor,
                                         const std::optional<os::FileOwnership>& old,
                                         const std::string& path) {
    // Works on the open descriptor, so it must run before the file is closed. The note goes back
    // to the caller, who prints it only once the rename has succeeded.
    os::OwnershipTaken taken = os::inheritOwnership(descriptor, old, path);
    if (taken.error != 0) {
        cannotWrite(path, std::strerror(taken.error));
    }
    return std::move(taken.note);
}

ReplacingFile::ReplacingFile(const std::string& path, OverExisting over)
    : path_(path), over_(over) {
    // The rename goes to the resolved target, since renaming onto the link would replace the link
    // itself. path_ keeps the name as given, for the messages.
    const Resolution resolution = resolveLinks(path);
    if (!resolution.problem.empty()) {
        cannotWrite(path, resolution.problem);
    }
    target_ = resolution.target;
    struct stat existing {};
    // A rename would put a plain file in place of a device or a pipe. A failed stat passes, as the
    // target may not exist yet.
    if (::stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        cannotWrite(path, "it is not a regular file");
    }
    // In the target's own folder, because a rename cannot cross file systems.
    temporary_.emplace(folderOf(target_));
    if (temporary_->descriptor() < 0) {
        cannotWrite(path, std::strerror(temporary_->error()));
    }
}

void ReplacingFile::fail(int error) {
    temporary_.reset();
    cannotWrite(path_, std::strerror(error));
}

// Valid only until commit or a failed write, both of which empty temporary_.
void ReplacingFile::write(std::string_view bytes) {
    if (const std::optional<int> error = writeAll(temporary_->descriptor(), bytes)) {
        fail(*error);
    }
}

bool ReplacingFile::commit() {
    const std::optional<os::FileOwnership> old =
        over_ == OverExisting::replace ? os::ownership(target_) : std::nullopt;
    const std::optional<std::string> note = takeOwnership(temporary_->descriptor(), old, path_);
    // An error at close counts like a failed write, since some file systems report lost data only
    // then; the rename is skipped and the old file stays.
    int error = temporary_->close();
    if (error == 0) {
        error = temporary_->renameTo(target_, over_ == OverExisting::replace);
    }
    temporary_.reset();
    // Under refuse, a file already at the target is an answer for the caller, not a failure, so it
    // returns false and does not throw.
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
    const std::size_t longestPath = os::longestPath_bytes();
    const std::size_t longestName = os::longestName_bytes();
    if (path.size() > longestPath) {
        return "it is longer than " + std::to_string(longestPath) + " bytes";
    }
    if (fs::path(path).filename().string().size() > longestName) {
        return "its name is longer than " + std::to_string(longestName) + " bytes";
    }
    // Counts folder, slash and temporary name. If the longest path were 1000 bytes and the
    // temporary name 20, a folder of 979 would just fit and the message would say "over 979
    // bytes".
    if (folderOf(path).size() + 1 + temporaryNameLongest_bytes > longestPath) {
        return "its folder's path is too long for the file written beside it (over " +
               std::to_string(longestPath - 1 - temporaryNameLongest_bytes) + " bytes)";
    }
    return std::nullopt;
}

std::optional<std::string> whyUnwritable(const std::string& path, OverExisting over) {
    // Judges the resolved target, as ReplacingFile does. The answer holds for the moment of
    // asking, so the write still reports its own errors.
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
    if (!os::folderWritable(folder)) {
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
        if (auto why = os::whyNotReplaceable(target, folder)) {
            return why;
        }
    }
    return std::nullopt;
}

bool sameFile(const std::string& first, const std::string& second) {
    const std::optional<os::FileIdentity> one = os::fileIdentity(first);
    const std::optional<os::FileIdentity> other = os::fileIdentity(second);
    // If just one of the two has an identity, the optionals differ and so do the files. Names are
    // compared only when neither has one.
    if (one || other) {
        return one == other;
    }
    const auto where = [](const std::string& path) {
        std::error_code error;
        // Resolves the part of the path that exists and tidies the rest, so that two spellings of
        // a file not yet written, such as new.txt and ./new.txt, compare equal.
        const fs::path found = fs::weakly_canonical(fs::absolute(path, error), error);
        return error ? fs::path(path).lexically_normal() : found;
    };
    return where(first) == where(second);
}

}  // namespace kolumbra
