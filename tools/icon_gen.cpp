// Draws the game's icon with the game's own code: the player's green stone with its shadow, as
// the game screen draws it above the board, on a see-through ground and in the 4:3 shape a CRT
// gave it, smoothed to the icon's size.
//   icon_gen SIZE OUT.png
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <span>
#include <string_view>

#include "host/headless/headless_host.h"
#include "host/png_writer.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

// Each pixel of the page was this much taller than wide on a 4:3 screen.
constexpr double pixelAspect = 480.0 / 350;
// Samples along each side of an icon pixel, for smooth edges.
constexpr int samples = 4;
// The stone fills this much of the icon's side, as desktop icons leave a margin.
constexpr double filled = 15.0 / 16;

struct Box {
    int left = Frame::width;
    int top = Frame::height;
    int right = -1;
    int bottom = -1;
};

// Where the drawn pixels are: everything that is not the black ground.
Box drawnBox(const Frame& frame) {
    Box box;
    for (int y = 0; y < Frame::height; ++y) {
        for (int x = 0; x < Frame::width; ++x) {
            if (frame.rgb[static_cast<std::size_t>(y) * Frame::width + x] != 0) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

Frame renderedStone() {
    HeadlessHost host({});
    Machine machine(host, 12 * 3600.0, 1.0 / 60);
    const MachineInstallation installation(machine);
    setScreenMode(ScreenMode::graphics);
    drawStone(100, 100, Side::player);
    Frame frame;
    machine.ega().render(frame, true);
    return frame;
}

// The drawn box, centred in a square of `size`, each icon pixel the average of its samples.
Picture icon(const Frame& frame, int size) {
    const Box box = drawnBox(frame);
    const int width = box.right - box.left + 1;
    const int height = box.bottom - box.top + 1;
    const double scale = filled * std::min(size / double(width), size / (height * pixelAspect));
    const double left = (size - width * scale) / 2;
    const double top = (size - height * pixelAspect * scale) / 2;
    Picture picture{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double red = 0;
            double green = 0;
            double blue = 0;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = (x + (sx + 0.5) / samples - left) / scale;
                    const double py = (y + (sy + 0.5) / samples - top) / (scale * pixelAspect);
                    const int column = box.left + static_cast<int>(std::floor(px));
                    const int row = box.top + static_cast<int>(std::floor(py));
                    if (px < 0 || py < 0 || column > box.right || row > box.bottom) {
                        continue;
                    }
                    const std::uint32_t rgb =
                        frame.rgb[static_cast<std::size_t>(row) * Frame::width + column];
                    if (rgb == 0) {
                        continue;
                    }
                    red += (rgb >> 16U) & 0xFFU;
                    green += (rgb >> 8U) & 0xFFU;
                    blue += rgb & 0xFFU;
                    ++covered;
                }
            }
            if (covered > 0) {
                const auto channel = [&](double sum) {
                    return static_cast<std::uint32_t>(std::lround(sum / covered));
                };
                const auto alpha =
                    static_cast<std::uint32_t>(std::lround(255.0 * covered / (samples * samples)));
                picture.argb[static_cast<std::size_t>(y) * size + x] =
                    alpha << 24U | channel(red) << 16U | channel(green) << 8U | channel(blue);
            }
        }
    }
    return picture;
}

}  // namespace

}  // namespace kolumbra

int main(int argc, char** argv) {
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    int size = 0;
    const std::string_view sizeText = arguments.size() == 3 ? arguments[1] : "";
    const auto [end, problem] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (problem != std::errc{} || end != sizeText.data() + sizeText.size() || size < 16 ||
        size > 1024) {
        std::cerr << "usage: icon_gen SIZE OUT.png (SIZE from 16 to 1024)\n";
        return 2;
    }
    try {
        kolumbra::writePng(arguments[2], kolumbra::icon(kolumbra::renderedStone(), size));
    } catch (const std::exception& error) {
        std::cerr << "icon_gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
