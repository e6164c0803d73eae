#pragma once

#include <cstddef>
#include <string>

namespace kolumbra {

// A file of our own being written in `folder`, to be renamed over a name there once complete:
// `.kolumbra-PID-N.part`, short whatever the length of that name. It is created readable by its
// owner alone and locked for as long as it is open, so that another run can tell it from one
// left by a process that has gone. It is removed when it goes out of scope unrenamed, and by
// removeTemporaryFilesOnSignal's handler when the program ends by a signal meanwhile.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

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

// The longest name a temporary file takes, for checking a folder's path before a run.
inline constexpr std::size_t temporaryNameLongest_bytes = 40;

// Removes every temporary file of this process that is still open: safe in a signal handler, for
// one that ends the program.
void removeTemporaryFiles();

// Removes the temporary files in `folder` that processes gone (no such PID, the file's lock free)
// have left, and only the user's own.
void removeStaleTemporaryFiles(const std::string& folder);

}  // namespace kolumbra
