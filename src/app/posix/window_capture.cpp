/*
 * Captures a stretch of the window's session as a video by letting a second, headless run of this
 * program play the session again. While a capture is on, only its start time and file name are
 * kept; no pictures are gathered. stop hands the child the session's script through a file in
 * memory and, with --video-from, has it leave out what came before the start. The child works
 * beside the window, and toggle clears away finished ones when it is next called.
 */
#include "app/window_capture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "host/files/output_file.h"
#include "host/script/time_of_day_text.h"
#include "host/system/printable.h"
#include "host/video/ffmpeg_encoder.h"

extern char** environ;

namespace kolumbra {

namespace {

// A name of its own in the current folder, by the time of day.
std::string captureName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path =
        std::filesystem::absolute("kolumbra-" + std::string(stamp) + ".mp4");
    // A name that is taken gets a number, from -2 upwards, so two captures started in the same
    // second do not share one.
    for (int copy = 2; std::filesystem::exists(path); ++copy) {
        path = std::filesystem::absolute("kolumbra-" + std::string(stamp) + "-" +
                                         std::to_string(copy) + ".mp4");
    }
    return path.string();
}

// The script on a descriptor of its own, for the render to read as /proc/self/fd/3; none, errno
// saying why, when it cannot be made.
OwnedDescriptor scriptFile(const std::string& text) {
    // Close-on-exec keeps this descriptor itself out of the child, which gets a copy as number 3
    // in stop.
    OwnedDescriptor file(::memfd_create("kolumbra-capture.script", MFD_CLOEXEC));
    if (file.get() >= 0) {
        if (const std::optional<int> error = writeAll(file.get(), text)) {
            errno = *error;
            return OwnedDescriptor();
        }
    }
    return file;
}

}  // namespace

WindowCapture::WindowCapture(PacedHost& session, const SessionScript& script,
                             std::function<void(const std::string& note)> note)
    : session_(session), script_(script), note_(std::move(note)) {}

void WindowCapture::toggle() {
    // waitpid answers 0 for a child still running, which stays in the list. Finished ones are
    // reaped by the call and dropped; without it they would remain as zombies while the window is
    // open.
    std::erase_if(renders_, [](pid_t render) { return ::waitpid(render, nullptr, WNOHANG) != 0; });
    if (from_s_) {
        stop();
    } else {
        start();
    }
}

void WindowCapture::start() {
    if (!findFfmpeg()) {
        std::cerr << "kolumbra: no capture: " << ffmpegMissing << '\n';
        return;
    }
    // from_s_ being set is what marks a capture as on, so a start given up for want of ffmpeg
    // leaves it empty and the next toggle tries again.
    from_s_ = session_.wallClockNow();
    path_ = captureName();
    note_("capturing into " + std::filesystem::path(path_).filename().string());
    std::cerr << "kolumbra: capturing the session into " << printable(path_) << "; Alt+F12 stops\n";
}

void WindowCapture::stop() {
    // Needs a capture that is on, as toggle makes sure. Emptying from_s_ first means that the next
    // toggle starts afresh even if the child cannot be started.
    const double from_s = *std::exchange(from_s_, std::nullopt);
    note_("");
    // The session's keys, then time passing without one until the moment of the stop.
    const double to_s = std::max(session_.wallClockNow(), from_s + 1.0 / 60);
    const OwnedDescriptor script = scriptFile(script_.text() + "wait:" + secondsText(to_s) + "\n");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words{self,
                                   "--headless",
                                   "--script",
                                   "/proc/self/fd/3",
                                   "--max-seconds",
                                   secondsText(to_s),
                                   "--video-from",
                                   secondsText(from_s),
                                   "--video",
                                   path_};
    // These pointers lead into the strings of words, which must not change or go away before
    // posix_spawn has returned. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The number 3 must match the /proc/self/fd/3 among the child's arguments.
    posix_spawn_file_actions_adddup2(&actions, script.get(), 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // A group of its own, so that a Ctrl+C that ends the window leaves the capture to finish.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t render = -1;
    // posix_spawn returns its error number and does not report it through errno.
    const int error = script.get() < 0 ? errno
                                       : ::posix_spawn(&render, self.c_str(), &actions, &attributes,
                                                       argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        std::cerr << "kolumbra: the capture cannot be written: " << std::strerror(error) << '\n';
        return;
    }
    renders_.push_back(render);
    std::cerr << "kolumbra: the capture is being written to " << printable(path_) << '\n';
}

}  // namespace kolumbra
