#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolumbra {

// A file written in pieces under a name of its own beside `path`, renamed over `path` by
// commit() once all of it is written, so that a failure leaves whatever stood at the name as
// it was and a reader never sees half a file; one never committed is removed. A symbolic link
// at the name is followed: the file it points to is replaced and the link stays. A file that is
// replaced keeps its permissions; a hard link's other names keep the old contents. Each step
// throws std::runtime_error with a one-line message, prefixed "kolumbra: ", naming the path and
// the cause.
class ReplacingFile {
  public:
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(std::string_view bytes);
    void commit();
    // The name the file is written under until commit(), for a writer of its own (a program
    // that opens the file by name).
    const std::string& partPath() const { return part_; }

  private:
    [[noreturn]] void fail(int error);

    std::string path_;
    std::string target_;
    std::string part_;
    int file_ = -1;
    std::optional<unsigned> mode_;  // of the file it replaces
};

// Writes `bytes` as the file at `path` through a ReplacingFile.
void writeFileReplacing(const std::string& path, std::string_view bytes);

// A new file of our own in `folder`, to be renamed over a name there once complete (its name
// is short whatever the length of that name's). `descriptor` is -1 when none could be made,
// and `error` then says why.
struct PartFile {
    int descriptor = -1;
    int error = 0;
    std::string path;
};
PartFile createPartFile(const std::string& folder);

// Why writeFileReplacing could not write there, or nothing: said before a run rather than after
// it. Only a regular file that may be written is replaced, in a folder that may be written.
std::optional<std::string> whyUnwritable(const std::string& path);

// Whether two paths name one file: the same device and inode where the file exists, the same
// path with its folders' links resolved where it does not.
bool sameFile(const std::string& first, const std::string& second);

}  // namespace kolumbra
