/*
 * Output goes into a part file beside its target and takes the target's name in commit(), after
 * the constructor and any number of writes. While file_ is not negative the object owns the part
 * file and its destructor removes it; fail() and commit() set it to -1 first and from then on
 * clean up themselves. whyUnwritable looks at the same target and folder beforehand without
 * creating anything, so its answer holds only for that moment.
 */
#include "host/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "host/os.h"
#include "host/printable.h"

namespace kolumbra {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void cannotWrite(const std::string& path, const std::string& cause) {
    throw std::runtime_error("kolumbra: cannot write " + printable(path) + ": " + cause);
}

// What a name stands for: the file a symbolic link at it points to, or the name itself.
std::optional<fs::path> resolved(const std::string& path) {
    std::error_code error;
    // A name where nothing stands is no link either and comes back as it is, which lets a new file
    // be made; only a link that cannot be followed gives nothing.
    if (!fs::is_symlink(path, error)) {
        return fs::path(path);
    }
    fs::path target = fs::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return target;
}

fs::path folderOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    // A bare name such as "out.txt" has an empty parent, which stands for the current folder.
    return parent.empty() ? fs::path(".") : parent;
}

// Writes all of `bytes`, or says why not.
std::optional<int> writeAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        // The system may take fewer bytes than offered: if 600 of 1000 are written, the loop goes
        // on with the other 400. An interrupted call wrote nothing and is simply repeated.
        const ssize_t count = ::write(file, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A count of zero sets no errno and could repeat forever, so it is reported as a full
            // disk.
            return count < 0 ? errno : ENOSPC;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return std::nullopt;
}

}  // namespace

PartFile createPartFile(const std::string& folder) {
    constexpr int attempts = 100;
    PartFile part;
    for (int attempt = 0; attempt < attempts && part.descriptor < 0; ++attempt) {
        part.path = (fs::path(folder) / (".kolumbra-" + std::to_string(os::processId()) + "-" +
                                         std::to_string(attempt) + ".part"))
                        .string();
        part.descriptor = os::createNewFile(part.path);
        part.error = part.descriptor < 0 ? errno : 0;
        // Only a taken name is worth another try, with the next number up to 99; another cause,
        // such as a missing folder, would fail for each name alike.
        if (part.error != 0 && part.error != EEXIST) {
            break;
        }
    }
    return part;
}

// A constructor that throws never reaches the destructor, so the checks that can refuse the path
// come before the part file is made.
ReplacingFile::ReplacingFile(const std::string& path) : path_(path) {
    const std::optional<fs::path> target = resolved(path);
    if (!target) {
        cannotWrite(path, "it is a symbolic link to nothing");
    }
    target_ = target->string();
    struct stat existing {};
    // When stat fails, the target counts as new: mode_ stays empty and commit() leaves the part
    // file's permissions alone.
    if (::stat(target_.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            cannotWrite(path, "it is not a regular file");
        }
        // Drops the file type and keeps the permission bits: 0100644 becomes 0644.
        mode_ = existing.st_mode & 07777;
    }
    // The folder is that of the resolved target, not of the link, because a rename cannot cross
    // from one file system to another.
    const PartFile part = createPartFile(folderOf(*target).string());
    if (part.descriptor < 0) {
        cannotWrite(path, std::strerror(part.error));
    }
    file_ = part.descriptor;
    part_ = part.path;
}

ReplacingFile::~ReplacingFile() {
    if (file_ >= 0) {
        ::close(file_);
        ::unlink(part_.c_str());
    }
}

// The cause comes in as a value because close and unlink may change errno before the message is
// made.
void ReplacingFile::fail(int error) {
    ::close(file_);
    file_ = -1;
    ::unlink(part_.c_str());
    cannotWrite(path_, std::strerror(error));
}

void ReplacingFile::write(std::string_view bytes) {
    if (const std::optional<int> error = writeAll(file_, bytes)) {
        fail(*error);
    }
}

void ReplacingFile::commit() {
    // Done before the rename, so that the file never stands at the target's name with other
    // permissions, and while the descriptor it needs is still open.
    if (mode_ && !os::keepPermissions(file_, *mode_)) {
        fail(errno);
    }
    // Taken out of file_ before closing, so that the destructor does not close the same number
    // again if this throws.
    const int file = std::exchange(file_, -1);
    // Closing can report a write error that came late, so the target is replaced only after it
    // succeeds.
    if (::close(file) != 0 || !os::replaceFile(part_, target_)) {
        const int error = errno;
        ::unlink(part_.c_str());
        cannotWrite(path_, std::strerror(error));
    }
}

void writeFileReplacing(const std::string& path, std::string_view bytes) {
    ReplacingFile file(path);
    file.write(bytes);
    file.commit();
}

std::optional<std::string> whyUnwritable(const std::string& path) {
    const std::optional<fs::path> target = resolved(path);
    if (!target) {
        return "it is a symbolic link to nothing";
    }
    struct stat existing {};
    if (::stat(target->string().c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return "it is a folder";
        }
        if (!S_ISREG(existing.st_mode)) {
            return "it is not a regular file";
        }
        // Also for root, who may write anything: a file made read-only is kept so.
        if ((existing.st_mode & 0222) == 0 || ::access(target->string().c_str(), W_OK) != 0) {
            return "it is read-only";
        }
    }
    // Checked for an existing file too, since replacing it makes and renames a name in the folder.
    const fs::path folder = folderOf(*target);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return "there is no folder " + printable(folder.string());
    }
    if (::access(folder.string().c_str(), W_OK) != 0) {
        return "the folder " + printable(folder.string()) + " is not writable";
    }
    return std::nullopt;
}

bool sameFile(const std::string& first, const std::string& second) {
    const std::optional<os::FileIdentity> one = os::fileIdentity(first);
    const std::optional<os::FileIdentity> other = os::fileIdentity(second);
    // If just one of the two exists, an identity is compared with none and they differ; the paths
    // themselves are compared only when neither has one.
    if (one || other) {
        return one == other;
    }
    const auto where = [](const std::string& path) {
        std::error_code error;
        // Resolves the part of the path that exists and tidies the rest, so "a.txt" and "./a.txt"
        // come out equal before either is made.
        const fs::path found = fs::weakly_canonical(fs::absolute(path), error);
        return error ? fs::absolute(path).lexically_normal() : found;
    };
    return where(first) == where(second);
}

}  // namespace kolumbra
