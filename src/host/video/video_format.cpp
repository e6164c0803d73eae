#include "host/video/video_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <utility>

namespace kolumbra {

namespace {

// 0x00RRGGBB words, little-endian, are the bytes B, G, R and an unused one.
static_assert(std::endian::native == std::endian::little);

bool endsWith(std::string_view path, std::string_view suffix) {
    return path.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<long>(suffix.size()),
                      [](char wanted, char given) {
                          return wanted == std::tolower(static_cast<unsigned char>(given));
                      });
}

// What both passes start with: ffmpeg says nothing but its errors, and reads no keys.
std::vector<std::string> quietFfmpeg() {
    return {"-hide_banner", "-nostdin", "-nostats", "-loglevel", "error"};
}

}  // namespace

std::optional<VideoKind> videoKindOf(std::string_view path) {
    constexpr std::array<std::pair<std::string_view, VideoKind>, 4> kinds{{
        {".mp4", VideoKind::mp4},
        {".webm", VideoKind::webm},
        {".mkv", VideoKind::mkv},
        {".webp", VideoKind::webp},
    }};
    for (const auto& [suffix, kind] : kinds) {
        if (endsWith(path, suffix)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ffmpegPictureArguments(VideoKind kind, int width_px, int height_px,
                                                const std::string& pictures) {
    std::vector<std::string> arguments = quietFfmpeg();
    arguments.insert(arguments.end(),
                     {"-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size",
                      std::to_string(width_px) + "x" + std::to_string(height_px), "-framerate",
                      std::to_string(videoFrameRate), "-i", "pipe:0"});
    const std::vector<std::string> codec = [&]() -> std::vector<std::string> {
        switch (kind) {
            case VideoKind::mp4:
                // Most phones play H.264 only in 4:2:0; the picture's few colours and its still
                // stretches keep it small at a quality that shows each pixel.
                return {"-c:v",      "libx264", "-preset", "veryfast", "-tune",
                        "animation", "-crf",    "18",      "-pix_fmt", "yuv420p"};
            case VideoKind::webm:
                // VP9 at its fastest setting still renders far faster than real time.
                return {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used",
                        "8",    "-row-mt",    "1",         "-crf",     "24",
                        "-b:v", "0",          "-pix_fmt",  "yuv420p"};
            case VideoKind::mkv:
            case VideoKind::webp:
                // Lossless: every pixel as rendered (an animated picture is made of them).
                return {"-c:v", "ffv1", "-level", "3", "-slices", "16"};
        }
        return {};
    }();
    arguments.insert(arguments.end(), codec.begin(), codec.end());
    arguments.insert(arguments.end(),
                     {"-threads", "8", "-f", "matroska", "-y", "file:" + pictures});
    return arguments;
}

std::vector<std::string> ffmpegMuxArguments(VideoKind kind, const std::string& pictures,
                                            const std::string& sound, const std::string& output) {
    std::vector<std::string> arguments = quietFfmpeg();
    arguments.insert(arguments.end(), {"-i", "file:" + pictures});
    const std::vector<std::string> sounded{
        "-f",   "s16le", "-ar",  std::to_string(videoSampleRate_hz),
        "-ac",  "1",     "-i",   "file:" + sound,
        "-map", "0:v",   "-map", "1:a",
        "-c:v", "copy"};
    const std::vector<std::string> codecs = [&]() -> std::vector<std::string> {
        switch (kind) {
            case VideoKind::mp4:
                return {"-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart", "-f", "mp4"};
            case VideoKind::webm:
                // Opus takes 48 kHz.
                return {"-c:a", "libopus", "-b:a", "96k", "-ar", "48000", "-f", "webm"};
            case VideoKind::mkv:
                return {"-c:a", "flac", "-f", "matroska"};
            case VideoKind::webp:
                // Without sound, at a third of the frames, which the game's slow pace keeps
                // smooth, and losslessly, which the picture's few colours keep small.
                return {
                    "-vf", "fps=20", "-c:v", "libwebp_anim", "-lossless", "1", "-compression_level",
                    "6",   "-loop",  "0",    "-f",           "webp"};
        }
        return {};
    }();
    if (kind != VideoKind::webp) {
        arguments.insert(arguments.end(), sounded.begin(), sounded.end());
    }
    arguments.insert(arguments.end(), codecs.begin(), codecs.end());
    arguments.insert(arguments.end(), {"-y", "file:" + output});
    return arguments;
}

}  // namespace kolumbra
