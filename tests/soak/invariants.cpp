/*
 * Inspects the shared state and the picture of a program that waits for a key, and collects a line
 * of text for what does not hold. The state comes from global variables and the picture from the
 * Ega passed in, so both must belong to the same running program. Board and settings are checked
 * on every screen, the time bar only once screenShown has recognised the game screen by its
 * pixels.
 */
#include "soak/invariants.h"

#include <string_view>

#include "core/state.h"
#include "opponent/levels.h"
#include "platform/colours.h"
#include "screens/game_screen.h"

namespace kolumbra::soak {

namespace {

constexpr std::string_view errorHeading = "UNERWARTETER FEHLER";

// The trough around the time bar: its frame, and a margin of one pixel inside it.
constexpr int troughLeft = timeBarLeft - 2;
constexpr int troughRight = timeBarRight + 2;
constexpr int troughTop = timeBarTop - 2;
constexpr int troughBottom = timeBarBottom + 2;

// Between its slides the cursor stone rests over one of the eight columns, this far apart from
// the first; 0 before a game's first move.
constexpr int firstCursorX = 30;
constexpr int columnPitch_px = 48;

// std::to_string writes six decimals, so there is a point that stops the zeros from being cut too
// far: 0.500000 becomes 0.5, and 10.000000 becomes "10." and then 10.
std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

bool isFlag(double value) {
    return value == 0 || value == 1;
}

std::int16_t cell(int column, int row) {
    return board[static_cast<std::size_t>(cellIndex(column, row))];
}

void checkBoard(std::vector<std::string>& broken) {
    int playerStones = 0;
    int computerStones = 0;
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            const std::int16_t value = cell(column, row);
            if (value != emptyCell && value != playerStone && value != computerStone) {
                broken.push_back("board: column " + std::to_string(column) + ", row " +
                                 std::to_string(row) + " holds " + std::to_string(value));
            }
            // A value that is no stone counts for neither side, but the test for floating still
            // treats its cell as occupied.
            playerStones += value == playerStone;
            computerStones += value == computerStone;
            // Row 8 is the bottom; testing row < 8 first keeps cell from being asked for a row 9.
            if (row < 8 && value != emptyCell && cell(column, row + 1) == emptyCell) {
                broken.push_back("board: the stone in column " + std::to_string(column) + ", row " +
                                 std::to_string(row) + " floats over an empty cell");
            }
        }
    }
    // The sides move in turn and either may be one stone ahead, so 4 against 3 passes both ways,
    // while 3 against 1 is reported.
    if (playerStones - computerStones > 1 || computerStones - playerStones > 1) {
        broken.push_back("board: " + std::to_string(playerStones) + " player's stones against " +
                         std::to_string(computerStones) + " computer's stones");
    }
}

void checkSettingsAndFlags(std::vector<std::string>& broken) {
    const auto flag = [&](const char* name, double value) {
        if (!isFlag(value)) {
            broken.push_back(std::string(name) + " is " + number(value) + ", not 0 or 1");
        }
    };
    flag("soundOn", soundOn);
    flag("gamePaused", gamePaused);
    flag("gameOver", gameOver);
    flag("menuNewGame", menuNewGame);
    for (int column = 1; column <= 8; ++column) {
        flag("columnBlocked", columnBlocked[static_cast<std::size_t>(column)]);
    }
    // Before the restart point has set them the settings are still empty.
    const bool settingsSet = !levelName.empty();
    if (settingsSet && !levelNamed(levelName)) {
        broken.push_back("levelName is '" + fromCp437(levelName) + "', not a level");
    }
    if (settingsSet ? thinkTime != 5 && thinkTime != 10 && thinkTime != 15 : thinkTime != 0) {
        broken.push_back("thinkTime is " + number(thinkTime));
    }
    // Before the settings are set thinkTime is 0, so secondsLeft must then be 0 as well.
    if (secondsLeft < 0 || secondsLeft > thinkTime) {
        broken.push_back("secondsLeft " + std::to_string(secondsLeft) + " outside 0-" +
                         number(thinkTime));
    }
    // 0 stands for a bar of which nothing is used up yet.
    if (timeBarX != 0 && (timeBarX < timeBarLeft || timeBarX > timeBarRight)) {
        broken.push_back("timeBarX " + std::to_string(timeBarX) + " outside the bar");
    }
    if (moveColumn < 0 || moveColumn > 8) {
        broken.push_back("moveColumn is " + std::to_string(moveColumn));
    }
    // The eight positions are 30, 78 and so on up to 30 + 7 * 48 = 366. A cursorX of 32 gives 2
    // here, which is no multiple of 48.
    const int fromFirst = cursorX - firstCursorX;
    if (cursorX != 0 &&
        (fromFirst < 0 || fromFirst > 7 * columnPitch_px || fromFirst % columnPitch_px != 0)) {
        broken.push_back("cursorX " + std::to_string(cursorX) + " is over no column");
    }
}

