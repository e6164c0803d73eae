#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the hosts ask of the operating system, where POSIX and Windows differ: one implementation
// for each, in host/posix/ and host/windows/. Calls on descriptors work on those open() gives;
// each failure leaves its cause in errno.
namespace kolumbra::os {

// Opens an existing file for reading, in binary mode and without waiting on a pipe or a device:
// a descriptor, or -1.
int openForReading(const std::string& path);

// Makes a new file that must not exist yet, open for writing in binary mode, which may be
// renamed or removed while it is open: a descriptor, or -1 (errno EEXIST when the name is
// taken).
int createNewFile(const std::string& path);

// Gives an open file the permission bits of the file it is to replace, where the system has
// them.
bool keepPermissions(int file, unsigned mode);

// Writes at `offset` without moving the file's position: how many bytes were written, or -1.
std::int64_t writeAt(int file, std::string_view bytes, std::int64_t offset);

// Renames `from` to `to`, replacing a file there in one step.
bool replaceFile(const std::string& from, const std::string& to);
// Renames `from` to `to` unless `to` exists (errno EEXIST then).
bool renameKeeping(const std::string& from, const std::string& to);

// Takes a lock on an open file that only one process may hold, without waiting: false when
// another holds it. The file's bytes stay readable by others.
bool lockExclusively(int file);
// Whether another process holds that lock on the file at `path`.
bool lockedByAnother(const std::string& path);

// What tells one file from another, whatever its names: equal for two names of one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::string& path);

int processId();

// Sleeps until `deadline`, never returning before it.
void sleepUntil(std::chrono::steady_clock::time_point deadline);

// The folder the program keeps its settings in, or none when the environment names none.
std::optional<std::filesystem::path> settingsFolder();

// What the program does first: a write beyond a size limit fails rather than ends the program,
// and a program without a console of its own writes into the one it was started from.
void prepareProgram();

}  // namespace kolumbra::os
