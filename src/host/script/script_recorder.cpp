#include "host/script/script_recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "host/files/output_file.h"
#include "host/system/os.h"
#include "host/system/printable.h"

namespace kolumbra {

namespace {

// The last line is padded to this width, so that it can be rewritten in place at any length.
constexpr std::size_t tailWidth = 48;

[[noreturn]] void cannotRecord(const std::string& path, const std::string& problem) {
    throw std::runtime_error("kolumbra: --record: " + printablePath(path) + " " + problem);
}

std::string header(double startOfDay_s) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d at %H:%M:%S", &local);
    return std::string("# A Kolumbra session, recorded in the window on ") + date +
           ".\n# Replay it with kolumbra --headless --script FILE, or in the window with "
           "kolumbra --script FILE.\n" +
           timeLine(startOfDay_s);
}

}  // namespace

void ScriptRecorder::lockName() {
    // A file swapped at the name between its look and its lock is looked at again.
    constexpr int attempts = 10;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path_, error);
        if (error || status.type() == std::filesystem::file_type::not_found) {
            return;
        }
        if (!replace_) {
            cannotRecord(path_, "exists; give another name, or add --force to replace it");
        }
        if (std::filesystem::is_symlink(status)) {
            cannotRecord(path_, "is a symbolic link; name the file itself");
        }
        if (!std::filesystem::is_regular_file(status)) {
            cannotRecord(path_, "is not a regular file; name a file to write the session to");
        }
        const int file = os::openLocked(path_);
        if (file < 0 && errno == EWOULDBLOCK) {
            cannotRecord(path_, "is being recorded into by another session; give another name");
        }
        if (file < 0) {
            continue;
        }
        const std::optional<os::FileIdentity> locked = os::fileIdentity(file);
        if (locked && locked == os::fileIdentity(path_) &&
            !std::filesystem::is_symlink(std::filesystem::symlink_status(path_, error))) {
            if (nameLock_ >= 0) {
                ::close(nameLock_);
            }
            nameLock_ = file;
            replaced_ = os::ownership(file);
            return;
        }
        ::close(file);
    }
    cannotRecord(path_, "keeps being replaced; give another name");
}

ScriptRecorder::ScriptRecorder(const std::string& path, bool replace, double startOfDay_s)
    : path_(path), replace_(replace) {
    if (const std::optional<std::string> why = whyNameUnusable(path)) {
        cannotRecord(path, "cannot be created (" + *why + "); give a shorter name");
    }
    lockName();
    temporary_.emplace(folderOf(path));
    if (temporary_->descriptor() < 0) {
        const int error = temporary_->error();
        temporary_.reset();
        cannotRecord(path, "cannot be created (" + printable(std::strerror(error)) +
                               "); give a file in a folder you can write to");
    }
    // The temporary file's lock, held until the process ends, so that no other session records into
    // the same file.
    if (temporary_->lockError() != 0) {
        abandon("cannot be locked (" + printable(std::strerror(temporary_->lockError())) + ")");
    }
    write(header(startOfDay_s), ending(0, "so far"));
    if (failure_ != 0) {
        abandon("cannot be written (" + printable(std::strerror(failure_)) +
                "); give a file on a disk with room");
    }
}

void ScriptRecorder::abandon(const std::string& problem) {
    temporary_.reset();
    cannotRecord(path_, problem);
}

ScriptRecorder::~ScriptRecorder() {
    if (nameLock_ >= 0) {
        ::close(nameLock_);
    }
}

void ScriptRecorder::begin() {
    // The name is taken only over the file locked at the start, or over none: one that came
    // meanwhile is another session's, or is locked now and replaced as --force asks.
    constexpr int attempts = 10;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const bool overLocked = nameLock_ >= 0;
        const std::optional<std::string> note =
            takeOwnership(temporary_->descriptor(), overLocked ? replaced_ : std::nullopt, path_);
        const int error = temporary_->renameTo(path_, overLocked);
        if (error == 0) {
            if (note) {
                std::cerr << *note << '\n';
            }
            return;
        }
        if (error != EEXIST) {
            cannotRecord(path_, "cannot be created (" + printable(std::strerror(error)) +
                                    "); give a file in a folder you can write to");
        }
        lockName();
    }
    cannotRecord(path_, "keeps being replaced; give another name");
}

std::string ScriptRecorder::ending(double afterLastKey_s, const char* why) {
    return "after:" + secondsText(afterLastKey_s) + " # " + why;
}

void ScriptRecorder::key(const ScriptToken& timing, const KeyEvent& key) {
    write(keyLine(timing, key), ending(0, "so far"));
}

// One write, so that a kill leaves either the old last line or all of the new text. What it
// writes is at least as long as the last line, so nothing of that is left behind.
void ScriptRecorder::write(const std::string& lines, std::string tail) {
    if (failure_ != 0) {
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
        const std::int64_t count =
            os::writeAt(temporary_->descriptor(), std::string_view(text).substr(written),
                        tailAt_ + static_cast<std::int64_t>(written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            failure_ = count < 0 ? errno : ENOSPC;
            if (tailAt_ > 0) {
                std::cerr << "kolumbra: cannot write the recording " << printablePath(path_) << " ("
                          << printable(std::strerror(failure_))
                          << "); the game goes on without it\n";
            }
            return;
        }
        written += static_cast<std::size_t>(count);
    }
    tailAt_ += static_cast<std::int64_t>(lines.size());
    tailLength_ = tail.size() + 1;
}

}  // namespace kolumbra
