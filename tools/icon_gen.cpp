// Writes the game's icon, drawn by the game's own code (app/icon.h), as a PNG of a size, as
// the scalable SVG, or as the C++ source of the window's icon (app/window_icon.h), which the
// window then need not draw while it starts.
//   icon_gen SIZE OUT.png
//   icon_gen svg OUT.svg
//   icon_gen window OUT.cpp
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/icon.h"
#include "app/window_icon.h"
#include "host/png_writer.h"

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
    if (!sized && what != "svg" && what != "window") {
        std::cerr << "usage: icon_gen SIZE OUT.png (SIZE from 16 to 1024) | icon_gen svg OUT.svg "
                     "| icon_gen window OUT.cpp\n";
        return 2;
    }
    try {
        if (sized) {
            kolumbra::writePng(arguments[2], kolumbra::drawIcon(size));
        } else if (what == "svg") {
            writeSvg(arguments[2]);
        } else {
            writeWindowIcon(arguments[2]);
        }
    } catch (const std::exception& error) {
        std::cerr << "icon_gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
