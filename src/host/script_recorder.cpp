#include "host/script_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include "host/printable.h"
#include "host/time_of_day_text.h"

namespace kolumbra {

namespace {

// The last line is padded to this width, so that it can be rewritten in place at any length.
constexpr std::size_t tailWidth = 48;

[[noreturn]] void cannotRecord(const std::string& path, const std::string& problem) {
    throw std::runtime_error("kolumbra: --record: " + printable(path) + " " + problem);
}

std::string header(double startOfDay_s) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d at %H:%M:%S", &local);
    return std::string("# A Kolumbra session, recorded in the window on ") + date +
           ".\n# Replay it with kolumbra --headless --script FILE, or in the window with "
           "kolumbra --script FILE.\ntime:" +
           timeOfDayText(startOfDay_s) + "\n";
}

}  // namespace

ScriptRecorder::ScriptRecorder(const std::string& path, bool replace, double startOfDay_s)
    : path_(path) {
    // Non-blocking, so that naming a pipe fails below instead of waiting for a reader.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                      (replace ? O_TRUNC | O_NOFOLLOW : O_EXCL);
    file_ = ::open(path.c_str(), flags, 0644);
    if (file_ < 0) {
        const int error = errno;
        if (error == EEXIST) {
            cannotRecord(path, "exists; give another name, or add --force to replace it");
        }
        if (error == ELOOP) {
            cannotRecord(path, "is a symbolic link; name the file itself");
        }
        cannotRecord(path, "cannot be created (" + printable(std::strerror(error)) +
                               "); give a file in a folder you can write to");
    }
    struct stat status {};
    if (::fstat(file_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file_);
        cannotRecord(path, "is not a regular file; name a file to write the session to");
    }
    write(header(startOfDay_s), ending(0, "so far"));
    if (failed_) {
        ::close(file_);
        cannotRecord(path, "cannot be written; give a file on a disk with room");
    }
}

ScriptRecorder::~ScriptRecorder() {
    if (file_ >= 0) {
        ::close(file_);
    }
}

void ScriptRecorder::discard() {
    ::close(file_);
    file_ = -1;
    failed_ = true;
    ::unlink(path_.c_str());
}

std::string ScriptRecorder::ending(double afterLastKey_s, const char* why) {
    return "after:" + secondsText(afterLastKey_s) + " # " + why;
}

void ScriptRecorder::key(const ScriptToken& timing, const KeyEvent& key) {
    std::string line;
    if (timing.kind == ScriptToken::Kind::after) {
        line = "after:" + secondsText(timing.seconds) + " ";
    } else if (timing.seconds > 0) {
        line = "wait:" + secondsText(timing.seconds) + " ";
    }
    write(line + keyToken(key) + "\n", ending(0, "so far"));
}

// One write, so that a kill leaves either the old last line or all of the new text. What it
// writes is at least as long as the last line, so nothing of that is left behind.
void ScriptRecorder::write(const std::string& lines, std::string tail) {
    if (failed_) {
        return;
    }
    const std::size_t width =
        std::max(tailWidth, tailLength_ - std::min(tailLength_, lines.size()));
    if (tail.size() + 1 < width) {
        // Before the comment, so that the line ends with it.
        const std::size_t comment = tail.find('#');
        tail.insert(comment == std::string::npos ? tail.size() : comment, width - 1 - tail.size(),
                    ' ');
    }
    const std::string text = lines + tail + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::pwrite(file_, text.data() + written, text.size() - written,
                                       tailAt_ + static_cast<off_t>(written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            failed_ = true;
            if (tailAt_ > 0) {
                std::cerr << "kolumbra: cannot write the recording " << printable(path_) << " ("
                          << printable(std::strerror(errno)) << "); the game goes on without it\n";
            }
            return;
        }
        written += static_cast<std::size_t>(count);
    }
    tailAt_ += static_cast<off_t>(lines.size());
    tailLength_ = tail.size() + 1;
}

}  // namespace kolumbra
