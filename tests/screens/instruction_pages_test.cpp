/*
 * Runs the title screen with scripted keys that open the instructions or the information page, and
 * checks the picture on page 0. A script holds no more keys than are needed, so the wait for the
 * next key ends in ScriptEnded and leaves the finished picture to be read. Some tests probe single
 * pixels, text lines and glyphs; others compare whole pages from separate runs, to show that
 * closing a page restores the title and that reopening it gives the same picture. Pixel values are
 * colour numbers, so the palette is checked on its own.
 */
#include "screens/instruction_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/failure.h"
#include "screens/port_settings.h"
#include "screens/screen_checks.h"
#include "screens/title_screen.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

using testing::copyOf;
using testing::ScriptedMachine;

// The Left keys move the highlight to the button and Enter opens its page. Leaving out the Enter
// gives the title screen with that button highlighted, which a test below uses as its reference.
constexpr std::string_view toInstructions = "Left Left Enter";
constexpr std::string_view toInformation = "Left Enter";

// Page 0 once the title screen (or the page it opened) waits for the key after the script.
std::vector<std::uint8_t> pageAfter(std::string_view script) {
    // The machine lives only for this call, so each script starts from a fresh screen and the page
    // has to be copied out before it is gone. The check is an EXPECT because googletest's ASSERT
    // macros cannot be used in a function that returns a value.
    ScriptedMachine m(script);
    EXPECT_THROW(showTitleScreen(), ScriptEnded) << script;
    return copyOf(m.ega().page(0));
}

// Key names in a script are separated by blanks. The views are turned into strings first because
// string_view has no concatenation with a string literal here.
std::string join(std::string_view a, std::string_view b) {
    return std::string(a) + " " + std::string(b);
}

// The stones and the miniature board, the same on both pages.
void expectDecoration(const Ega& ega) {
    // Several stones overlap, so these probes depend on the drawing order: at (430, 260) the green
    // stone has to come after the red one. Each stone is probed both in its body and, for some, on
    // its lighter rim. The miniature board has its frame at x 290 and 354 and at y 240 and 286.
    testing::expectPixels(ega, {
                                   {490, 270, 4, "red stone"},
                                   {495, 270, 12, "red stone's rim"},
                                   {138, 250, 4, "red stone"},
                                   {196, 250, 4, "red stone"},
                                   {430, 260, 2, "green stone drawn over a red one"},
                                   {250, 265, 2, "green stone filled off its centre"},
                                   {180, 265, 2, "green stone filled off its centre"},
                                   {390, 240, 2, "the last green stone"},
                                   {395, 240, 10, "green stone's rim"},
                                   {292, 242, 8, "miniature board"},
                                   {302, 245, 8, "miniature board between two holes"},
                                   {290, 260, 15, "miniature board's frame"},
                                   {354, 260, 15, "miniature board's frame"},
                                   {320, 240, 15, "miniature board's frame"},
                                   {320, 286, 15, "miniature board's frame"},
                                   {297, 245, 0, "first hole"},
                                   {347, 280, 0, "last hole"},
                                   {293, 245, 1, "hole's rim"},
                                   {301, 245, 1, "hole's rim"},
                                   {297, 285, 8, "below the last row of holes"},
                               });
    // 6 x 6 holes, light grey in blue rims with the dark-grey board between them.
    for (int y = 245; y <= 280; y += 7) {
        // Holes lie 10 pixels apart across and 7 down, so the sixth column is at 297 + 50 = 347
        // and the sixth row at 245 + 35 = 280. A rim reaches 4 pixels sideways. The next hole's
        // rim begins at x + 10 - 4 = x + 6, which leaves x + 5 as the only board pixel between
        // them.
        for (int x = 297; x <= 347; x += 10) {
            // The page holds 0 here, and it is the palette that shows it as light grey.
            EXPECT_EQ(ega.pixel(x, y), 0) << "hole at (" << x << "," << y << ")";
            EXPECT_EQ(ega.pixel(x + 4, y), 1) << "rim of the hole at (" << x << "," << y << ")";
            EXPECT_EQ(ega.pixel(x + 5, y), 8) << "right of the hole at (" << x << "," << y << ")";
        }
    }
}

