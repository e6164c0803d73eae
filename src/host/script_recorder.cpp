#include "host/script_recorder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "host/output_file.h"
#include "host/printable.h"
#include "host/time_of_day_text.h"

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
           "kolumbra --script FILE.\ntime:" +
           timeOfDayText(startOfDay_s) + "\n";
}

}  // namespace

void ScriptRecorder::lockName() {
    // A file swapped at the name between its look and its lock is looked at again.
    constexpr int attempts = 10;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        struct stat status {};
        if (::lstat(path_.c_str(), &status) != 0) {
            return;
        }
        if (!replace_) {
            cannotRecord(path_, "exists; give another name, or add --force to replace it");
        }
        if (S_ISLNK(status.st_mode)) {
            cannotRecord(path_, "is a symbolic link; name the file itself");
        }
        if (!S_ISREG(status.st_mode)) {
            cannotRecord(path_, "is not a regular file; name a file to write the session to");
        }
        // Non-blocking, so that a file swapped for a pipe meanwhile is not waited on.
        const int file = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (file < 0) {
            continue;
        }
        struct stat locked {};
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            ::close(file);
            cannotRecord(path_, "is being recorded into by another session; give another name");
        }
        if (::fstat(file, &locked) == 0 && ::lstat(path_.c_str(), &status) == 0 &&
            locked.st_dev == status.st_dev && locked.st_ino == status.st_ino) {
            if (nameLock_ >= 0) {
                ::close(nameLock_);
            }
            nameLock_ = file;
            replaced_ = FileOwnership{locked.st_mode & 07777U, locked.st_uid, locked.st_gid};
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
    const std::string parent = std::filesystem::path(path).parent_path().string();
    part_.emplace(parent.empty() ? "." : parent);
    if (part_->descriptor() < 0) {
        const int error = part_->error();
        part_.reset();
        cannotRecord(path, "cannot be created (" + printable(std::strerror(error)) +
                               "); give a file in a folder you can write to");
    }
    // Held until the process ends, so that no other session records into the same file.
    if (::flock(part_->descriptor(), LOCK_EX | LOCK_NB) != 0) {
        abandon("cannot be locked (" + printable(std::strerror(errno)) + ")");
    }
    write(header(startOfDay_s), ending(0, "so far"));
    if (failure_ != 0) {
        abandon("cannot be written (" + printable(std::strerror(failure_)) +
                "); give a file on a disk with room");
    }
}

void ScriptRecorder::abandon(const std::string& problem) {
    part_.reset();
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
            takeOwnership(part_->descriptor(), overLocked ? replaced_ : std::nullopt, path_);
        const int error = part_->renameTo(path_, overLocked);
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
        const ssize_t count =
            ::pwrite(part_->descriptor(), text.data() + written, text.size() - written,
                     tailAt_ + static_cast<off_t>(written));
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
    tailAt_ += static_cast<off_t>(lines.size());
    tailLength_ = tail.size() + 1;
}

}  // namespace kolumbra
