#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolumbra {

// A video holds 60 frames a second and the speaker's sound at the rate --wav writes it, so that
// each frame's time holds a whole number of samples.
inline constexpr int videoFrameRate = 60;
inline constexpr int videoSampleRate_hz = 44100;
inline constexpr int videoSamplesPerFrame = videoSampleRate_hz / videoFrameRate;
static_assert(videoSamplesPerFrame * videoFrameRate == videoSampleRate_hz);

// What a video file's name asks for: .mp4 (H.264 and AAC, which every phone and site plays),
// .webm (VP9 and Opus), .mkv (FFV1 and FLAC: lossless, for exact comparisons) or .webp (an
// animated picture without sound, that a repository's page shows inline).
enum class VideoKind : unsigned char { mp4, webm, mkv, webp };

// The kind a file's name asks for, by its suffix (in any case), or none.
std::optional<VideoKind> videoKindOf(std::string_view path);

// What the video's suffix must be, for a message.
inline constexpr std::string_view videoSuffixes = ".mp4, .webm, .mkv or .webp";

// The ffmpeg program's arguments after its name, for the two passes that make a video. The first
// encodes the picture: frames of width_px x height_px 0x00RRGGBB words, in the machine's order,
// one after another on its standard input, into `pictures`. The second puts those pictures and
// the sound (16-bit mono samples in the file `sound`) together into `output`: the sound comes
// after the run, so that no pass waits for what the other has not yet written.
std::vector<std::string> ffmpegPictureArguments(VideoKind kind, int width_px, int height_px,
                                                const std::string& pictures);
std::vector<std::string> ffmpegMuxArguments(VideoKind kind, const std::string& pictures,
                                            const std::string& sound, const std::string& output);

}  // namespace kolumbra
