#pragma once

#include <png.h>

#include <string>
#include <vector>

namespace kolumbra::testing {

// A PNG file read back as the bytes of `format` (PNG_FORMAT_RGB, PNG_FORMAT_RGBA...), row by row.
struct PngRead {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<unsigned char> bytes;
    std::string error;  // libpng's, when the file could not be read
};

PngRead readPng(const std::string& path, png_uint_32 format);

}  // namespace kolumbra::testing
