// Scales a picture of the game's page (640 x 350) to the 4:3 the window shows it at (640 x 480),
// each pixel scaled as the window's sharp scaler does: the software centre's screenshots.
//   picture_4x3 IN.png OUT.png
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <span>
#include <vector>

#include "host/files/png_writer.h"
#include "host/sdl/sharp_scaler.h"
#include "platform/host.h"
#include "support/png_reading.h"

// Exit codes tell failures apart: 2 for a wrong argument count, 1 for an input that cannot be used
// or an output that cannot be written. The output is not touched until the input has been read,
// checked and scaled.
int main(int argc, char** argv) {
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    if (arguments.size() != 3) {
        std::cerr << "usage: picture_4x3 IN.png OUT.png\n";
        return 2;
    }
    const kolumbra::testing::PngRead read =
        kolumbra::testing::readPng(arguments[1], PNG_FORMAT_RGB);
    using kolumbra::Frame;
    // The size must match exactly, because the scaling below describes the source by Frame's
    // constants and not by the size read.
    if (!read.error.empty() || read.width != Frame::width || read.height != Frame::height) {
        std::cerr << "picture_4x3: " << arguments[1] << " is no readable " << Frame::width << " x "
                  << Frame::height << " PNG " << read.error << '\n';
        return 1;
    }
    std::vector<std::uint32_t> page(read.bytes.size() / 3);
    for (std::size_t k = 0; k < page.size(); ++k) {
        // Packs three bytes, red first, into 0x00RRGGBB: 0x12, 0x34, 0x56 become 0x123456. The top
        // byte stays zero here.
        page[k] = std::uint32_t{read.bytes[3 * k]} << 16U |
                  std::uint32_t{read.bytes[3 * k + 1]} << 8U | read.bytes[3 * k + 2];
    }
    constexpr int width = 640;
    constexpr int height = 480;
    kolumbra::Picture picture{width, height, std::vector<std::uint32_t>(width * height)};
    // The target rectangle is the whole picture, so the width stays 1:1 and only the height grows,
    // by 480/350, about 1.37.
    kolumbra::scaleSharp({page.data(), Frame::width, Frame::height, Frame::width},
                         {picture.argb.data(), width, height, width}, {0, 0, width, height});
    // The source pixels had no alpha, so each result is made opaque here, whatever the scaler left
    // in the top byte.
    for (std::uint32_t& pixel : picture.argb) {
        pixel |= 0xFF000000U;
    }
    try {
        kolumbra::writePng(arguments[2], picture);
    } catch (const std::exception& error) {
        std::cerr << "picture_4x3: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