// The palette of the title screen stays: the surround shows black, text cells light grey.
void expectTitlePalette(const Ega& ega) {
    // The pixel checks see only the numbers 13 and 0, so they would still pass with a wrong
    // palette. These two entries are what make the surround black and the text background light
    // grey.
    EXPECT_EQ(ega.palette()[13], 0);
    EXPECT_EQ(ega.palette()[0], 7);
}

TEST(InstructionsPage, ShowsPanelStonesHeadingAndText) {
    ScriptedMachine m(toInstructions);
    EXPECT_THROW(showTitleScreen(), ScriptEnded);
    const Ega& ega = m.ega();
    // The panel runs from (100, 50) to (548, 300) and its shadow lies 5 pixels further right and
    // down, ending at x 553 and y 305. The red stone is centred on (100, 50) and the green one on
    // (110, 60), both 20 by 15 pixels from centre to rim. The probe at (120, 50) lies on the red
    // stone's right rim, so green there shows that the second stone was drawn last.
    testing::expectPixels(ega, {
                                   {10, 10, 13, "surround"},
                                   {600, 340, 13, "surround"},
                                   {50, 330, 13, "surround"},
                                   {551, 200, 8, "panel shadow"},
                                   {553, 200, 8, "panel shadow"},
                                   {554, 200, 13, "right of the shadow"},
                                   {300, 303, 8, "panel shadow"},
                                   {300, 305, 8, "panel shadow"},
                                   {300, 306, 13, "below the shadow"},
                                   {102, 303, 13, "left of the shadow"},
                                   {100, 200, 15, "white panel edge"},
                                   {548, 200, 15, "white panel edge"},
                                   {300, 50, 15, "white panel edge"},
                                   {300, 300, 15, "white panel edge"},
                                   {101, 200, 8, "dark panel edge"},
                                   {547, 200, 8, "dark panel edge"},
                                   {300, 51, 8, "dark panel edge"},
                                   {300, 299, 8, "dark panel edge"},
                                   {105, 200, 7, "panel"},
                                   {546, 200, 7, "panel"},
                                   {300, 160, 7, "the empty row 12"},
                                   // A red stone centred on the panel's corner, filled over the
                                   // frame into the surround, and a green one over its lower right.
                                   {85, 50, 4, "red stone"},
                                   {100, 38, 4, "red stone over the surround"},
                                   {80, 50, 12, "red stone's rim"},
                                   {100, 35, 12, "red stone's rim"},
                                   {110, 60, 2, "green stone"},
                                   {120, 60, 2, "green stone"},
                                   {100, 55, 2, "green stone over the panel's frame"},
                                   {120, 50, 2, "green stone over the red one's rim"},
                                   {130, 60, 10, "green stone's rim"},
                                   {110, 75, 10, "green stone's rim"},
                               });
    EXPECT_TRUE(testing::textShows(ega, 5, 20, "A N L E I T U N G", 15));
    struct Line {
        int row;
        const char* text;
    };
    // Every line starts in column 15, and row 12 stays empty between the two paragraphs. The
    // longest lines have 53 characters and end in column 67, at pixel 535, short of the panel's
    // dark edge at 547.
    for (const Line& line : {
             Line{7, "Bei dem Spiel »Kolumbra« handelt es sich um ein"},
             Line{8, "Strategiespiel, bei dem Sie Ihre grünen Spielsteine"},
             Line{9, "möglichst so setzen, daß Sie eine 4er-Reihe erhalten."},
             Line{10, "Doch vorsicht - der Computer (rote Steine) spielt mit"},
             Line{11, "dem gleichen Ziel!"},
             Line{13, "Zum Einstieg sei der Anfänger-Modus empfohlen, bei"},
             Line{14, "dem ein Sieg nicht schwerfällt. Danach sollten Sie"},
             Line{15, "Ihr Können an dem intelligenterer Gegner messen..."},
             Line{16, "Als Zusatzoption ist begrenzte Bedenkzeit integriert."},
         }) {
        EXPECT_TRUE(testing::textShows(ega, line.row, 15, toCp437(line.text), 8)) << line.text;
    }
    expectDecoration(ega);
    expectTitlePalette(ega);
}

