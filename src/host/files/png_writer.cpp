/*
 * Flattens pixels held as 0xAARRGGBB words into channel bytes, has libpng encode them in memory,
 * and passes the finished PNG to writeFileReplacing. Both public overloads check that the pixel
 * count fits the dimensions before encode reads the buffer, since libpng trusts the width and
 * height it is given. The file is touched only after encoding has succeeded, so an encoding error
 * leaves what stood at the path alone.
 */
#include "host/files/png_writer.h"

#include <png.h>

#include <stdexcept>
#include <vector>

#include "host/files/output_file.h"
#include "host/system/printable.h"

namespace kolumbra {

namespace {

// Encodes the bytes, three or four to a pixel as `format` says, into the file.
bool encode(const std::string& path, int width, int height, png_uint_32 format,
            const std::vector<unsigned char>& bytes, OverExisting over) {
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The first call finds the size, the second encodes.
    png_alloc_size_t size = 0;
    std::vector<unsigned char> encoded;
    // A null buffer makes libpng store the needed length in `size`. The row stride of 0 means rows
    // packed without padding, which is how channels() lays them out.
    bool fine = png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr) != 0;
    if (fine) {
        encoded.resize(size);
        fine = png_image_write_to_memory(&image, encoded.data(), &size, 0, bytes.data(), 0,
                                         nullptr) != 0;
    }
    const std::string message = image.message;
    png_image_free(&image);
    if (!fine) {
        throw std::runtime_error("kolumbra: cannot write " + printablePath(path) + ": " + message);
    }
    // The second call sets `size` to the bytes it really wrote, so no unused tail reaches the
    // file.
    encoded.resize(size);
    return writeFileReplacing(path, {reinterpret_cast<const char*>(encoded.data()), encoded.size()},
                              over);
}

// The channels of 0xAARRGGBB pixels, red first; alpha too if asked.
std::vector<unsigned char> channels(const std::vector<std::uint32_t>& pixels, bool alpha) {
    std::vector<unsigned char> bytes;
    bytes.reserve(pixels.size() * (alpha ? 4 : 3));
    for (const std::uint32_t pixel : pixels) {
        // Each cast keeps the low eight bits: 0x80FF4020 gives FF, 40, 20, then 80 when alpha is
        // asked for.
        bytes.push_back(static_cast<unsigned char>(pixel >> 16U));
        bytes.push_back(static_cast<unsigned char>(pixel >> 8U));
        bytes.push_back(static_cast<unsigned char>(pixel));
        if (alpha) {
            bytes.push_back(static_cast<unsigned char>(pixel >> 24U));
        }
    }
    return bytes;
}

}  // namespace

bool writePng(const std::string& path, const Frame& frame, OverExisting over) {
    if (frame.rgb.size() != static_cast<std::size_t>(Frame::width) * Frame::height) {
        throw std::runtime_error("kolumbra: cannot write " + printablePath(path) +
                                 ": the frame is not 640 x 350 pixels");
    }
    return encode(path, Frame::width, Frame::height, PNG_FORMAT_RGB, channels(frame.rgb, false),
                  over);
}

bool writePng(const std::string& path, const Picture& picture, OverExisting over) {
    // The signs are tested first because the product is unsigned: -1 by -1 would wrap round to 1
    // and match a single pixel.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        throw std::runtime_error("kolumbra: cannot write " + printablePath(path) +
                                 ": the picture's size does not match its pixels");
    }
    return encode(path, picture.width, picture.height, PNG_FORMAT_RGBA,
                  channels(picture.argb, true), over);
}

}  // namespace kolumbra
