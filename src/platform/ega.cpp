/*
 * Emulates an EGA display in memory: two pixel pages of attributes, a grid of text cells, a
 * palette and a text cursor. Drawing and printing store attribute numbers, and `render` turns
 * these into RGB through the palette, so a palette change recolours what is already drawn. Pixel
 * writes obtain their page through `writablePage`, which records the rows touched on page 0 until
 * `takeWrittenRows` collects them. Arguments are checked before anything is changed, and a bad one
 * throws `Failure`; shapes and blocks that reach past the page are clipped instead. The drawing
 * and printing calls return the number of pixels they account for.
 */
#include "platform/ega.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <string>
#include <utility>

#include "platform/failure.h"
#include "platform/font.h"

namespace kolumbra {

namespace {

constexpr int attributes = 16;
constexpr int textBackgrounds = 8;
constexpr int textForegrounds = 32;  // 16-31 are the blinking colours 0-15
constexpr int blinkingForeground = 16;
constexpr int pixelsPerCharacter = cellWidth * cellHeight;

// Pixel coordinates are 16-bit integers on the emulated machine; anything wider is an overflow
// there, and a failure here.
constexpr int smallestCoordinate = -32768;
constexpr int largestCoordinate = 32767;

// Both ends belong to the range: with 0 and 15, the values 0 and 15 pass while -1 and 16 throw.
void requireRange(int value, int lowest, int highest, std::string_view what) {
    if (value < lowest || value > highest) {
        throw Failure(std::string(what) + " " + std::to_string(value) + " is outside " +
                      std::to_string(lowest) + "-" + std::to_string(highest));
    }
}

void requireAttribute(int attribute) {
    requireRange(attribute, 0, attributes - 1, "attribute");
}

void requireEgaColour(int colour) {
    requireRange(colour, 0, egaColours - 1, "EGA colour");
}

void requirePageIndex(int index) {
    requireRange(index, 0, 1, "display page");
}

// The limit also keeps later arithmetic within `int`: two accepted coordinates differ by at most
// 65535, so sums, negations and the doubled error in `drawLine` can't overflow.
void requireCoordinates(std::initializer_list<int> coordinates) {
    for (const int coordinate : coordinates) {
        requireRange(coordinate, smallestCoordinate, largestCoordinate, "coordinate");
    }
}

void requireFinite(double value, std::string_view what) {
    if (!std::isfinite(value)) {
        throw Failure(std::string(what) + " is not a finite number");
    }
}

bool onPage(int x, int y) {
    return x >= 0 && x < pageWidth && y >= 0 && y < pageHeight;
}

// Pages are stored row by row. Nothing is checked here: an x equal to `pageWidth` would name the
// first pixel of the next row, so callers clip or test with `onPage` first.
std::size_t offset(int x, int y) {
    return static_cast<std::size_t>(y * pageWidth + x);
}

// Draws a character's 8 x 14 cell with its top left at (left, top): `put(offset, set)` for
// each pixel, set where the glyph has a dot.
template <typename Put>
void drawCell(std::uint8_t character, int left, int top, Put&& put) {
    const Glyph& glyph = cp437Font[character];
    for (int row = 0; row < cellHeight; ++row) {
        const unsigned bits = glyph[static_cast<std::size_t>(row)];
        for (int column = 0; column < cellWidth; ++column) {
            // The top bit of a glyph row is its leftmost pixel: a row of 0xC0 sets columns 0 and 1
            // and leaves the other six clear. `put` is called for clear pixels too, which lets
            // callers paint the background.
            put(offset(left + column, top + row),
                (bits & (0x80U >> static_cast<unsigned>(column))) != 0);
        }
    }
}

// Returns the number of pixels written, 1 or 0, so that callers can add up the results while parts
// of a shape lie off the page.
std::size_t plot(Page& page, int x, int y, int colour) {
    if (!onPage(x, y)) {
        return 0;
    }
    page[offset(x, y)] = static_cast<std::uint8_t>(colour);
    return 1;
}

// The pixels x1..x2 (x1 <= x2) of row y, clipped to the page.
std::size_t horizontalSpan(Page& page, int x1, int x2, int y, int colour) {
    if (y < 0 || y >= pageHeight) {
        return 0;
    }
    // Clipping has to come before `offset`, or a negative x would write into the row above. A span
    // from -5 to 3 becomes 0 to 3 and counts 4 pixels.
    const int left = std::max(x1, 0);
    const int right = std::min(x2, pageWidth - 1);
    if (left > right) {
        return 0;
    }
    std::fill(page.begin() + static_cast<std::ptrdiff_t>(offset(left, y)),
              page.begin() + static_cast<std::ptrdiff_t>(offset(right, y)) + 1,
              static_cast<std::uint8_t>(colour));
    return static_cast<std::size_t>(right - left + 1);
}

// The pixels y1..y2 (y1 <= y2) of column x, clipped to the page.
std::size_t verticalSpan(Page& page, int x, int y1, int y2, int colour) {
    std::size_t written = 0;
    for (int y = std::max(y1, 0); y <= std::min(y2, pageHeight - 1); ++y) {
        written += plot(page, x, y, colour);
    }
    return written;
}

// The pixel index nearest to a real coordinate, or -1 when that lies outside 0..limit-1.
int nearestOnAxis(double coordinate, int limit) {
    // Halves round up: 2.5 gives 3 and -0.5 gives 0, while -0.6 gives -1 and is outside. The range
    // is tested while the value is still a double, because converting one that doesn't fit in an
    // `int` is undefined.
    const double nearest = std::floor(coordinate + 0.5);
    return nearest >= 0 && nearest < limit ? static_cast<int>(nearest) : -1;
}

}  // namespace

std::uint32_t egaColourToRgb(int colour) {
    requireEgaColour(colour);
    return egaShownColours().rgb[static_cast<std::size_t>(colour)];
}

Ega::Ega() : pages_(std::make_unique<std::array<Page, 2>>()) {}

// A space in the current text colours, with the blink part of the foreground dropped: foreground
// 17 gives colour 1, not blinking.
TextCell Ega::blankCell() const {
    return TextCell{' ', static_cast<std::uint8_t>(foreground_ % attributes),
                    static_cast<std::uint8_t>(textBackground_), false};
}

// Resets the whole display state, whichever mode was set before: both pages, the cells, the
// colours, the palette and the cursor. Calling it with the mode already in force therefore still
// wipes everything.
void Ega::setScreenMode(ScreenMode mode) {
    mode_ = mode;
    foreground_ = mode == ScreenMode::graphics ? 15 : 7;
    textBackground_ = 0;
    for (int index = 0; index < 2; ++index) {
        writablePage(index, 0, pageHeight - 1).fill(0);
    }
    // Must follow the colour assignments above, since `blankCell` reads them; filled earlier, the
    // cells would keep the previous mode's colours.
    cells_.fill(blankCell());
    palette_ = defaultPalette;
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

// Clears just what the current mode shows, so the other page survives in graphics mode. Colours
// and palette stay as they are, and in text mode the blank cells take on the current background.
void Ega::clearScreen() {
    if (mode_ == ScreenMode::graphics) {
        writableVisiblePage(0, pageHeight - 1).fill(0);
    } else {
        cells_.fill(blankCell());
    }
    cursorRow_ = 1;
    cursorColumn_ = 1;
}

void Ega::setColour(int foreground) {
    if (mode_ == ScreenMode::graphics) {
        requireRange(foreground, 0, attributes - 1, "graphics foreground");
    } else {
        requireRange(foreground, 0, textForegrounds - 1, "text foreground");
    }
    foreground_ = foreground;
}

// The background means different things in the two modes. In text mode it is stored and applies to
// characters printed from now on. In graphics mode it is an EGA colour placed in palette entry 0,
// which recolours every pixel of attribute 0 at the next `render` without touching the page or the
// recorded rows.
void Ega::setColour(int foreground, int background) {
    if (mode_ == ScreenMode::graphics) {
        requireRange(foreground, 0, attributes - 1, "graphics foreground");
        requireEgaColour(background);
        foreground_ = foreground;
        // Attribute 0 is the background of every text cell and of the cleared page.
        palette_[0] = static_cast<std::uint8_t>(background);
    } else {
        requireRange(foreground, 0, textForegrounds - 1, "text foreground");
        requireRange(background, 0, textBackgrounds - 1, "text background");
        foreground_ = foreground;
        textBackground_ = background;
    }
}

// Rows and columns count from 1. Since the cursor is kept within these limits here and in
// `advanceCursor` and `nextRow`, `putCharacter` can compute its position without a check.
void Ega::moveCursor(int row, int column) {
    requireRange(row, 1, textRows, "text row");
    requireRange(column, 1, textColumns, "text column");
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Ega::putCharacter(std::uint8_t character) {
    if (mode_ == ScreenMode::text) {
        // The cell stores colour and blinking separately: foreground 17 becomes colour 1 with
        // `blink` set, so `cell.foreground` stays below 16 and can index the palette.
        cells_[static_cast<std::size_t>((cursorRow_ - 1) * textColumns + cursorColumn_ - 1)] =
            TextCell{character, static_cast<std::uint8_t>(foreground_ % attributes),
                     static_cast<std::uint8_t>(textBackground_), foreground_ >= blinkingForeground};
        return;
    }
    // The whole cell is redrawn: what is not glyph becomes attribute 0.
    const int top = (cursorRow_ - 1) * cellHeight;
    // Cursor row 3 starts at pixel row (3 - 1) * 14 = 28, so rows 28 to 41 are recorded as
    // written.
    Page& page = writableVisiblePage(top, top + cellHeight - 1);
    const auto foreground = static_cast<std::uint8_t>(foreground_);
    drawCell(character, (cursorColumn_ - 1) * cellWidth, top,
             [&](std::size_t at, bool set) { page[at] = set ? foreground : 0; });
}

// The wrap happens right after the last column is filled, not before the next character. Printing
// in the last column of the bottom row therefore scrolls the screen at once.
void Ega::advanceCursor() {
    if (++cursorColumn_ > textColumns) {
        cursorColumn_ = 1;
        nextRow();
    }
}

void Ega::nextRow() {
    if (cursorRow_ == textRows) {
        scrollUp();
    } else {
        ++cursorRow_;
    }
}

// Moves everything up by one text row and leaves the cursor where it is, so the bottom row it
// stands on is now blank.
void Ega::scrollUp() {
    if (mode_ == ScreenMode::text) {
        // Source and target overlap. `std::copy` allows this because the target starts before the
        // source; moving rows down would need `std::copy_backward`.
        std::copy(cells_.begin() + textColumns, cells_.end(), cells_.begin());
        std::fill(cells_.end() - textColumns, cells_.end(), blankCell());
        return;
    }
    Page& page = writableVisiblePage(0, pageHeight - 1);
    const auto rowOfCells = static_cast<std::ptrdiff_t>(cellHeight * pageWidth);
    std::copy(page.begin() + rowOfCells, page.end(), page.begin());
    std::fill(page.end() - rowOfCells, page.end(), 0);
}

// The count covers whole cells, background included: 5 characters give 5 * 112 = 560. It is the
// same in text mode, where cells are stored instead of pixels. No character is treated as a
// control code; each byte is put as a glyph.
std::size_t Ega::printText(std::string_view cp437) {
    for (const char character : cp437) {
        putCharacter(static_cast<std::uint8_t>(character));
        advanceCursor();
    }
    return cp437.size() * pixelsPerCharacter;
}

// Text that ends exactly in the last column has already moved the cursor to the next row, so the
// `nextRow` here leaves an empty row after it.
std::size_t Ega::printLine(std::string_view cp437) {
    const std::size_t written = printText(cp437);
    cursorColumn_ = 1;
    nextRow();
    return written;
}

// Steps from one end to the other with an integer error term and plots both end points. Pixels off
// the page are stepped through but neither written nor counted, so a partly visible line keeps its
// slope.
std::size_t Ega::drawLine(int x1, int y1, int x2, int y2, int colour) {
    requireCoordinates({x1, y1, x2, y2});
    requireAttribute(colour);
    // Always step from the same end, so that a line and its reverse cover the same pixels.
    if (std::pair(x2, y2) < std::pair(x1, y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // For (0,0)-(3,1), dx is 3, dy is -1 and the error starts at 2. The loop plots (0,0), (1,0),
    // (2,1) and (3,1): y advances only after the second pixel, where the doubled error has fallen
    // to 2, which is no more than dx.
    int error = dx + dy;
    std::size_t written = 0;
    Page& page = writableVisiblePage(std::min(y1, y2), std::max(y1, y2));
    for (int x = x1, y = y1;;) {
        written += plot(page, x, y, colour);
        if (x == x2 && y == y2) {
            break;
        }
        // Both tests below must use this one value. `error` changes in between, and reading it
        // again would spoil the steps that move in x and y together.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    return written;
}

// The corners may come in any order. Corner pixels belong to the horizontal sides, and the guards
// skip a second side that would coincide with the first, so no pixel is counted twice: (0,0)-(2,2)
// gives 3 + 3 + 1 + 1 = 8.
std::size_t Ega::drawBox(int x1, int y1, int x2, int y2, int colour) {
    requireCoordinates({x1, y1, x2, y2});
    requireAttribute(colour);
    // `std::minmax` returns references, so these names refer to the parameters themselves;
    // assigning to x1 or x2 further down would change them as well.
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    Page& page = writableVisiblePage(top, bottom);
    std::size_t written = horizontalSpan(page, left, right, top, colour);
    if (bottom > top) {
        written += horizontalSpan(page, left, right, bottom, colour);
    }
    written += verticalSpan(page, left, top + 1, bottom - 1, colour);
    if (right > left) {
        written += verticalSpan(page, right, top + 1, bottom - 1, colour);
    }
    return written;
}

std::size_t Ega::fillBox(int x1, int y1, int x2, int y2, int colour) {
    requireCoordinates({x1, y1, x2, y2});
    requireAttribute(colour);
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    std::size_t written = 0;
    Page& page = writableVisiblePage(top, bottom);
    for (int y = std::max(top, 0); y <= std::min(bottom, pageHeight - 1); ++y) {
        written += horizontalSpan(page, left, right, y, colour);
    }
    return written;
}

// Collects the outline as page offsets, removes duplicates, then writes. The vertical radius is
// scaled by `circleAspectRatio`, so in pixels the shape is an ellipse. A radius of 0 draws the
// centre pixel alone.
std::size_t Ega::drawCircle(double cx, double cy, double radius, int colour) {
    requireFinite(cx, "circle centre x");
    requireFinite(cy, "circle centre y");
    requireFinite(radius, "circle radius");
    if (radius < 0) {
        throw Failure("circle radius " + std::to_string(radius) + " is negative");
    }
    requireAttribute(colour);
    const double radiusX = radius;
    const double radiusY = radius * circleAspectRatio;

    // Points as page offsets, so that a pixel reached by both samplings is written once.
    std::vector<std::size_t> points;
    const auto add = [&points](double x, double y) {
        const int column = nearestOnAxis(x, pageWidth);
        const int row = nearestOnAxis(y, pageHeight);
        if (column >= 0 && row >= 0) {
            points.push_back(offset(column, row));
        }
    };
    // The four extreme points are added explicitly, because a centre or radius that isn't whole
    // can put them between the columns and rows sampled below. With radius 0 all four are the
    // centre.
    add(cx - radiusX, cy);
    add(cx + radiusX, cy);
    add(cx, cy - radiusY);
    add(cx, cy + radiusY);
    if (radius > 0) {
        // Sampling one y per column leaves gaps where the outline is steep, one x per row where
        // it is flat; together they give a closed 8-connected outline that no 4-connected fill
        // can leak through.
        const auto halfChord = [](double distance, double along, double across) {
            // Solves the ellipse equation for the other axis: at distance 6 along a radius of 10,
            // t is 0.6 and the result is 0.8 of the other radius. The clamp to 0 keeps a rounding
            // error at the rim from giving the root of a negative number.
            const double t = distance / along;
            return across * std::sqrt(std::max(0.0, 1.0 - t * t));
        };
        // Limiting the samples to the page bounds the work, so a huge radius costs no more than
        // one pass over the page's columns and one over its rows.
        const double firstColumn = std::max(0.0, std::ceil(cx - radiusX));
        const double lastColumn = std::min(pageWidth - 1.0, std::floor(cx + radiusX));
        for (double x = firstColumn; x <= lastColumn; ++x) {
            const double dy = halfChord(x - cx, radiusX, radiusY);
            add(x, cy - dy);
            add(x, cy + dy);
        }
        const double firstRow = std::max(0.0, std::ceil(cy - radiusY));
        const double lastRow = std::min(pageHeight - 1.0, std::floor(cy + radiusY));
        for (double y = firstRow; y <= lastRow; ++y) {
            const double dx = halfChord(y - cy, radiusY, radiusX);
            add(cx - dx, y);
            add(cx + dx, y);
        }
    }
    // Sorting lets `unique` drop repeated offsets, which keeps the returned count exact. It also
    // puts the topmost row first and the lowest last, as the row range below requires.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.empty()) {
        return 0;
    }
    Page& page = writableVisiblePage(static_cast<int>(points.front() / pageWidth),
                                     static_cast<int>(points.back() / pageWidth));
    for (const std::size_t point : points) {
        page[point] = static_cast<std::uint8_t>(colour);
    }
    return points.size();
}

// Works span by span with a stack of seeds: each seed is widened to the left and right, painted,
// and the rows above and below are searched for new seeds. Spreading is only horizontal and
// vertical, so diagonally touching border pixels hold the fill in.
std::size_t Ega::floodFill(int x, int y, int fillColour, int borderColour) {
    requireAttribute(fillColour);
    requireAttribute(borderColour);
    const Page& page = visiblePage();
    // A start off the page or on the border fills nothing and returns before the mark is advanced.
    if (!onPage(x, y) || page[offset(x, y)] == borderColour) {
        return 0;
    }
    // The fill goes through pixels of any colour but the border's, the fill colour included, so
    // a pixel is done when it has been visited, not when it shows the fill colour. A pixel is
    // visited when it holds this fill's mark, so no map needs clearing between fills.
    if (fillMarks_.empty()) {
        fillMarks_.assign(static_cast<std::size_t>(pageWidth) * pageHeight, 0);
    }
    // When the counter wraps to 0, old marks could equal new ones and make pixels look visited, so
    // the map is cleared once and counting restarts at 1. 0 is thus never the mark of a fill.
    if (++fillMark_ == 0) {
        std::ranges::fill(fillMarks_, 0);
        fillMark_ = 1;
    }
    const auto open = [&](int px, int py) {
        const std::size_t at = offset(px, py);
        return fillMarks_[at] != fillMark_ && page[at] != borderColour;
    };
    struct Seed {
        int x;
        int y;
    };
    std::vector<Seed> seeds{{x, y}};
    std::size_t filled = 0;
    while (!seeds.empty()) {
        const Seed seed = seeds.back();
        seeds.pop_back();
        // A seed may have been covered by another span since it was pushed; painting it again
        // would count its pixels twice.
        if (!open(seed.x, seed.y)) {
            continue;
        }
        int left = seed.x;
        while (left > 0 && open(left - 1, seed.y)) {
            --left;
        }
        int right = seed.x;
        while (right < pageWidth - 1 && open(right + 1, seed.y)) {
            ++right;
        }
        Page& spanPage = writableVisiblePage(seed.y, seed.y);
        for (int px = left; px <= right; ++px) {
            fillMarks_[offset(px, seed.y)] = fillMark_;
            spanPage[offset(px, seed.y)] = static_cast<std::uint8_t>(fillColour);
        }
        filled += static_cast<std::size_t>(right - left + 1);
        // One seed for each open run in the rows above and below the span.
        for (const int row : {seed.y - 1, seed.y + 1}) {
            if (row < 0 || row >= pageHeight) {
                continue;
            }
            // Only the stretch under or over the span is searched. For a span 10-20 beside open
            // runs 8-12 and 15-20, the seeds are 10 and 15; the first reaches back to 8 when its
            // own turn comes.
            for (int px = left; px <= right; ++px) {
                if (open(px, row) && (px == left || !open(px - 1, row))) {
                    seeds.push_back({px, row});
                }
            }
        }
    }
    return filled;
}

// Unlike the drawing calls, this one doesn't clip: both corners must be on the page. They are
// inclusive and may come in any order. The result holds attributes row by row, the layout
// `putBlock` expects, and no rows are recorded because nothing is written.
Image Ega::grabBlock(int x1, int y1, int x2, int y2) const {
    if (!onPage(x1, y1) || !onPage(x2, y2)) {
        throw Failure("grabBlock (" + std::to_string(x1) + "," + std::to_string(y1) + ")-(" +
                      std::to_string(x2) + "," + std::to_string(y2) + ") is not on the page");
    }
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    Image image;
    image.width = right - left + 1;
    image.height = bottom - top + 1;
    image.attributes.reserve(static_cast<std::size_t>(image.width * image.height));
    const Page& page = visiblePage();
    for (int y = top; y <= bottom; ++y) {
        const auto rowStart = page.begin() + static_cast<std::ptrdiff_t>(offset(left, y));
        image.attributes.insert(image.attributes.end(), rowStart, rowStart + image.width);
    }
    return image;
}

// Overwrites the target with the image, attribute 0 included, so there is no transparency. (x, y)
// is the top left corner and may lie off the page.
std::size_t Ega::putBlock(int x, int y, const Image& image) {
    requireCoordinates({x, y});
    if (image.width < 0 || image.height < 0 ||
        image.attributes.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        throw Failure("putBlock: the image's size does not match its attributes");
    }
    // One pass over the whole image, without an early exit, so that it runs at memory speed.
    const auto allBits = std::accumulate(image.attributes.begin(), image.attributes.end(),
                                         std::uint8_t{0}, std::bit_or<>{});
    // Values up to 15 use only the low four bits, so their combined bits can't exceed 15, while a
    // single value of 16 or more sets a higher bit that survives the OR.
    if (allBits >= attributes) {
        throw Failure("putBlock: the image holds an attribute outside 0-15");
    }
    // Clipping is in image columns: at x = -5 an image 47 wide is copied from column 5 to 46,
    // which is 42 pixels a row.
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(image.width, pageWidth - x);  // one past the last
    if (firstColumn >= lastColumn) {
        return 0;
    }
    std::size_t written = 0;
    Page& page = writableVisiblePage(y, y + image.height - 1);
    for (int row = std::max(0, -y); row < std::min(image.height, pageHeight - y); ++row) {
        const auto source =
            image.attributes.begin() + static_cast<std::ptrdiff_t>(row * image.width + firstColumn);
        std::copy(source, source + (lastColumn - firstColumn),
                  page.begin() + static_cast<std::ptrdiff_t>(offset(x + firstColumn, y + row)));
        written += static_cast<std::size_t>(lastColumn - firstColumn);
    }
    return written;
}

// Copying onto page 0 marks all its rows as written; copying onto page 1 records nothing.
void Ega::copyPage(int source, int target) {
    requirePageIndex(source);
    requirePageIndex(target);
    writablePage(target, 0, pageHeight - 1) = (*pages_)[static_cast<std::size_t>(source)];
}

// Changes no pixels and records no rows, so code that redraws from `takeWrittenRows` alone won't
// notice a new palette entry.
void Ega::setPaletteEntry(int attribute, int colour) {
    requireAttribute(attribute);
    requireEgaColour(colour);
    palette_[static_cast<std::size_t>(attribute)] = static_cast<std::uint8_t>(colour);
}

void Ega::resetPalette() {
    palette_ = defaultPalette;
}

// Hands out the page for writing and, for page 0, notes the rows first. `top` and `bottom` are
// inclusive and may lie off the page; a range entirely outside it records nothing. Callers must
// name all the rows they are going to write, since the writes themselves aren't watched.
Page& Ega::writablePage(int index, int top, int bottom) {
    Page& page = (*pages_)[static_cast<std::size_t>(index)];
    const int first = std::max(top, 0);
    const int end = std::min(bottom + 1, pageHeight);
    if (index != 0 || first >= end) {
        return page;
    }
    // One span is kept, and it grows to enclose both ranges: rows 10-12 followed by rows 40-41
    // give first 10 and end 42, the untouched rows between included.
    written_ = written_.empty()
                   ? RowSpan{first, end}
                   : RowSpan{std::min(written_.first, first), std::max(written_.end, end)};
    return page;
}

// Reading also resets the record, so a second call without a write in between returns an empty
// span.
RowSpan Ega::takeWrittenRows() {
    return std::exchange(written_, RowSpan{});
}

const Page& Ega::page(int index) const {
    requirePageIndex(index);
    return (*pages_)[static_cast<std::size_t>(index)];
}

int Ega::pixel(int x, int y) const {
    if (!onPage(x, y)) {
        throw Failure("pixel (" + std::to_string(x) + "," + std::to_string(y) +
                      ") is not on the page");
    }
    return visiblePage()[offset(x, y)];
}

const TextCell& Ega::cell(int row, int column) const {
    requireRange(row, 1, textRows, "text row");
    requireRange(column, 1, textColumns, "text column");
    return cells_[static_cast<std::size_t>((row - 1) * textColumns + column - 1)];
}

bool Ega::hasBlinkingText() const {
    return mode_ == ScreenMode::text &&
           std::any_of(cells_.begin(), cells_.end(), [](const TextCell& c) { return c.blink; });
}

// Updates `area` of the frame and otherwise keeps what the frame held. `area` must lie within the
// page, as its offsets aren't checked.
void Ega::render(Frame& frame, bool blinkOn, const PixelRect& area,
                 const ShownColours& shown) const {
    // Comes before the test for an empty area, so the frame has its full size after any call.
    frame.rgb.resize(static_cast<std::size_t>(pageWidth * pageHeight));
    if (area.empty()) {
        return;
    }
    if (mode_ == ScreenMode::text) {
        renderText(frame, blinkOn, area, shown);
        return;
    }
    // Resolves attribute to palette entry to RGB once per call, which leaves a single table lookup
    // for each pixel.
    std::array<std::uint32_t, attributes> rgbOf{};
    for (std::size_t attribute = 0; attribute < rgbOf.size(); ++attribute) {
        rgbOf[attribute] = shown.rgb[palette_[attribute]];
    }
    const Page& page = visiblePage();
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto first = static_cast<std::ptrdiff_t>(offset(area.x, y));
        std::transform(page.begin() + first, page.begin() + first + area.width,
                       frame.rgb.begin() + first,
                       [&rgbOf](std::uint8_t attribute) { return rgbOf[attribute]; });
    }
}

// Draws whole cells, so pixels just outside `area` are refreshed too when their cell touches it.
// Rows and columns count from 0 here, unlike those of `cell` and the cursor.
void Ega::renderText(Frame& frame, bool blinkOn, const PixelRect& area,
                     const ShownColours& shown) const {
    // The last row comes from the last pixel inside the area: y 10 with height 5 covers pixels 10
    // to 14, which are rows 0 and 1. Dividing y + height instead would take in one row too many
    // when the area ends on a cell boundary.
    for (int row = area.y / cellHeight; row <= (area.y + area.height - 1) / cellHeight; ++row) {
        for (int column = area.x / cellWidth; column <= (area.x + area.width - 1) / cellWidth;
             ++column) {
            const TextCell& cell = cells_[static_cast<std::size_t>(row * textColumns + column)];
            const std::uint32_t foreground = shown.rgb[palette_[cell.foreground]];
            const std::uint32_t background = shown.rgb[palette_[cell.background]];
            // In the off phase a blinking cell is filled with its background colour, while cells
            // that don't blink ignore `blinkOn`.
            const bool showGlyph = !cell.blink || blinkOn;
            drawCell(cell.character, column * cellWidth, row * cellHeight,
                     [&](std::size_t at, bool set) {
                         frame.rgb[at] = set && showGlyph ? foreground : background;
                     });
        }
    }
}

}  // namespace kolumbra