TEST(InstructionsPage, ShowsTheCodePage437GlyphsOfItsSpecialCharacters) {
    ScriptedMachine m(toInstructions);
    EXPECT_THROW(showTitleScreen(), ScriptEnded);
    struct Special {
        int row, column;
        std::uint8_t character;
        const char* what;
    };
    // The codes are written as numbers so that they do not pass through toCp437; a wrong mapping
    // there could otherwise sit on both sides of the comparison. The columns follow from the text:
    // 14 characters precede the » in row 7, so it stands in column 15 + 14 = 29.
    for (const Special s : {
             Special{7, 29, 175, "» before Kolumbra"},
             Special{7, 38, 174, "« after Kolumbra"},
             Special{8, 50, 129, "ü of grünen"},
             Special{9, 16, 148, "ö of möglichst"},
             Special{9, 38, 225, "ß of daß"},
             Special{13, 39, 132, "ä of Anfänger"},
             Special{14, 41, 132, "ä of schwerfällt"},
             Special{15, 20, 148, "ö of Können"},
         }) {
        EXPECT_TRUE(testing::cellShows(m.ega(), s.row, s.column, s.character, 8)) << s.what;
    }
}

TEST(InfoPage, ShowsPanelEngravedAndRaisedBoxesAndTexts) {
    ScriptedMachine m(toInformation);
    EXPECT_THROW(showTitleScreen(), ScriptEnded);
    const Ega& ega = m.ega();
    // The panel runs from (110, 60) to (530, 300), with the shadow again 5 pixels further out.
    // Both boxes consist of three nested one-pixel frames, and only the order of the colours makes
    // one look sunk and the other raised. Each side is therefore probed at three neighbouring
    // pixels plus, in places, the one just inside. The upper box ends at y 175 and the lower one
    // starts at 180; the probe at 177 keeps the strip between them free.
    testing::expectPixels(ega, {
                                   {10, 10, 13, "surround"},
                                   {600, 340, 13, "surround"},
                                   {533, 200, 8, "panel shadow"},
                                   {535, 200, 8, "panel shadow"},
                                   {536, 200, 13, "right of the shadow"},
                                   {300, 303, 8, "panel shadow"},
                                   {300, 305, 8, "panel shadow"},
                                   {300, 306, 13, "below the shadow"},
                                   {112, 303, 13, "left of the shadow"},
                                   {110, 200, 15, "white panel edge"},
                                   {530, 200, 15, "white panel edge"},
                                   {300, 60, 15, "white panel edge"},
                                   {300, 300, 15, "white panel edge"},
                                   {111, 200, 8, "dark panel edge"},
                                   {529, 200, 8, "dark panel edge"},
                                   {300, 61, 8, "dark panel edge"},
                                   {300, 299, 8, "dark panel edge"},
                                   {113, 200, 7, "panel"},
                                   {300, 177, 7, "panel between the boxes"},
                                   // The upper box engraved: dark, light, dark from outside in.
                                   {115, 120, 8, "upper box"},
                                   {116, 120, 15, "upper box"},
                                   {117, 120, 8, "upper box"},
                                   {118, 120, 7, "inside the upper box"},
                                   {525, 120, 8, "upper box"},
                                   {524, 120, 15, "upper box"},
                                   {523, 120, 8, "upper box"},
                                   {300, 65, 8, "upper box"},
                                   {300, 66, 15, "upper box"},
                                   {300, 67, 8, "upper box"},
                                   {300, 68, 7, "inside the upper box"},
                                   {300, 173, 8, "upper box"},
                                   {300, 174, 15, "upper box"},
                                   {300, 175, 8, "upper box"},
                                   // The lower box raised: light, dark, light.
                                   {115, 240, 15, "lower box"},
                                   {116, 240, 8, "lower box"},
                                   {117, 240, 15, "lower box"},
                                   {118, 240, 7, "inside the lower box"},
                                   {525, 240, 15, "lower box"},
                                   {524, 240, 8, "lower box"},
                                   {523, 240, 15, "lower box"},
                                   {300, 180, 15, "lower box"},
                                   {300, 181, 8, "lower box"},
                                   {300, 182, 15, "lower box"},
                                   {300, 293, 15, "lower box"},
                                   {300, 294, 8, "lower box"},
                                   {300, 295, 15, "lower box"},
                               });
    EXPECT_TRUE(testing::textShows(ega, 7, 17, "       Programm-Info:  KOLUMBRA (DOS)", 15));
    // The notice and the address come from the port's settings, so the test follows a change of
    // their wording. The blanks before them are fixed, which puts the notice in column 17 + 9 = 26
    // and the address in column 17 + 16 = 33.
    EXPECT_TRUE(testing::textShows(ega, 9, 17, std::string(9, ' ') + std::string(portNotice), 8));
    EXPECT_TRUE(
        testing::textShows(ega, 11, 17, std::string(16, ' ') + std::string(portContactAddress), 1));
    EXPECT_TRUE(testing::textShows(ega, 16, 17, "            Version 2000a, Juli 2000", 5));
    expectDecoration(ega);
    expectTitlePalette(ega);
}

