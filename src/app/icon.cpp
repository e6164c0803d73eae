#include "app/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/colours.h"
#include "platform/ega.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

// Each pixel of the page was this much taller than wide on a 4:3 screen.
constexpr double pixelAspect = 480.0 / 350;
// Samples along each side of an icon pixel, for smooth edges.
constexpr int samples = 4;
// The board fills this much of the icon's side, as desktop icons leave a margin.
constexpr double filled = 15.0 / 16;

struct Stone {
    int column = 0;
    int row = 0;
    Side side = Side::player;
};

// The columns and rows of the corner shown, and its stones: the player's diagonal from the
// bottom left, held up by the computer's stones and one more of the player's.
constexpr int firstColumn = 1;
constexpr int lastColumn = 4;
constexpr int firstRow = 5;
constexpr int lastRow = 8;
constexpr std::array<Stone, 10> stones{{{1, 8, Side::player},
                                        {2, 8, Side::computer},
                                        {2, 7, Side::player},
                                        {3, 8, Side::computer},
                                        {3, 7, Side::computer},
                                        {3, 6, Side::player},
                                        {4, 8, Side::computer},
                                        {4, 7, Side::player},
                                        {4, 6, Side::computer},
                                        {4, 5, Side::player}}};

std::uint32_t rgbOf(int attribute) {
    return egaColourToRgb(Ega::defaultPalette[static_cast<std::size_t>(attribute)]);
}

std::uint32_t at(const Frame& frame, int x, int y) {
    return frame.rgb[static_cast<std::size_t>(y) * Frame::width + x];
}

Frame drawnBoard() {
    HeadlessHost host({});
    Machine machine(host, 12 * 3600.0, 1.0 / 60);
    const MachineInstallation installation(machine);
    setScreenMode(ScreenMode::graphics);
    drawGameScreen();
    drawBoardHoles();
    for (const Stone& stone : stones) {
        const auto [x, y] = cellCentre(stone.column, stone.row);
        floodFill(x, y, stoneDarkColour(stone.side), holeRimColour);
    }
    Frame frame;
    machine.ega().render(frame, true);
    return frame;
}

// The corner of the page shown: on the left and at the bottom as far as the board's frame
// reaches, at the top and on the right halfway to the next row and column of holes.
PixelRect shownCorner(const Frame& frame) {
    const auto boardColour = [](std::uint32_t rgb) {
        return std::ranges::any_of(
            std::array{colour::blue, colour::lightBlue, colour::lightCyan, colour::white},
            [rgb](int attribute) { return rgbOf(attribute) == rgb; });
    };
    const PixelPoint lowerLeft = cellCentre(firstColumn, lastRow);
    const PixelPoint beyond = cellCentre(lastColumn + 1, firstRow - 1);
    const int betweenRows = (lowerLeft.y + cellCentre(firstColumn, lastRow - 1).y) / 2;
    const int betweenColumns = (lowerLeft.x + cellCentre(firstColumn + 1, lastRow).x) / 2;
    int left = lowerLeft.x;
    while (left > 0 && boardColour(at(frame, left - 1, betweenRows))) {
        --left;
    }
    int bottom = lowerLeft.y;
    while (bottom + 1 < Frame::height && boardColour(at(frame, betweenColumns, bottom + 1))) {
        ++bottom;
    }
    const int right = (cellCentre(lastColumn, lastRow).x + beyond.x) / 2;
    const int top = (cellCentre(firstColumn, firstRow).y + beyond.y + 1) / 2;
    return {left, top, right - left, bottom + 1 - top};
}

// Where the corner lies in a square of `side`, in pixels of the page's width: its top left
// corner and its scale.
struct Placement {
    double left = 0;
    double top = 0;
    double scale = 0;
};

Placement placed(const PixelRect& corner, double side) {
    const double height = corner.height * pixelAspect;
    const double scale = filled * std::min(side / corner.width, side / height);
    return {(side - corner.width * scale) / 2, (side - height * scale) / 2, scale};
}

std::string number(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    std::string digits = text.str();
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') {
        digits.pop_back();
    }
    return digits;
}

std::string hexColour(std::uint32_t rgb) {
    std::ostringstream text;
    text << '#' << std::hex << std::setw(6) << std::setfill('0') << rgb;
    return text.str();
}

