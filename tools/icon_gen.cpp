// Writes the game's icon, drawn by the game's own code (app/icon.h), as a PNG of a size or as
// the scalable SVG.
//   icon_gen SIZE OUT.png
//   icon_gen svg OUT.svg
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/icon.h"
#include "host/png_writer.h"

namespace {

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
    if (!sized && what != "svg") {
        std::cerr << "usage: icon_gen SIZE OUT.png (SIZE from 16 to 1024) | icon_gen svg OUT.svg\n";
        return 2;
    }
    try {
        if (sized) {
            kolumbra::writePng(arguments[2], kolumbra::drawIcon(size));
        } else {
            writeSvg(arguments[2]);
        }
    } catch (const std::exception& error) {
        std::cerr << "icon_gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
