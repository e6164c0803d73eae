#pragma once

// The game screen: the board with its hover strip on the left, the options panel with the time
// bar on the right, and the geometry and look of the stones on it.

#include <string_view>

#include "platform/colours.h"
#include "screens/pixel_box.h"

namespace kolumbra {

// Whose stone: the player's green one or the computer's red one.
enum class Side { player, computer };

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The centre of the hole of a cell, columns 1-8 from the left, rows 1-8 from the top.
constexpr PixelPoint cellCentre(int column, int row) {
    return {52 + 48 * (column - 1), 70 + 35 * (row - 1)};
}

// Every hole is bounded by a light-blue rim of this radius around its centre; a stone that lands
// in the board is a flood fill of its hole up to that rim.
inline constexpr int holeRadius = 20;
// How far the rim reaches above and below the centre, the circle squeezed to look round.
inline constexpr int holeRadiusY = static_cast<int>(holeRadius * circleAspectRatio + 0.5);
inline constexpr int holeRimColour = colour::lightBlue;
// An empty hole is dark grey inside its rim, with a light-grey disc a little right of and below
// the centre, which leaves a dark crescent at the left and top.
inline constexpr PixelPoint holeDiscOffset{3, 1};
inline constexpr int holeDiscRadius = 15;

// The rectangle a column's eight holes span, rims included.
constexpr PixelBox columnHoles(int column) {
    const PixelPoint top = cellCentre(column, 1);
    const PixelPoint bottom = cellCentre(column, 8);
    return {top.x - holeRadius, top.y - holeRadiusY, bottom.x + holeRadius, bottom.y + holeRadiusY};
}

// The stone in hand hovers over its column with its centre on this line of the strip above the
// board, where the who-begins question is asked too.
inline constexpr int stoneInHandY = 30;
inline constexpr std::string_view whoBeginsQuestion =
    "Wollen Sie mit dem ersten Zug beginnen? (J/N)";
inline constexpr int whoBeginsQuestionRow = 3;
inline constexpr int whoBeginsQuestionColumn = 6;

// The options panel's ten items, each a button with its label on text row 4, 6, ... 22.
inline constexpr int menuItems = 10;
constexpr int menuItemRow(int item) {
    return 4 + 2 * item;
}
// What the button of item 0-9 covers: its face with the white edge one pixel above and left of
// it and the shadow three pixels right and two below.
constexpr PixelBox menuItemBox(int item) {
    const int top = 40 + 28 * item;
    return {459, top, 622, top + 18};
}

// The colours of a stone: its body and, for a hovering stone, its rim.
inline constexpr int stoneDarkColour(Side side) {
    return side == Side::player ? colour::green : colour::red;
}
inline constexpr int stoneLightColour(Side side) {
    return side == Side::player ? colour::lightGreen : colour::lightRed;
}

// The time bar inside its trough: white while full, cyan where time is consumed.
inline constexpr int timeBarLeft = 517;
inline constexpr int timeBarRight = 617;
inline constexpr int timeBarTop = 328;
inline constexpr int timeBarBottom = 334;

// The whole screen with its fixed elements; the "Spiel fortsetzen" label is greyed out while no
// game is paused. Leaves the text foreground at 1, with attribute 0 showing light grey.
void drawGameScreen();

// Greys out every second pixel column of the "Spiel fortsetzen" label.
void hatchContinueLabel();

// All 64 holes empty, over whatever stones the board showed.
void drawBoardHoles();

// The whole time bar white again.
void drawFullTimeBar();

// The light-grey strip above the board, with the stone in hand and the who-begins question.
void clearMessageStrip();

// A hovering stone with its shadow, centred at (x, y) on the strip above the board.
void drawStone(int x, int y, Side side);

}  // namespace kolumbra
