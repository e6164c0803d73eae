/*
 * Converts a frame's pixels to packed RGB bytes and has libpng's simplified API write them to a
 * file it opens itself. A wrong frame size or a failed open throws directly, before anything is
 * written; later failures go through fail, which removes the partial file first.
 */
#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/printable.h"

namespace kolumbra {

namespace {

// Covers the early exits. It drops fclose's result, so the normal path releases the file and
// closes it by hand to see a late write error.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void fail(const std::string& path, const std::string& cause) {
    std::remove(path.c_str());
    throw std::runtime_error("cannot write " + printable(path) + ": " + cause);
}

}  // namespace

void writePng(const std::string& path, const Frame& frame) {
    if (frame.rgb.size() != static_cast<std::size_t>(Frame::width) * Frame::height) {
        throw std::runtime_error("cannot write " + printable(path) +
                                 ": the frame is not 640 x 350 pixels");
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(frame.rgb.size() * 3);
    for (const std::uint32_t pixel : frame.rgb) {
        // Each cast keeps the low eight bits: 0x00AA5500 gives AA, 55, 00, and the top byte is
        // ignored.
        bytes.push_back(static_cast<unsigned char>(pixel >> 16U));
        bytes.push_back(static_cast<unsigned char>(pixel >> 8U));
        bytes.push_back(static_cast<unsigned char>(pixel));
    }

    // Opening the file ourselves gives the system's reason when that fails.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + printable(path) + ": " + std::strerror(errno));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Frame::width;
    image.height = Frame::height;
    image.format = PNG_FORMAT_RGB;
    const bool encoded =
        png_image_write_to_stdio(&image, file.get(), 0, bytes.data(), 0, nullptr) != 0;
    const std::string message = image.message;
    png_image_free(&image);
    if (!encoded) {
        file.reset();
        fail(path, message);
    }
    const bool flushed = std::fflush(file.get()) == 0;
    // Saved because fclose may overwrite errno. The close comes first in the condition so that it
    // runs even after a failed flush.
    const int flushError = errno;
    if (std::fclose(file.release()) != 0 || !flushed) {
        fail(path, std::strerror(flushed ? errno : flushError));
    }
}

}  // namespace kolumbra
