/*
 * Runs ffmpeg as a child process and finds it on the PATH. The constructor spawns it with its
 * messages going to a file in memory; write() feeds its input, and finish() closes that input and
 * waits for the end. When a write fails or the run ends badly, the child is reaped first and its
 * last message line becomes the exception's text. child_ is positive only while there is a child
 * still to be waited for.
 */
#include "host/video/ffmpeg_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace kolumbra {

namespace {

// Each pipe holds this much, so that ffmpeg's reading and our writing seldom wait on each other.
constexpr int pipeBytes = 1 << 20;

struct Pipe {
    OwnedDescriptor read;
    OwnedDescriptor write;
};

Pipe makePipe() {
    int ends[2];
    // Close-on-exec keeps the child from inheriting the write end: holding it open itself, ffmpeg
    // would never see its input end. The copy made for its standard input does not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe for ffmpeg: ") +
                                 std::strerror(errno));
    }
    Pipe pipe{OwnedDescriptor(ends[0]), OwnedDescriptor(ends[1])};
    ::fcntl(pipe.write.get(), F_SETPIPE_SZ, pipeBytes);  // a smaller pipe is only slower
    return pipe;
}

// The last line of what a descriptor's file holds, read from its start.
std::string lastLine(int descriptor) {
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
        // The child writes through the same open file and so shares its offset; pread takes a
        // position of its own and needs no rewinding.
        const ssize_t count = ::pread(descriptor, block, sizeof block, at);
        if (count <= 0) {
            break;
        }
        text.append(block, static_cast<std::size_t>(count));
        at += count;
    }
    // Line ends at the very end go first, or the last line would be empty: "a\nb\n" gives "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    const std::size_t start = text.find_last_of("\r\n");
    return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

OwnedDescriptor& OwnedDescriptor::operator=(OwnedDescriptor&& other) noexcept {
    // Without this check, moving a descriptor onto itself would close it.
    if (this != &other) {
        reset();
        descriptor_ = other.release();
    }
    return *this;
}

void OwnedDescriptor::reset() {
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
}

const char* const ffmpegMissing =
    "--video needs FFmpeg's ffmpeg program, which is not on the PATH: install it (on Debian "
    "and Ubuntu: sudo apt install ffmpeg)";

std::optional<std::string> findFfmpeg() {
    const char* const path = std::getenv("PATH");
    std::string_view folders = path == nullptr ? "/usr/bin:/bin" : path;
    while (!folders.empty()) {
        // With no colon left, find() gives npos and the size stands in. "/usr/bin:/bin" gives
        // "/usr/bin" with colon = 9, then "/bin" with colon = 4, after which folders is empty and
        // the loop ends.
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::filesystem::path folder(folders.substr(0, colon));
        folders.remove_prefix(std::min(colon + 1, folders.size()));
        // An empty entry between colons means the current folder.
        const std::string program = ((folder.empty() ? "." : folder) / "ffmpeg").string();
        if (::access(program.c_str(), X_OK) == 0) {
            return program;
        }
    }
    return std::nullopt;
}

FfmpegProcess::FfmpegProcess(const std::string& program, const std::vector<std::string>& arguments,
                             bool reads) {
    // ffmpeg's end of a pipe closing early is a failed write, which says what ffmpeg said.
    std::signal(SIGPIPE, SIG_IGN);
    // The read end in here closes when the constructor returns, leaving ffmpeg the only reader.
    // That is what makes a write fail once ffmpeg is gone, rather than block on a full pipe.
    Pipe input;
    if (reads) {
        input = makePipe();
    }
    // A file takes messages without anyone reading along; a pipe nobody reads would fill up and
    // stall ffmpeg.
    errors_ = OwnedDescriptor(::memfd_create("kolumbra-ffmpeg-errors", MFD_CLOEXEC));
    if (errors_.get() < 0) {
        throw std::runtime_error(std::string("cannot keep ffmpeg's messages: ") +
                                 std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (reads) {
        posix_spawn_file_actions_adddup2(&actions, input.read.get(), 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors_.get(), 2);
    // The program ignores a broken pipe, which it sees as a failed write; ffmpeg need not.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored in a spawned program unless it is reset here.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The error comes back as the result, not in errno.
    const int error =
        ::posix_spawn(&child_, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        child_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    input_ = std::move(input.write);
}

FfmpegProcess::~FfmpegProcess() {
    // The check matters beyond saving work: kill() with -1 would signal every process this one may
    // signal.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        wait();
    }
}

int FfmpegProcess::wait() {
    int status = 0;
    // A signal handler running meanwhile interrupts the wait, which is then taken up again.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the process number may be given to another process, so the destructor must not
    // find it here.
    child_ = -1;
    return status;
}

// Called only after wait(), when ffmpeg has written all it will.
void FfmpegProcess::failed(int status) {
    std::string said = lastLine(errors_.get());
    if (said.empty()) {
        // A waitpid() without options reports only children that have ended, so one that did not
        // exit was ended by a signal.
        said = WIFEXITED(status) ? "it ended with status " + std::to_string(WEXITSTATUS(status))
                                 : "it was ended by signal " + std::to_string(WTERMSIG(status));
    }
    throw std::runtime_error("ffmpeg: " + said);
}

void FfmpegProcess::write(std::span<const char> bytes) {
    if (writeAll(input_.get(), {bytes.data(), bytes.size()})) {
        // Closed before the wait, so that an ffmpeg still running sees the end of its input and
        // can end too.
        input_.reset();
        failed(wait());
    }
}

void FfmpegProcess::finish() {
    // The end of input tells ffmpeg that the stream is complete; waiting with it open would leave
    // both sides waiting. For a run that reads nothing this does nothing.
    input_.reset();
    const int status = wait();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failed(status);
    }
}

ScratchFile::ScratchFile(const std::string& folder) : temporary_(folder) {
    // A failed creation shows as a negative descriptor, with the reason kept in error().
    if (temporary_.descriptor() < 0) {
        throw std::runtime_error(std::string("cannot make a file beside it: ") +
                                 std::strerror(temporary_.error()));
    }
}

void ScratchFile::write(std::span<const char> bytes) {
    if (const std::optional<int> error =
            writeAll(temporary_.descriptor(), {bytes.data(), bytes.size()})) {
        throw std::runtime_error(std::strerror(*error));
    }
}

}  // namespace kolumbra
