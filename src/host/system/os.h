#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What the hosts ask of the operating system, where POSIX and Windows differ: one implementation
// for each, in host/system/posix/ and host/system/windows/. Calls on descriptors work on those
// open() gives; each failure leaves its cause in errno.
namespace kolumbra::os {

// Opens an existing file for reading, in binary mode and without waiting on a pipe or a device:
// a descriptor, or -1.
int openForReading(const std::string& path);

// Makes a new file that must not exist yet, readable by its owner alone and open for writing in
// binary mode, which may be renamed or removed while it is open: a descriptor, or -1 (errno
// EEXIST when the name is taken).
int createNewFile(const std::string& path);

// Writes at `offset` without moving the file's position: how many bytes were written, or -1.
std::int64_t writeAt(int file, std::string_view bytes, std::int64_t offset);

// Renames `from` to `to`, replacing a file there in one step.
bool replaceFile(const std::string& from, const std::string& to);
// Renames `from` to `to` unless `to` exists (errno EEXIST then).
bool renameKeeping(const std::string& from, const std::string& to);

// Takes a lock on an open file that only one process may hold, without waiting: false when
// another holds it. The file's bytes stay readable by others.
bool lockExclusively(int file);
// Opens the file at `path` for reading, not through a symbolic link and without waiting on a
// pipe, and takes that lock on it: a descriptor, or -1 (errno EWOULDBLOCK when another process
// holds the lock).
int openLocked(const std::string& path);

// The mode, owner and group of a file, where files have them of their own (POSIX; on Windows a
// file's rights come from its folder, and there are none).
struct FileOwnership {
    unsigned mode = 0;
    unsigned owner = 0;
    unsigned group = 0;
};
std::optional<FileOwnership> ownership(const std::string& path);
std::optional<FileOwnership> ownership(int file);

// What giving a file the place of another did: the errno of a failure, or 0 and the line to say
// when the owner could not be kept.
struct OwnershipTaken {
    int error = 0;
    std::optional<std::string> note;
};
// Gives the file open at `file`, which takes the place of one with `old` (or of none), that
// file's mode and what this user may of its owner and group; a new file gets the mode files are
// made with. The note names the file as `path`.
OwnershipTaken inheritOwnership(int file, const std::optional<FileOwnership>& old,
                                const std::string& path);

// Whether an open file is a regular file of this user's.
bool ownedByUser(int file);
// Whether the symbolic link at `link` in `folder` may be followed: not another user's in a folder
// that everyone may write to and only owners delete from (/tmp), as the system's
// protected_symlinks would have it, for such a link could lead a write to any file of the user's.
bool followable(const std::string& link, const std::string& folder);
// Why this user may not replace the file at `path` in `folder` (another user's, in such a shared
// folder), or nothing.
std::optional<std::string> whyNotReplaceable(const std::string& path, const std::string& folder);
// Whether files may be made and removed in `folder`.
bool folderWritable(const std::string& folder);

// What tells one file from another, whatever its names: equal for two names of one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::string& path);
std::optional<FileIdentity> fileIdentity(int file);

// The longest path the system takes, and the longest name of a file in a folder.
std::size_t longestPath_bytes();
std::size_t longestName_bytes();

int processId();
// Whether no process has the id `process` any more.
bool processGone(int process);

// Holds off the signals that end the program (on Windows, whose console handler runs on a thread
// of its own, nothing) for its lifetime, so that what a handler of theirs must see is complete.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    struct Held;  // what the system holds back meanwhile
    std::unique_ptr<Held> held_;
};

// Sleeps until `deadline`, never returning before it.
void sleepUntil(std::chrono::steady_clock::time_point deadline);

// The folder the program keeps its settings in, or none when the environment names none.
std::optional<std::filesystem::path> settingsFolder();

// What the program does first: a write beyond a size limit fails rather than ends the program,
// and a program without a console of its own writes into the one it was started from.
void prepareProgram();

}  // namespace kolumbra::os
