/*
 * Draws the game screen on a scripted machine and compares single pixels, text cells or whole
 * pages of colour numbers with what is expected. The order of calls matters: the pause flag is set
 * first, then the screen with its empty board is drawn, then the holes, and only then are stones
 * filled in or hovering stones drawn. Drawing calls share the current page, so a test that needs
 * an earlier picture copies the page before it draws again. Colours are the numbers stored in the
 * page, not the shades the palette turns them into. Hole positions come from one centre function,
 * whose results are themselves checked against fixed numbers.
 */
#include "screens/game_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/state.h"
#include "platform/cp437.h"
#include "platform/services.h"
#include "screens/screen_checks.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

using testing::at;
using testing::copyOf;
using testing::ExpectedPixel;

// Googletest builds a new fixture for each test, so a test never sees pixels left by another one.
// The graphics mode must be set before a test draws or reads pixels.
class GameScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        resetState();
        setScreenMode(ScreenMode::graphics);
    }

    // The screen as a game starts on it, with no game paused.
    void drawFreshScreen() {
        // The flag has to be set before the drawing because drawGameScreen reads it to decide
        // whether the continue label is hatched. The holes come last, as they sit on the board
        // face that drawGameScreen paints.
        gamePaused = 0;
        drawGameScreen();
        drawBoardHoles();
    }

    const Ega& ega() const { return m.ega(); }

    testing::ScriptedMachine m;
};

TEST(CellCentre, FollowsTheBoardPitch) {
    struct Case {
        int column, row, x, y;
    };
    // Columns and rows count from 1, with row 1 at the top. The cases follow x = 52 + 48 * (column
    // - 1) and y = 70 + 35 * (row - 1): column 7, row 8 gives 52 + 288 = 340 and 70 + 245 = 315.
    // The four corner cells are among them, so a wrong pitch shows at its largest error.
    for (const Case c : {Case{1, 1, 52, 70}, Case{2, 1, 100, 70}, Case{1, 2, 52, 105},
                         Case{7, 8, 340, 315}, Case{8, 8, 388, 315}, Case{8, 1, 388, 70}}) {
        EXPECT_EQ(cellCentre(c.column, c.row), (PixelPoint{c.x, c.y}))
            << "column " << c.column << ", row " << c.row;
    }
}

