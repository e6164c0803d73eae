/*
 * Runs the title screen on a scripted machine and judges it by the pixels it leaves. The screen
 * handles the script's keys; when it then waits for another, ScriptEnded is thrown and the tests
 * read the machine's pages as they stand at that moment. Which button is highlighted is not read
 * from any state but recognised by its white outer frame. Enter on the start button makes the
 * screen return instead, as the last test expects.
 */
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/services.h"
#include "screens/screen_checks.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

using testing::copyOf;
using testing::ScriptedMachine;

struct Outline {
    int x1, y1, x2, y2;
};

constexpr std::array<Outline, 3> innerFrames{
    {{110, 165, 200, 185}, {250, 165, 400, 185}, {450, 165, 530, 185}}};
// Each outer frame lies 2 pixels outside its inner one on every side: 110 - 2 = 108 and 165 - 2 =
// 163 at the top left, 200 + 2 = 202 and 185 + 2 = 187 at the bottom right.
constexpr std::array<Outline, 3> outerFrames{
    {{108, 163, 202, 187}, {248, 163, 402, 187}, {448, 163, 532, 187}}};

// The attribute every pixel of a rectangle's outline holds, or -1 when they differ.
int outlineColour(const std::vector<std::uint8_t>& page, const Outline& o) {
    const int colour = testing::at(page, o.x1, o.y1);
    for (int x = o.x1; x <= o.x2; ++x) {
        for (const int y : {o.y1, o.y2}) {
            if (testing::at(page, x, y) != colour) {
                return -1;
            }
        }
    }
    for (int y = o.y1; y <= o.y2; ++y) {
        for (const int x : {o.x1, o.x2}) {
            if (testing::at(page, x, y) != colour) {
                return -1;
            }
        }
    }
    return colour;
}

// The one button 1-3 whose outer frame is white while all other frames are dark grey, or 0
// when the frames show anything else.
int highlightedButton(const std::vector<std::uint8_t>& page) {
    int highlighted = 0;
    for (int button = 1; button <= 3; ++button) {
        const auto index = static_cast<std::size_t>(button - 1);
        if (outlineColour(page, innerFrames[index]) != 8) {
            return 0;
        }
        const int outer = outlineColour(page, outerFrames[index]);
        // A second white frame fails this condition because highlighted is already set, and then
        // the next one because 15 is not 8, so the result is 0. Outer frames of 8, 8 and 15 give
        // 3.
        if (outer == 15 && highlighted == 0) {
            highlighted = button;
        } else if (outer != 8) {
            return 0;
        }
    }
    return highlighted;
}

// Page 0 once the title screen waits for the key after the script.
std::vector<std::uint8_t> titleAfter(std::string_view script) {
    ScriptedMachine m(script);
    EXPECT_THROW(showTitleScreen(), ScriptEnded) << script;
    return copyOf(m.ega().page(0));
}

TEST(TitleScreen, ShowsPanelTitleStonesAndButtonsOnBlack) {
    ScriptedMachine m;
    EXPECT_THROW(showTitleScreen(), ScriptEnded);
    const Ega& ega = m.ega();
    testing::expectPixels(
        ega, {
                 {10, 10, 13, "surround"},
                 {600, 300, 13, "surround"},
                 {82, 223, 13, "surround left of the shadow"},
                 {300, 226, 13, "surround below the shadow"},
                 {563, 150, 8, "panel shadow"},
                 {300, 223, 8, "panel shadow"},
                 {300, 150, 7, "panel"},
                 {80, 150, 15, "white panel edge"},
                 {561, 150, 15, "white panel edge"},
                 {300, 100, 15, "white panel edge"},
                 {300, 221, 15, "white panel edge"},
                 {81, 150, 8, "dark panel edge"},
                 {560, 150, 8, "dark panel edge"},
                 {300, 101, 8, "dark panel edge"},
                 {300, 220, 8, "dark panel edge"},
                 // The groove: dark at the top and left, light inside the top and at the right.
                 {300, 110, 8, "groove"},
                 {300, 111, 15, "groove"},
                 {91, 150, 8, "groove"},
                 {92, 150, 8, "groove"},
                 {93, 150, 7, "inside the groove"},
                 {549, 150, 15, "groove"},
                 {550, 150, 8, "groove"},
                 {300, 210, 8, "groove"},
                 {300, 211, 8, "groove"},
                 {300, 209, 7, "inside the groove"},
                 // The red stone reaches over the panel's corner into the surround; the green
                 // one, 10 pixels further right and down, covers its lower right.
                 {70, 100, 4, "red stone over the surround"},
                 {85, 92, 4, "red stone"},
                 {80, 100, 4, "red stone over the panel's corner"},
                 {65, 105, 12, "red stone's rim"},
                 {95, 115, 2, "green stone"},
                 {85, 120, 2, "green stone over the red one's rim"},
                 {105, 105, 2, "green stone over the red one's rim"},
                 {115, 115, 10, "green stone's rim"},
                 {95, 130, 10, "green stone's rim"},
                 {109, 175, 7, "panel between a button's frames"},
                 {112, 166, 7, "panel inside a button"},
             });
    EXPECT_TRUE(testing::textShows(ega, 10, 20, "K O L U M B R A", 15));
    // The three labels as one line, where the buttons' frames cross the blanks between them.
    EXPECT_TRUE(testing::textShows(ega, 13, 16, "Anleitung", 8));
    // With cells 8 pixels wide, columns 27 to 31 cover x 208 to 247, between the first button's
    // outer frame at 202 and the second's at 248. Column 26 is left out because the frames at 200
    // and 202 run through it.
    EXPECT_TRUE(testing::textShows(ega, 13, 27, "     ", 8));
    EXPECT_TRUE(testing::textShows(ega, 13, 35, "Programm-Info", 8));
    EXPECT_TRUE(testing::textShows(ega, 13, 52, "     ", 8));
    EXPECT_TRUE(testing::textShows(ega, 13, 60, "Start", 8));
    EXPECT_EQ(highlightedButton(copyOf(ega.page(0))), 3);

    // Attribute 13 of the surround is displayed as black, and attribute 0, the background of the
    // printed text, as the light grey of the panel, so the text cells do not stand out from it.
    auto palette = Ega::defaultPalette;
    palette[13] = 0;
    palette[0] = 7;
    EXPECT_EQ(ega.palette(), palette);
}

