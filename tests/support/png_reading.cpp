/*
 * Reads a PNG through libpng's simplified API, reporting failure in the result's error text.
 */
#include "support/png_reading.h"

namespace kolumbra::testing {

PngRead readPng(const std::string& path, png_uint_32 format) {
    PngRead read;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        read.error = image.message;
        return read;
    }
    // Set between the two calls, because PNG_IMAGE_SIZE and the finishing read both depend on it.
    image.format = format;
    read.width = image.width;
    read.height = image.height;
    read.bytes.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, read.bytes.data(), 0, nullptr) == 0) {
        read.error = image.message;
        read.bytes.clear();
    }
    return read;
}

}  // namespace kolumbra::testing