TEST_F(GameScreen, DrawsAreasBoardButtonsAndTimeBarInOrder) {
    // The holes are left out on purpose here. The point (200, 200) probed below as board face lies
    // inside the hole centred on (196, 210), column 4 and row 5, and would not be blue once
    // drawBoardHoles had run.
    gamePaused = 0;
    drawGameScreen();
    // Each entry holds x, y, the expected colour number and a name for the failure message. Edges
    // are pinned by neighbouring probes: the time bar is white at x 517 and 617 but
    // trough-coloured at 516 and 618, so it is 101 pixels wide, and rows 328 and 334 against 327
    // and 335 make it 7 high. Because areas overlap, a change in the drawing order also shows, for
    // instance when a shadow covers a frame.
    testing::expectPixels(
        ega(), {
                   {5, 5, 7, "page background"},
                   {200, 30, 7, "hover strip"},
                   {630, 20, 7, "right panel background"},
                   {0, 0, 15, "left area outline"},
                   {440, 200, 15, "left area outline"},
                   {200, 349, 15, "left area outline"},
                   {441, 200, 8, "divider"},
                   {443, 200, 8, "divider"},
                   {444, 200, 15, "right panel outline"},
                   {639, 200, 15, "right panel outline"},
                   {540, 0, 15, "right panel outline"},
                   // The board: white, light-cyan and light-blue frames around the blue face, the
                   // shadow 6 pixels wide on the right and 4 high at the bottom.
                   {17, 200, 15, "outer board frame"},
                   {200, 49, 15, "outer board frame"},
                   {423, 200, 15, "outer board frame"},
                   {200, 339, 15, "outer board frame"},
                   {18, 200, 11, "middle board frame"},
                   {422, 200, 11, "middle board frame"},
                   {19, 200, 9, "inner board frame"},
                   {200, 337, 9, "inner board frame"},
                   {200, 200, 1, "board face"},
                   {424, 200, 8, "board shadow"},
                   {429, 200, 8, "board shadow"},
                   {430, 200, 7, "right of the board shadow"},
                   {200, 340, 8, "board shadow"},
                   {200, 343, 8, "board shadow"},
                   {200, 344, 7, "below the board shadow"},
                   {20, 342, 7, "left of the board shadow"},
                   // The first and the last button: face, white top and left edge, light-cyan
                   // frame, shadow 3 pixels right and 2 below.
                   {462, 48, 7, "button face"},
                   {540, 40, 15, "button's white top edge"},
                   {459, 48, 15, "button's white left edge"},
                   {460, 48, 11, "button frame"},
                   {619, 48, 11, "button frame"},
                   {540, 41, 11, "button frame"},
                   {540, 56, 11, "button frame"},
                   {620, 48, 8, "button shadow"},
                   {622, 48, 8, "button shadow"},
                   {540, 57, 8, "button shadow"},
                   {540, 58, 8, "button shadow"},
                   {623, 48, 7, "right of the button shadow"},
                   {540, 59, 7, "below the button shadow"},
                   {540, 292, 15, "last button's white top edge"},
                   {460, 300, 11, "last button frame"},
                   {621, 300, 8, "last button shadow"},
                   {540, 310, 8, "last button shadow"},
                   {540, 311, 7, "below the last button"},
                   // The time bar: the full white bar in a cyan trough with a light-cyan frame.
                   {517, 331, 15, "time bar"},
                   {617, 331, 15, "time bar"},
                   {567, 328, 15, "time bar"},
                   {567, 334, 15, "time bar"},
                   {516, 331, 3, "trough margin"},
                   {618, 331, 3, "trough margin"},
                   {567, 327, 3, "trough margin"},
                   {567, 335, 3, "trough margin"},
                   {515, 331, 11, "trough frame"},
                   {619, 331, 11, "trough frame"},
                   {567, 326, 11, "trough frame"},
                   {567, 336, 11, "trough frame"},
                   {620, 331, 8, "time-bar shadow"},
                   {622, 331, 8, "time-bar shadow"},
                   {567, 338, 8, "time-bar shadow"},
                   {623, 331, 7, "right of the time-bar shadow"},
                   {567, 339, 7, "below the time-bar shadow"},
                   {516, 338, 7, "left of the time-bar shadow"},
               });
}

TEST_F(GameScreen, PrintsTheTenLabelsOnTheButtons) {
    // A paused game keeps the continue label in row 6 free of hatching, which would otherwise cut
    // through its glyphs and make the text comparison fail.
    gamePaused = 1;
    drawGameScreen();
    struct Label {
        int row;
        const char* text;
        int colour;
    };
    // The labels are padded on the left to 19 characters, so all of them start in column 59 and
    // end in column 77, right-aligned. toCp437 is needed because a cell holds one code page 437
    // byte, while an umlaut may take several bytes in the source text.
    for (const Label& label : {
             Label{4, "Neues Spiel starten", 15},
             Label{6, "   Spiel fortsetzen", 15},
             Label{8, "     Anfänger-Modus", 1},
             Label{10, "       Könner-Modus", 1},
             Label{12, "     Experten-Modus", 1},
             Label{14, " 15 Sek. Bedenkzeit", 15},
             Label{16, " 10 Sek. Bedenkzeit", 15},
             Label{18, "  5 Sek. Bedenkzeit", 15},
             Label{20, " PC-Lautsprecher AN", 1},
             Label{22, "   Programm beenden", 1},
         }) {
        EXPECT_TRUE(testing::textShows(ega(), label.row, 59, toCp437(label.text), label.colour))
            << label.text;
    }
    // The umlauts are the code page 437 glyphs of ä (132) and ö (148).
    EXPECT_TRUE(testing::cellShows(ega(), 8, 67, 132, 1));
    // Both umlauts are the ninth character of their padded label, hence column 59 + 8 = 67 in both
    // rows.
    EXPECT_TRUE(testing::cellShows(ega(), 10, 67, 148, 1));
    // Text cells show attribute 0, which shows light grey while the screen is up.
    EXPECT_EQ(ega().palette()[0], 7);
}

