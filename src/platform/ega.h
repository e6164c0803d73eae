#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/shown_colours.h"

namespace kolumbra {

enum class ScreenMode : std::uint8_t { text, graphics };

inline constexpr int pageWidth = 640;
inline constexpr int pageHeight = 350;
inline constexpr int textRows = 25;
inline constexpr int textColumns = 80;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 14;
inline constexpr int egaColours = 64;
static_assert(ShownColours{}.rgb.size() == egaColours);
// The vertical radius of an ellipse is its horizontal radius scaled by this, so that circles look
// round on the 4:3 screen that shows the 640 x 350 page.
inline constexpr double circleAspectRatio = 187.0 / 256.0;

// The attributes of a rectangle taken with grabBlock.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> attributes;  // row by row
};

using Page = std::array<std::uint8_t, static_cast<std::size_t>(pageWidth* pageHeight)>;

// Rows first to end - 1 of a page; none when first >= end.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool empty() const { return first >= end; }
    bool operator==(const RowSpan&) const = default;
};

// One character of the 80 x 25 text mode.
struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;  // 0-15
    std::uint8_t background = 0;  // 0-7
    bool blink = false;
    bool operator==(const TextCell&) const = default;
};

// The text screen's cells, row by row.
using TextCells = std::array<TextCell, static_cast<std::size_t>(textRows* textColumns)>;

// 0x00RRGGBB of an EGA colour 0-63 (two bits for each of red, green and blue).
std::uint32_t egaColourToRgb(int colour);

// The emulated EGA adapter: two 640 x 350 graphics pages of attributes 0-15, the 16-entry
// palette, the 80 x 25 text mode and the text cursor and colours used by both modes.
// Every operation checks its arguments and throws Failure on anything out of range; nothing out
// of range is drawn or silently clamped. Points outside the page are clipped.
// Drawing operations return the number of pixels they wrote or visited, for the emulated cost.
class Ega {
  public:
    static constexpr std::array<std::uint8_t, 16> defaultPalette{0,  1,  2,  3,  4,  5,  20, 7,
                                                                 56, 57, 58, 59, 60, 61, 62, 63};

    Ega();

    void setScreenMode(ScreenMode mode);  // clears, default palette, cursor home, colours reset
    ScreenMode screenMode() const { return mode_; }
    void clearScreen();

    // Graphics: foreground 0-15, background an EGA colour 0-63 written into palette entry 0.
    // Text: foreground 0-31 (16-31 blinking), background 0-7.
    void setColour(int foreground);
    void setColour(int foreground, int background);
    void moveCursor(int row, int column);  // row 1-25, column 1-80
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    std::size_t printText(std::string_view cp437);
    std::size_t printLine(std::string_view cp437);

    std::size_t drawLine(int x1, int y1, int x2, int y2, int colour);
    std::size_t drawBox(int x1, int y1, int x2, int y2, int colour);
    std::size_t fillBox(int x1, int y1, int x2, int y2, int colour);
    std::size_t drawCircle(double cx, double cy, double radius, int colour);
    std::size_t floodFill(int x, int y, int fillColour, int borderColour);
    Image grabBlock(int x1, int y1, int x2, int y2) const;
    std::size_t putBlock(int x, int y, const Image& image);
    void copyPage(int source, int target);

    void setPaletteEntry(int attribute, int colour);
    void resetPalette();

    const Page& page(int index) const;
    int pixel(int x, int y) const;  // attribute on page 0
    const std::array<std::uint8_t, 16>& palette() const { return palette_; }
    const TextCell& cell(int row, int column) const;  // text mode, 1-based
    const TextCells& cells() const { return cells_; }
    bool hasBlinkingText() const;

    // The visible picture: page 0 through the palette, or the text cells, each EGA colour shown
    // as `shown` says; blinking characters are shown when blinkOn is true. Renders at least
    // `area` (text mode: the cells it touches) and leaves the rest of the frame as it was.
    void render(Frame& frame, bool blinkOn, const PixelRect& area = Frame::whole,
                const ShownColours& shown = egaShownColours()) const;

    // The rows of page 0 that anything has drawn on since the last call (all of them at the
    // first): a renderer need not look elsewhere for what changed.
    RowSpan takeWrittenRows();

  private:
    // The one way to write a page: on page 0 (the one shown) the rows top..bottom that the write
    // may change, clipped to it, are marked as written first, so no drawing can leave a stale row.
    Page& writablePage(int index, int top, int bottom);
    Page& writableVisiblePage(int top, int bottom) { return writablePage(0, top, bottom); }
    const Page& visiblePage() const { return (*pages_)[0]; }
    TextCell blankCell() const;
    void putCharacter(std::uint8_t character);
    void advanceCursor();
    void nextRow();
    void scrollUp();
    void renderText(Frame& frame, bool blinkOn, const PixelRect& area,
                    const ShownColours& shown) const;

    ScreenMode mode_ = ScreenMode::text;
    std::unique_ptr<std::array<Page, 2>> pages_;
    std::array<std::uint8_t, 16> palette_ = defaultPalette;
    TextCells cells_{};
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int foreground_ = 7;
    int textBackground_ = 0;
    // The pixels each flood fill has visited, marked with the number of the fill; made at the
    // first fill, so that a program that never fills (or not yet) does not pay for it.
    std::vector<std::uint16_t> fillMarks_;
    std::uint16_t fillMark_ = 0;
    RowSpan written_{0, pageHeight};
};

}  // namespace kolumbra