TEST(TitleScreen, KeepsACopyWithoutHighlightOnPageOne) {
    ScriptedMachine m;
    EXPECT_THROW(showTitleScreen(), ScriptEnded);
    const auto shown = copyOf(m.ega().page(0));
    const auto saved = copyOf(m.ega().page(1));
    EXPECT_EQ(highlightedButton(saved), 0);
    // highlightedButton also gives 0 for incomplete frames, so the start button's outer frame is
    // checked for dark grey on its own.
    EXPECT_EQ(outlineColour(saved, outerFrames[2]), 8);
    const Outline& start = outerFrames[2];
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            // Only the one-pixel outline of the start button's outer frame may differ, white on
            // page 0 and dark grey on page 1; the pixels inside it are compared too.
            const bool onStartFrame =
                x >= start.x1 && x <= start.x2 && y >= start.y1 && y <= start.y2 &&
                (x == start.x1 || x == start.x2 || y == start.y1 || y == start.y2);
            if (!onStartFrame) {
                ASSERT_EQ(testing::at(saved, x, y), testing::at(shown, x, y))
                    << "(" << x << "," << y << ")";
            }
        }
    }
}

TEST(TitleScreen, HighlightMovesCyclicallyBothWays) {
    struct Case {
        const char* script;
        int button;
    };
    // The highlight starts on button 3, so "Left Left Left" goes 2, 1, 3 and "6 M M" goes 1, 2, 3.
    // K and M act as Left and Right: they are the characters of scan codes 75 and 77, which a PC
    // keyboard sends for these arrows.
    for (const Case c : {
             Case{"Left", 2},
             Case{"Left Left", 1},
             Case{"Left Left Left", 3},
             Case{"Right", 1},
             Case{"Right Right", 2},
             Case{"Right Right Right", 3},
             Case{"Left Right", 3},
             Case{"Right Left Left", 2},
             Case{"K", 2},
             Case{"M", 1},
             Case{"4", 2},
             Case{"6", 1},
             Case{"4 K", 1},
             Case{"6 M M", 3},
         }) {
        EXPECT_EQ(highlightedButton(titleAfter(c.script)), c.button) << c.script;
    }
}

TEST(TitleScreen, IgnoresAllOtherKeys) {
    const auto untouched = titleAfter("");
    for (const char* key : {"k", "m", "Esc", "Space", "Up", "Down", "H", "P", "8", "2", "5", "a",
                            "Tab", "Backspace", "F1", "F10"}) {
        EXPECT_EQ(titleAfter(key), untouched) << key;
    }
    // Ignored keys between valid ones must neither add nor undo a step: the two Lefts still lead
    // from 3 over 2 to 1.
    const auto onInstructions = titleAfter("Left Left");
    EXPECT_EQ(titleAfter("Left k Left m Up"), onInstructions);
}

TEST(TitleScreen, StartLeavesABlackPageWithTheDefaultPalette) {
    // The last two scripts open another page and come back with Esc, and the highlight must still
    // be where it was: Right leads from 2 to 3, and Left from 1 to 3. Had it gone back to 3, they
    // would reach 1 and 2 instead, and Enter would not start the game.
    for (const char* script : {"Enter", "Right Left Enter", "Left Enter Esc Right Enter",
                               "Left Left Enter Esc Left Enter"}) {
        SCOPED_TRACE(script);
        ScriptedMachine m(script);
        EXPECT_NO_THROW(showTitleScreen());
        const Ega& ega = m.ega();
        EXPECT_EQ(ega.screenMode(), ScreenMode::graphics);
        EXPECT_EQ(ega.palette(), Ega::defaultPalette);
        const auto& page = ega.page(0);
        EXPECT_EQ(std::count(page.begin(), page.end(), 0),
                  static_cast<std::ptrdiff_t>(page.size()));
        // The text foreground is 0: printed text leaves no mark on the black page.
        printText("W");
        EXPECT_TRUE(testing::cellShows(ega, 1, 1, 'W', 0));
    }
}

}  // namespace
}  // namespace kolumbra