// printText takes no colour, so text printed after the screen is drawn depends on the colour that
// drawGameScreen leaves set. The letter is printed without choosing one first, to make that
// leftover colour visible.
TEST_F(GameScreen, LeavesTheTextColourAtBlue) {
    drawGameScreen();
    moveCursor(25, 1);
    printText("W");
    EXPECT_TRUE(testing::cellShows(ega(), 25, 1, 'W', 1));
}

TEST_F(GameScreen, HatchesTheContinueLabelOnlyWhileNoGameIsPaused) {
    gamePaused = 1;
    drawGameScreen();
    // The copy must be taken before the second drawing, which goes to the same page. Comparing the
    // two copies also shows that drawing over an existing screen changes nothing except the
    // hatching.
    const auto plain = copyOf(ega().page(0));
    gamePaused = 0;
    drawGameScreen();
    const auto hatched = copyOf(ega().page(0));

    int lines = 0;
    for (int x = 0; x < pageWidth; ++x) {
        // The hatching consists of vertical lines on even x values. Rows 71 to 83 lie within text
        // row 6, which covers y 70 to 83 at 14 pixels a row.
        const bool hatchColumn = x >= 486 && x <= 614 && x % 2 == 0;
        lines += hatchColumn ? 1 : 0;
        for (int y = 0; y < pageHeight; ++y) {
            // The hatching is colour number 7 while the cell background is number 0, which the
            // palette shows as light grey. The two can therefore be told apart in the page even
            // where they look alike on the screen.
            if (hatchColumn && y >= 71 && y <= 83) {
                ASSERT_EQ(at(hatched, x, y), 7) << "hatching at (" << x << "," << y << ")";
                // The plain label shows only glyph and background pixels there.
                ASSERT_NE(at(plain, x, y), 7) << "plain label at (" << x << "," << y << ")";
            } else {
                ASSERT_EQ(at(hatched, x, y), at(plain, x, y)) << "(" << x << "," << y << ")";
            }
        }
    }
    // The count covers the x values that meet hatchColumn: (614 - 486) / 2 + 1 = 65.
    EXPECT_EQ(lines, 65);
}

TEST_F(GameScreen, EmptyHoleShowsRimCrescentAndLightDisc) {
    drawFreshScreen();
    // The rim is an ellipse around (52, 70), reaching 20 pixels sideways and 15 up and down. The
    // light disc reaches from x 40 to 70 and has its top at y 60, so its centre is (55, 71), 3
    // pixels right and 1 below the hole's. That shift is what leaves a wide dark crescent at the
    // upper left and a single dark pixel at the right.
    testing::expectPixels(ega(), {
                                     {52, 70, 7, "light disc"},
                                     {55, 71, 7, "centre of the light disc"},
                                     {32, 70, 9, "rim, left"},
                                     {72, 70, 9, "rim, right"},
                                     {52, 55, 9, "rim, top"},
                                     {52, 85, 9, "rim, bottom"},
                                     {36, 70, 8, "dark crescent, left"},
                                     {52, 57, 8, "dark crescent, top"},
                                     {40, 71, 7, "light disc's left edge"},
                                     {39, 71, 8, "dark crescent left of the disc"},
                                     {55, 60, 7, "light disc's top edge"},
                                     {55, 59, 8, "dark crescent above the disc"},
                                     {70, 71, 7, "light disc's right edge"},
                                     {71, 71, 8, "dark crescent, one pixel at the right"},
                                     {29, 70, 1, "board face left of the hole"},
                                     {76, 70, 1, "board face between two holes"},
                                 });
}

