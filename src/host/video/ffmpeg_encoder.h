#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/files/output_file.h"
#include "host/video/video_format.h"

namespace kolumbra {

// Where a video's frames and sound go, one frame's picture and then its sound at a time.
class VideoOutput {
  public:
    virtual ~VideoOutput() = default;
    virtual void picture(std::span<const std::uint32_t> pixels) = 0;
    virtual void sound(std::span<const std::int16_t> samples) = 0;
};

// The ffmpeg program and the files beside the video are each system's own (video/posix/,
// video/windows/); what is said to it is the same everywhere.

// The ffmpeg program, found on the PATH, or none.
std::optional<std::string> findFfmpeg();

// What to do when there is no ffmpeg program, in a line.
extern const char* const ffmpegMissing;

// A descriptor closed when it goes.
class OwnedDescriptor {
  public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~OwnedDescriptor() { reset(); }
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : descriptor_(other.release()) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept;
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }
    void reset();

  private:
    int descriptor_ = -1;
};

// The ffmpeg program run with `arguments`, fed on its standard input when it `reads`. Each call
// throws std::runtime_error with ffmpeg's own last word when it has failed.
class FfmpegProcess {
  public:
    FfmpegProcess(const std::string& program, const std::vector<std::string>& arguments,
                  bool reads);
    // A run that did not finish is ended unfinished.
    ~FfmpegProcess();
    FfmpegProcess(const FfmpegProcess&) = delete;
    FfmpegProcess& operator=(const FfmpegProcess&) = delete;

    void write(std::span<const char> bytes);
    // Ends the input and waits for the program to finish its work.
    void finish();

  private:
    // Throws what the program that ended so said last, or how it ended.
    [[noreturn]] void failed(int status);
    int wait();

    OwnedDescriptor input_;
    OwnedDescriptor errors_;
    pid_t child_ = -1;
};

// A file of our own beside a name in `folder`, removed when it goes (or by the signal handler
// that removes temporary files).
class ScratchFile {
  public:
    explicit ScratchFile(const std::string& folder);
    const std::string& path() const { return temporary_.path(); }
    void write(std::span<const char> bytes);

  private:
    TemporaryFile temporary_;
};

// A video made by ffmpeg: the pictures encoded as they come, into a scratch file beside the
// video, the sound kept in another until finish() puts them together into the video.
class FfmpegVideo final : public VideoOutput {
  public:
    FfmpegVideo(const std::string& program, VideoKind kind, int width_px, int height_px,
                const std::string& folder);
    void picture(std::span<const std::uint32_t> pixels) override;
    void sound(std::span<const std::int16_t> samples) override;
    // Writes the whole video as `output`.
    void finish(const std::string& output);

  private:
    std::string program_;
    VideoKind kind_;
    ScratchFile pictures_;
    ScratchFile sound_;
    FfmpegProcess encoder_;
};

}  // namespace kolumbra
