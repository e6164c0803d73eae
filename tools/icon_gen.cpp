// Writes the game's icon, drawn by the game's own code (app/icon.h), as a PNG of a size, as
// the scalable SVG, or as the C++ source of the window's icon (app/window_icon.h), which the
// window then need not draw while it starts, or as the Windows icon of the program's file.
//   icon_gen SIZE OUT.png
//   icon_gen svg OUT.svg
//   icon_gen window OUT.cpp
//   icon_gen ico OUT.ico
#include <array>
#include <charconv>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/icon.h"
#include "app/window_icon.h"
#include "host/files/png_writer.h"

namespace {

void writeWindowIcon(const std::string& path) {
    const kolumbra::Picture icon = kolumbra::drawIcon(kolumbra::windowIconSize_px);
    std::ofstream out(path, std::ios::binary);
    out << "// Drawn by icon_gen when the program was built.\n"
           "#include \"app/window_icon.h\"\n\n"
           "namespace kolumbra {\n\n"
           "const std::array<std::uint32_t, windowIconSize_px * windowIconSize_px> "
           "windowIconArgb{\n";
    for (const std::uint32_t pixel : icon.argb) {
        out << "    0x" << std::hex << pixel << "U,\n";
    }
    out << "};\n\n}  // namespace kolumbra\n";
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Little-endian, as the icon file's fields are.
void put(std::string& bytes, std::uint32_t value, int size) {
    for (int byte = 0; byte < size; ++byte) {
        bytes += static_cast<char>((value >> (8 * byte)) & 0xff);
    }
}

// A Windows icon file: the icon drawn at the sizes Explorer, the task bar and the Start menu
// show, each as a 32-bit bitmap whose alpha says what is see-through.
void writeIco(const std::string& path) {
    constexpr std::array sizes{16, 24, 32, 48, 64, 128};
    std::string directory;
    std::string images;
    put(directory, 0, 2);
    put(directory, 1, 2);  // an icon, not a cursor
    put(directory, sizes.size(), 2);
    const std::size_t firstImage = 6 + 16 * sizes.size();
    for (const int size : sizes) {
        const kolumbra::Picture icon = kolumbra::drawIcon(size);
        std::string image;
        put(image, 40, 4);
        put(image, static_cast<std::uint32_t>(size), 4);
        put(image, static_cast<std::uint32_t>(2 * size), 4);  // the colours and the mask
        put(image, 1, 2);
        put(image, 32, 2);
        for (int field = 0; field < 6; ++field) {
            put(image, 0, 4);
        }
        for (int row = size - 1; row >= 0; --row) {  // bottom up
            for (int column = 0; column < size; ++column) {
                put(image, icon.argb[static_cast<std::size_t>(row * size + column)], 4);
            }
        }
        const std::size_t maskRow_bytes = static_cast<std::size_t>((size + 31) / 32 * 4);
        image.append(maskRow_bytes * static_cast<std::size_t>(size), '\0');
        directory += static_cast<char>(size);
        directory += static_cast<char>(size);
        put(directory, 0, 2);  // no palette
        put(directory, 1, 2);
        put(directory, 32, 2);
        put(directory, static_cast<std::uint32_t>(image.size()), 4);
        put(directory, static_cast<std::uint32_t>(firstImage + images.size()), 4);
        images += image;
    }
    std::ofstream out(path, std::ios::binary);
    out << directory << images;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeSvg(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << kolumbra::iconSvg();
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    const std::string_view what = arguments.size() == 3 ? arguments[1] : "";
    int size = 0;
    const auto [end, problem] = std::from_chars(what.data(), what.data() + what.size(), size);
    const bool sized =
        problem == std::errc{} && end == what.data() + what.size() && size >= 16 && size <= 1024;
    if (!sized && what != "svg" && what != "window" && what != "ico") {
        std::cerr << "usage: icon_gen SIZE OUT.png (SIZE from 16 to 1024) | icon_gen svg OUT.svg "
                     "| icon_gen window OUT.cpp | icon_gen ico OUT.ico\n";
        return 2;
    }
    try {
        if (sized) {
            kolumbra::writePng(arguments[2], kolumbra::drawIcon(size));
        } else if (what == "svg") {
            writeSvg(arguments[2]);
        } else if (what == "ico") {
            writeIco(arguments[2]);
        } else {
            writeWindowIcon(arguments[2]);
        }
    } catch (const std::exception& error) {
        std::cerr << "icon_gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