// Each hole with its surroundings, a 43 x 33 window around its centre; neighbouring windows do
// not overlap.
std::vector<std::uint8_t> holeWindow(const Ega& ega, int column, int row) {
    const auto [cx, cy] = cellCentre(column, row);
    std::vector<std::uint8_t> window;
    // The rim reaches 20 by 15 pixels from the centre, so the window adds one pixel of
    // surroundings on each side. For column 1, row 1 it spans x 31 to 73 and y 54 to 86. With a
    // pitch of 48 by 35, five columns and two rows stay free between neighbouring windows.
    for (int y = cy - 16; y <= cy + 16; ++y) {
        for (int x = cx - 21; x <= cx + 21; ++x) {
            window.push_back(static_cast<std::uint8_t>(ega.pixel(x, y)));
        }
    }
    return window;
}

bool insideSomeHoleWindow(int x, int y) {
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const auto [cx, cy] = cellCentre(column, row);
            // These bounds must stay the same as those in holeWindow, or the two helpers would
            // disagree about what belongs to a hole.
            if (x >= cx - 21 && x <= cx + 21 && y >= cy - 16 && y <= cy + 16) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(GameScreen, AllSixtyFourHolesLookAlike) {
    drawFreshScreen();
    // The first hole's appearance is checked pixel by pixel in the test above, so equality with it
    // carries those checks over to the other 63.
    const auto first = holeWindow(ega(), 1, 1);
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            EXPECT_EQ(holeWindow(ega(), column, row), first)
                << "column " << column << ", row " << row;
        }
    }
}

TEST_F(GameScreen, HolesTouchNothingOutsideThemAndWipeLandedStones) {
    gamePaused = 0;
    drawGameScreen();
    const auto withoutHoles = copyOf(ega().page(0));
    drawBoardHoles();
    const auto empty = copyOf(ega().page(0));
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            // The check runs one way: a pixel that changed must lie in some window, but a pixel in
            // a window need not have changed, since the windows include some board face.
            if (at(empty, x, y) != at(withoutHoles, x, y)) {
                ASSERT_TRUE(insideSomeHoleWindow(x, y)) << "(" << x << "," << y << ")";
            }
        }
    }

    for (const auto& [column, row, colour] :
         {std::tuple{1, 8, 2}, std::tuple{4, 8, 4}, std::tuple{4, 7, 2}, std::tuple{8, 1, 4}}) {
        const auto [x, y] = cellCentre(column, row);
        // The fill spreads until it meets the rim colour, so it must start inside the rim; the
        // cell centre does.
        floodFill(x, y, colour, holeRimColour);
    }
    // Without this check the final comparison would also pass if the fills had drawn nothing at
    // all.
    ASSERT_NE(copyOf(ega().page(0)), empty);
    drawBoardHoles();
    EXPECT_EQ(copyOf(ega().page(0)), empty);
}

