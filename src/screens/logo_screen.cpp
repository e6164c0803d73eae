#include "screens/logo_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "core/state.h"
#include "platform/colours.h"
#include "platform/services.h"

namespace kolumbra {

namespace {

using namespace colour;

constexpr char fullBlock = '\xDB';
constexpr char lowerHalfBlock = '\xDC';
constexpr char upperHalfBlock = '\xDF';
constexpr char lightVerticalLine = '\xB3';

// The maker's short name in block letters, five rows high: '#' a block.
constexpr std::array<std::array<std::string_view, 5>, 9> logoLetters{{
    {"###", "# #", "# #", "###", "  #"},            // Q
    {"# #", "# #", "# #", "# #", "###"},            // U
    {"#", "#", "#", "#", "#"},                      // I
    {"#  ", "#  ", "#  ", "#  ", "###"},            // L
    {"#  ", "#  ", "#  ", "#  ", "###"},            // L
    {"###", "# #", "# #", "# #", "###"},            // O
    {"#   #", "## ##", "# # #", "#   #", "#   #"},  // M
    {" # ", "# #", "###", "# #", "# #"},            // A
    {"###", " # ", " # ", " # ", " # "},            // T
}};

// One row of the block logo: each letter's right-hand stroke casts a thin shadow, a light
// vertical line, and a blank separates the letters.
std::string logoRow(std::size_t row) {
    std::string text;
    for (const auto& letter : logoLetters) {
        const std::string_view strokes = letter[row];
        const std::size_t lastStroke = strokes.find_last_of('#');
        std::string cells(strokes.size() + 1, ' ');
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            cells[i] = strokes[i] == '#' ? fullBlock : ' ';
        }
        cells[lastStroke + 1] = lightVerticalLine;
        text += cells + ' ';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void printAt(int row, int column, std::string_view text, int colour) {
    setColour(colour);
    moveCursor(row, column);
    printText(text);
}

}  // namespace

void showLogoScreen() {
    setColour(blue);
    for (std::size_t row = 0; row < logoLetters[0].size(); ++row) {
        moveCursor(8 + static_cast<int>(row), 20);
        printLine(logoRow(row));
    }

    // The emblem, a cluster of coloured squares, and the banner with a coloured bar under the
    // year: the banner field is exactly 32 characters so that the bar lands under "2000".
    setColour(green);
    moveCursor(14, 22);
    printLine(std::string(2, lowerHalfBlock));
    printAt(15, 22, std::string(1, fullBlock), green);
    printAt(15, 23, std::string(2, fullBlock), yellow);
    setColour(blue);
    moveCursor(15, 25);
    printLine(std::string(1, lowerHalfBlock));
    printAt(16, 22, " ", red);
    printAt(16, 23, std::string(2, upperHalfBlock), red);
    printAt(16, 25, std::string(1, upperHalfBlock), blue);
    printAt(16, 26, "           QUILLOMAT            ", white);
    printAt(16, 58, std::string(1, upperHalfBlock), yellow);
    printAt(16, 59, std::string(1, upperHalfBlock), red);
    printAt(16, 60, std::string(1, upperHalfBlock), green);
    printAt(16, 61, std::string(1, upperHalfBlock), blue);
    printAt(15, 58, "2000", white);

    playMusic("MSO0L40g>g>g>g<g<gL10ffL8gL40>g");

    // The logo stays a little over two seconds or until a key, which is consumed.
    keyWait = KeyWait::anyKey;
    const double start = secondsSinceMidnight();
    while (readKey().empty() && withinSeconds(start, 2)) {
    }
    clearScreen();
}

}  // namespace kolumbra