bool inHole(int x, int y) {
    constexpr double reach = holeRadius + 1.5;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const PixelPoint centre = cellCentre(column, row);
            const double dx = x - centre.x;
            const double dy = (y - centre.y) * pixelAspect;
            if (dx * dx + dy * dy <= reach * reach) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Picture drawIcon(int size) {
    const Frame frame = drawnBoard();
    const PixelRect corner = shownCorner(frame);
    const Placement place = placed(corner, size);
    Picture picture{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double red = 0;
            double green = 0;
            double blue = 0;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = (x + (sx + 0.5) / samples - place.left) / place.scale;
                    const double py =
                        (y + (sy + 0.5) / samples - place.top) / (place.scale * pixelAspect);
                    if (px < 0 || py < 0 || px >= corner.width || py >= corner.height) {
                        continue;
                    }
                    const std::uint32_t rgb =
                        at(frame, corner.x + static_cast<int>(px), corner.y + static_cast<int>(py));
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

std::string iconSvg() {
    constexpr double side = 256;
    const Frame frame = drawnBoard();
    const PixelRect corner = shownCorner(frame);
    const Placement place = placed(corner, side);
    // Page pixels to the icon's units, the page's rows stretched to the screen's 4:3.
    const auto sx = [&](double x) { return number(place.left + (x - corner.x) * place.scale); };
    const auto sy = [&](double y) {
        return number(place.top + (y - corner.y) * pixelAspect * place.scale);
    };
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n";
    const auto rect = [&](int left, int top, int right, int bottom, std::uint32_t rgb) {
        svg << "  <rect x=\"" << sx(left) << "\" y=\"" << sy(top) << "\" width=\""
            << number((right - left) * place.scale) << "\" height=\""
            << number((bottom - top) * pixelAspect * place.scale) << "\" fill=\"" << hexColour(rgb)
            << "\"/>\n";
    };
    const std::uint32_t boardBlue = rgbOf(colour::blue);
    rect(corner.x, corner.y, corner.x + corner.width, corner.y + corner.height, boardBlue);

    // The frame: the runs of other colours than the board's blue outside the holes, each run
    // that goes on unchanged over the rows below one rectangle.
    using Run = std::tuple<int, int, std::uint32_t>;  // first column, past the last, colour
    std::map<Run, int> open;                          // the row each run started on
    std::vector<std::tuple<int, int, Run>> done;      // top row, past the bottom, run
    for (int y = corner.y; y <= corner.y + corner.height; ++y) {
        std::map<Run, int> row;
        for (int x = corner.x; y < corner.y + corner.height && x < corner.x + corner.width;) {
            const std::uint32_t rgb = at(frame, x, y);
            int end = x + 1;
            while (end < corner.x + corner.width && at(frame, end, y) == rgb && !inHole(end, y)) {
                ++end;
            }
            if (rgb != boardBlue && !inHole(x, y)) {
                const Run run{x, end, rgb};
                const auto started = open.find(run);
                row.emplace(run, started == open.end() ? y : started->second);
            }
            x = end;
        }
        for (const auto& [run, top] : open) {
            if (!row.contains(run)) {
                done.emplace_back(top, y, run);
            }
        }
        open = std::move(row);
    }
    std::ranges::sort(done);
    for (const auto& [top, bottom, run] : done) {
        const auto& [left, right, rgb] = run;
        rect(left, top, right, bottom, rgb);
    }

    // The holes, each inside its light rim: an empty one dark with its light disc, a stone's
    // filled with the stone's colour.
    const double pixel = place.scale;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const auto stone = std::ranges::find_if(
                stones, [&](const Stone& s) { return s.column == column && s.row == row; });
            const PixelPoint centre = cellCentre(column, row);
            const auto circle = [&](PixelPoint at, int radius, int fill, const char* rim) {
                svg << "  <circle cx=\"" << sx(at.x + 0.5) << "\" cy=\"" << sy(at.y + 0.5)
                    << "\" r=\"" << number(radius * pixel) << "\" fill=\"" << hexColour(rgbOf(fill))
                    << '"' << rim << "/>\n";
            };
            const std::string rim = " stroke=\"" + hexColour(rgbOf(holeRimColour)) +
                                    "\" stroke-width=\"" + number(1.2 * pixel) + '"';
            if (stone != stones.end()) {
                circle(centre, holeRadius, stoneDarkColour(stone->side), rim.c_str());
            } else {
                circle(centre, holeRadius, colour::darkGrey, rim.c_str());
                circle({centre.x + holeDiscOffset.x, centre.y + holeDiscOffset.y}, holeDiscRadius,
                       colour::lightGrey, "");
            }
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace kolumbra