TEST_F(GameScreen, LandedStoneIsTheSameFlatDiscFromAnyPointInsideTheRim) {
    drawFreshScreen();
    const auto empty = copyOf(ega().page(0));
    const auto [cx, cy] = cellCentre(3, 5);
    // The rim colour is the boundary of the fill, not the colour under the starting point, so the
    // fill runs over both the dark crescent and the light disc. Here the centre is (148, 210).
    floodFill(cx, cy, stoneDarkColour(Side::player), holeRimColour);
    const auto fromCentre = copyOf(ega().page(0));

    // A flat green disc: no dark crescent or light disc is left, the rim is kept and nothing
    // outside the rim changed.
    std::set<int> inside;
    for (int y = cy - 16; y <= cy + 16; ++y) {
        for (int x = cx - 21; x <= cx + 21; ++x) {
            inside.insert(at(fromCentre, x, y));
            // Rim pixels (9) and board face (1) must come through the fill unchanged; a gap in the
            // rim would let green leak onto the board and show up here.
            if (at(empty, x, y) == holeRimColour || at(empty, x, y) == 1) {
                EXPECT_EQ(at(fromCentre, x, y), at(empty, x, y)) << "(" << x << "," << y << ")";
            }
        }
    }
    // Exactly face, stone and rim remain. A leftover 7 or 8 would mean that part of the empty hole
    // was not reached by the fill.
    EXPECT_EQ(inside, (std::set<int>{1, 2, 9}));
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            if (std::abs(x - cx) > 21 || std::abs(y - cy) > 16) {
                ASSERT_EQ(at(fromCentre, x, y), at(empty, x, y)) << "(" << x << "," << y << ")";
            }
        }
    }

    struct Offset {
        int dx, dy;
        const char* where;
    };
    // The starting points lie in differently coloured parts of the hole. For example, x 148 - 17 =
    // 131 is in the dark crescent between the rim at 128 and the disc's edge at 136, while the
    // offset (3, 1) hits the disc's centre.
    for (const Offset o :
         {Offset{15, 0, "15 pixels right of the centre"},
          Offset{-17, 0, "in the crescent at the left"},
          Offset{0, -12, "in the crescent at the top"},
          Offset{3, 1, "in the middle of the light disc"}, Offset{-10, 8, "lower left"}}) {
        // Each fill needs an empty hole again; otherwise it would start on the green left by the
        // preceding one and prove nothing.
        drawBoardHoles();
        floodFill(cx + o.dx, cy + o.dy, stoneDarkColour(Side::player), holeRimColour);
        EXPECT_EQ(copyOf(ega().page(0)), fromCentre) << o.where;
    }
}

TEST_F(GameScreen, HoveringStoneHasLightRimDarkBodyAndShadowInsideItsImage) {
    struct Case {
        Side side;
        int x;
        int dark, light;
    };
    for (const Case c : {Case{Side::player, 52, 2, 10}, Case{Side::computer, 386, 4, 12}}) {
        SCOPED_TRACE(c.side == Side::player ? "player" : "computer");
        drawFreshScreen();
        const auto before = copyOf(ega().page(0));
        // At this height the image ends at y 30 + 17 = 47, just above the board frame, which
        // starts at y 49.
        const int y = 30;
        drawStone(c.x, y, c.side);
        // The stone has the same 20 by 15 outline as a hole's rim. The shadow's outer edge is that
        // outline moved by (2, 2), which puts it at x + 22 and y + 17, in the stone's dark colour.
        testing::expectPixels(ega(), {
                                         {c.x, y, c.dark, "body"},
                                         {c.x + 10, y - 5, c.dark, "body"},
                                         {c.x - 20, y, c.light, "rim, left"},
                                         {c.x + 20, y, c.light, "rim, right"},
                                         {c.x, y - 15, c.light, "rim, top"},
                                         {c.x + 21, y + 2, 8, "shadow, right"},
                                         {c.x + 2, y + 16, 8, "shadow, bottom"},
                                         {c.x + 22, y + 2, c.dark, "shadow's edge, right"},
                                         {c.x + 2, y + 17, c.dark, "shadow's edge, bottom"},
                                     });
        // Only the stone's image (x - 22, 15)-(x + 24, 47) changes, and its two left and two
        // right columns stay light grey, so that moving it 2 pixels leaves no trail.
        for (int py = 0; py < pageHeight; ++py) {
            for (int px = 0; px < pageWidth; ++px) {
                // The image is 47 by 33 pixels. It has no spare row at the top or bottom, as the
                // rim touches row 15 and the shadow's edge row 47, so its margins cover sideways
                // movement only.
                const bool inImage = px >= c.x - 22 && px <= c.x + 24 && py >= 15 && py <= 47;
                const int now = ega().pixel(px, py);
                if (!inImage) {
                    ASSERT_EQ(now, at(before, px, py)) << "(" << px << "," << py << ")";
                } else if (px <= c.x - 21 || px >= c.x + 23) {
                    ASSERT_EQ(now, 7) << "margin (" << px << "," << py << ")";
                } else {
                    ASSERT_TRUE(now == 7 || now == 8 || now == c.dark || now == c.light)
                        << "(" << px << "," << py << ") is " << now;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kolumbra
