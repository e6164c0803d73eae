/*
 * Makes a video in two runs of ffmpeg: the first encodes pictures as they come into a scratch
 * file, the second, in finish(), joins that file with the stored sound.
 */
#include "host/video/ffmpeg_encoder.h"

namespace kolumbra {

// encoder_ is the last member: it needs the path of pictures_, and is destroyed first, before the
// scratch files go.
FfmpegVideo::FfmpegVideo(const std::string& program, VideoKind kind, int width_px, int height_px,
                         const std::string& folder)
    : program_(program),
      kind_(kind),
      pictures_(folder),
      sound_(folder),
      encoder_(program, ffmpegPictureArguments(kind, width_px, height_px, pictures_.path()), true) {
}

void FfmpegVideo::picture(std::span<const std::uint32_t> pixels) {
    encoder_.write({reinterpret_cast<const char*>(pixels.data()), pixels.size_bytes()});
}

void FfmpegVideo::sound(std::span<const std::int16_t> samples) {
    sound_.write({reinterpret_cast<const char*>(samples.data()), samples.size_bytes()});
}

void FfmpegVideo::finish(const std::string& output) {
    // The pictures' file is complete only once this run has ended.
    encoder_.finish();
    FfmpegProcess(program_, ffmpegMuxArguments(kind_, pictures_.path(), sound_.path(), output),
                  false)
        .finish();
}

}  // namespace kolumbra
