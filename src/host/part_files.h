#pragma once

#include <cstddef>
#include <string>

namespace kolumbra {

// A file of our own being written in `folder`, to be renamed over a name there once complete:
// `.kolumbra-PID-N.part`, short whatever the length of that name. It is created readable by its
// owner alone and locked for as long as it is open, so that another run can tell it from one
// left by a process that has gone. It is removed when it goes out of scope unrenamed, and by
// removePartFilesOnSignal's handler when the program ends by a signal meanwhile.
class PartFile {
  public:
    explicit PartFile(const std::string& folder);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // -1 when none could be made; error() then says why.
    int descriptor() const { return descriptor_; }
    int error() const { return error_; }
    // 0 while the file's lock is held, or the errno of why it could not be taken.
    int lockError() const { return lockError_; }
    const std::string& path() const { return path_; }

    // Closes the file: 0, or the errno of a write that failed late.
    int close();
    // Renames the file, open or closed, to `target`; over a file there only when `replace` says
    // so. From then on it is not removed. 0, or the errno of the failure.
    int renameTo(const std::string& target, bool replace);

  private:
    std::string path_;
    int descriptor_ = -1;
    int error_ = 0;
    int lockError_ = 0;
    bool renamed_ = false;
    int slot_ = -1;  // in the list the signal handler removes
};

// The longest name a part file takes, for checking a folder's path before a run.
inline constexpr std::size_t partNameLongest_bytes = 40;

// Removes every part file of this process that is still open: safe in a signal handler, for one
// that ends the program.
void removePartFiles();

// Removes the part files in `folder` that processes gone (no such PID, the file's lock free)
// have left, and only the user's own.
void removeStalePartFiles(const std::string& folder);

}  // namespace kolumbra