void checkTimeBar(const Ega& ega, std::vector<std::string>& broken) {
    // Returns false on a mismatch so that the loops calling it can stop after their first report.
    const auto expect = [&](int x, int y, int colour, const char* what) {
        if (ega.pixel(x, y) != colour) {
            broken.push_back(std::string(what) + " shows colour " +
                             std::to_string(ega.pixel(x, y)) + " at (" + std::to_string(x) + ", " +
                             std::to_string(y) + ")");
            return false;
        }
        return true;
    };
    // One report for each part of the picture is enough.
    const auto expectRing = [&](int inset, int colour, const char* what) {
        for (int x = troughLeft + inset; x <= troughRight - inset; ++x) {
            if (!expect(x, troughTop + inset, colour, what) ||
                !expect(x, troughBottom - inset, colour, what)) {
                return;
            }
        }
        for (int y = troughTop + inset; y <= troughBottom - inset; ++y) {
            if (!expect(troughLeft + inset, y, colour, what) ||
                !expect(troughRight - inset, y, colour, what)) {
                return;
            }
        }
    };
    expectRing(0, colour::lightCyan, "the trough's frame");
    expectRing(1, colour::cyan, "the trough's margin");
    for (int y = timeBarTop; y <= timeBarBottom; ++y) {
        for (int x = timeBarLeft; x <= timeBarRight; ++x) {
            // From timeBarX to its right end the bar is used up: with 610, the columns up to 609
            // must be white and those from 610 on cyan. With 0 the whole bar must be white.
            const bool consumed = timeBarX != 0 && x >= timeBarX;
            if (!expect(x, y, consumed ? colour::cyan : colour::white,
                        consumed ? "the bar's consumed part" : "the bar's part left")) {
                return;
            }
        }
    }
}

}  // namespace

bool errorScreenShown(const Ega& ega) {
    if (ega.screenMode() != ScreenMode::text) {
        return false;
    }
    for (std::size_t i = 0; i < errorHeading.size(); ++i) {
        // Text rows and columns count from 1, so character i of the heading stands in column i +
        // 1.
        if (ega.cell(1, static_cast<int>(i) + 1).character != errorHeading[i]) {
            return false;
        }
    }
    return true;
}

Screen screenShown(const Ega& ega) {
    if (ega.screenMode() == ScreenMode::text) {
        return errorScreenShown(ega) ? Screen::error : Screen::logo;
    }
    // The game screen's divider runs from top to bottom. On the others, a background around a
    // panel: the title screen's ends above the pages' bottom rows, and the instructions page
    // reaches further left than the information page.
    if (ega.pixel(442, 5) == colour::darkGrey && ega.pixel(442, 345) == colour::darkGrey) {
        return Screen::game;
    }
    // The background is read from the corner rather than assumed, so the comparisons below do not
    // depend on which attribute a screen uses for it. The title screen has to be ruled out before
    // the last line, which only tells the other two apart.
    const int background = ega.pixel(5, 5);
    if (ega.pixel(115, 280) == background) {
        return Screen::title;
    }
    return ega.pixel(105, 280) != background ? Screen::instructions : Screen::information;
}

std::vector<std::string> brokenInvariants(const Ega& ega) {
    std::vector<std::string> broken;
    checkBoard(broken);
    checkSettingsAndFlags(broken);
    const Screen screen = screenShown(ega);
    if (screen == Screen::error) {
        broken.emplace_back("the error screen is shown");
    }
    // The other screens have no time bar, and whatever they show in its place would be reported as
    // broken.
    if (screen == Screen::game) {
        checkTimeBar(ega, broken);
    }
    return broken;
}

}  // namespace kolumbra::soak
