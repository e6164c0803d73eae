#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/files/temporary_files.h"
#include "host/system/os.h"

namespace kolumbra {

// Whether a file written may take the place of one that stands at its name.
enum class OverExisting : std::uint8_t { replace, refuse };

// A file written in pieces under a name of its own beside `path` (a TemporaryFile), renamed over
// `path` by commit() once all of it is written, so that a failure leaves whatever stood at the
// name as it was and a reader never sees half a file; one never committed is removed. A symbolic
// link at the name is followed where the system would follow it (not another user's in a shared
// sticky folder): the file it points to is replaced and the link stays. A file that is replaced
// keeps its mode, and its owner and group where this user may give them (a line on stderr says
// when the owner could not be kept); a hard link's other names keep the old contents. Each step
// throws std::runtime_error with a one-line message, prefixed "kolumbra: ", naming the path and
// the cause.
class ReplacingFile {
  public:
    explicit ReplacingFile(const std::string& path, OverExisting over = OverExisting::replace);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(std::string_view bytes);
    // Gives the file its name. False, the file left out, when a file stands at the name and
    // `over` refuses to replace it.
    bool commit();
    // The name the file is written under until commit(), for a writer of its own (a program
    // that opens the file by name).
    const std::string& partPath() const { return temporary_->path(); }

  private:
    [[noreturn]] void fail(int error);

    std::string path_;
    std::string target_;
    OverExisting over_;
    std::optional<TemporaryFile> temporary_;
};

// The folder of the file at `path`: "." for a name without one.
std::string folderOf(const std::string& path);

// Writes all of `bytes` to an open file: nothing, or the errno of the write that failed (ENOSPC
// for one that wrote nothing).
std::optional<int> writeAll(int file, std::string_view bytes);

// Writes `bytes` as the file at `path` through a ReplacingFile; false when `over` refuses a file
// that stands there.
bool writeFileReplacing(const std::string& path, std::string_view bytes,
                        OverExisting over = OverExisting::replace);

// Why writeFileReplacing could not write there, or nothing: said before a run rather than after
// it. Only a regular file that may be written is replaced (none with `refuse`), in a folder that
// may be written, under names the system takes.
std::optional<std::string> whyUnwritable(const std::string& path,
                                         OverExisting over = OverExisting::replace);

// Why a file could not be made at `path` for its name's sake (too long, or its temporary file's
// path too long), or nothing.
std::optional<std::string> whyNameUnusable(const std::string& path);

// os::inheritOwnership, a failure thrown as the other steps' are. Returns the line to say when the
// owner could not be kept, about `path`.
std::optional<std::string> takeOwnership(int descriptor,
                                         const std::optional<os::FileOwnership>& old,
                                         const std::string& path);

// Whether two paths name one file: the same identity where the file exists, the same
// path with its folders' links resolved where it does not.
bool sameFile(const std::string& first, const std::string& second);

}  // namespace kolumbra
