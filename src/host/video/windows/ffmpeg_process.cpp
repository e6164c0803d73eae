#include <stdexcept>

#include "host/video/ffmpeg_encoder.h"

// The Windows build renders no video yet: it finds no ffmpeg, and --video says so before a run.
namespace kolumbra {

namespace {

[[noreturn]] void unavailable() {
    throw std::runtime_error(ffmpegMissing);
}

}  // namespace

const char* const ffmpegMissing =
    "--video is not in the Windows build yet: render the recording with the Linux build";

std::optional<std::string> findFfmpeg() {
    return std::nullopt;
}

OwnedDescriptor& OwnedDescriptor::operator=(OwnedDescriptor&& other) noexcept {
    descriptor_ = other.release();
    return *this;
}

void OwnedDescriptor::reset() {
    descriptor_ = -1;
}

FfmpegProcess::FfmpegProcess(const std::string&, const std::vector<std::string>&, bool) {
    unavailable();
}

FfmpegProcess::~FfmpegProcess() = default;

void FfmpegProcess::write(std::span<const char>) {
    unavailable();
}

void FfmpegProcess::finish() {
    unavailable();
}

ScratchFile::ScratchFile(const std::string& folder) : temporary_(folder) {
    unavailable();
}

void ScratchFile::write(std::span<const char>) {
    unavailable();
}

}  // namespace kolumbra