TEST(Pages, ShareTheSameDecoration) {
    const auto instructions = pageAfter(toInstructions);
    const auto information = pageAfter(toInformation);
    // The window holds the stones and the miniature board but none of the parts in which the pages
    // differ. Text row 16 ends at y 223, above it, and the frame of the lower information box runs
    // outside it, with its innermost lines at x 117 and 523 and y 182 and 293.
    for (int y = 230; y <= 290; ++y) {
        for (int x = 125; x <= 505; ++x) {
            ASSERT_EQ(testing::at(information, x, y), testing::at(instructions, x, y))
                << "(" << x << "," << y << ")";
        }
    }
}

TEST(Pages, AnyKeyRestoresTheTitleScreenWithTheOpeningButtonHighlighted) {
    // The references are title screens reached by moving the highlight only, without ever opening
    // a page. Equality with them covers the whole picture, including which button is highlighted.
    const auto onInstructions = pageAfter("Left Left");
    const auto onInformation = pageAfter("Left");
    struct Case {
        std::string_view open;
        const char* key;
        const std::vector<std::uint8_t>& title;
    };
    // Left, Right, Space and Enter are included because they could also act on the title screen.
    // If a page closed but passed its key on, Left would move the highlight and Enter would open
    // the page again, and the picture would differ from the reference.
    for (const Case& c : {
             Case{toInstructions, "Esc", onInstructions},
             Case{toInformation, "Space", onInformation},
             Case{toInstructions, "a", onInstructions},
             Case{toInformation, "Right", onInformation},
             Case{toInstructions, "Left", onInstructions},
             Case{toInformation, "Enter", onInformation},
             Case{toInstructions, "F1", onInstructions},
         }) {
        const std::string script = join(c.open, c.key);
        EXPECT_EQ(pageAfter(script), c.title) << script;
    }
}

TEST(Pages, DrawTheSamePictureEachTimeTheyOpen) {
    for (const std::string_view open : {toInstructions, toInformation}) {
        const auto first = pageAfter(open);
        // Closing a page leaves its button highlighted, so a single Enter opens it again. This
        // script compares the second opening with the first, the next one the third, which would
        // reveal anything left over from an earlier drawing.
        EXPECT_EQ(pageAfter(join(open, "Esc Enter")), first) << open;
        EXPECT_EQ(pageAfter(join(open, "Esc Enter Space Enter")), first) << open;
    }
}

}  // namespace
}  // namespace kolumbra
