#include "screens/instruction_pages.h"

#include <array>
#include <string>
#include <string_view>

#include "core/state.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/services.h"
#include "screens/disc.h"
#include "screens/port_settings.h"

namespace kolumbra {

namespace {

using namespace colour;

constexpr int surround = lightMagenta;  // shows black, as on the title screen
constexpr int textBackground = 0;       // shows light grey, as on the title screen

struct SmallStone {
    int x, y;
    int colour;  // red or green, with a rim of its light shade
};

// Drawn in this order: later stones cover earlier ones, and where a red and a green one share a
// centre the green one, drawn later, remains.
constexpr std::array<SmallStone, 36> smallStones{{
    {490, 270, red},   {460, 280, red},   {440, 275, red},   {420, 273, red},   {370, 265, red},
    {280, 270, red},   {138, 250, red},   {220, 260, red},   {210, 265, red},   {180, 255, red},
    {270, 258, red},   {250, 265, green}, {399, 255, red},   {390, 268, green}, {430, 260, red},
    {420, 266, green}, {448, 265, red},   {476, 250, red},   {480, 268, red},   {140, 260, green},
    {150, 254, red},   {180, 265, green}, {196, 250, red},   {210, 256, green}, {410, 258, green},
    {430, 260, green}, {460, 270, green}, {480, 274, green}, {470, 252, green}, {260, 270, green},
    {250, 248, green}, {200, 240, green}, {180, 245, green}, {160, 250, green}, {370, 248, green},
    {390, 240, green},
}};

// The stones scattered over the lower part of the panel around a miniature board of 6 x 6 holes.
void drawDecoration() {
    for (const SmallStone& stone : smallStones) {
        drawDisc(stone.x, stone.y, 5, stone.colour, stone.colour == green ? lightGreen : lightRed);
    }
    fillBox(290, 240, 354, 286, darkGrey);
    drawBox(290, 240, 354, 286, white);
    for (int y = 245; y <= 280; y += 7) {
        for (int x = 297; x <= 347; x += 10) {
            drawDisc(x, y, 4, textBackground, blue);
        }
    }
}

// Any key closes the page, also one typed while it was being drawn.
void awaitKeyAndRestoreTitle() {
    keyWait = KeyWait::anyKey;
    waitForKey();
    copyPage(1, 0);
}

void printAt(int row, int column, std::string_view cp437) {
    moveCursor(row, column);
    printLine(cp437);
}

constexpr int infoColumn = 17;
constexpr int noticeIndent = 9;
constexpr int addressIndent = 16;
// Column 65 is the last one whose cell stays clear of the frames of the upper box.
constexpr int lastInfoColumn = 65;
static_assert(infoColumn + noticeIndent + static_cast<int>(portNotice.size()) - 1 <= lastInfoColumn,
              "the notice must fit inside the upper box");
static_assert(infoColumn + addressIndent + static_cast<int>(portContactAddress.size()) - 1 <=
                  lastInfoColumn,
              "the address must fit inside the upper box");

}  // namespace

void showInstructionsPage() {
    fillBox(0, 0, 639, 349, surround);
    fillBox(105, 55, 553, 305, darkGrey);
    fillBox(100, 50, 548, 300, lightGrey);
    drawBox(100, 50, 548, 300, white);
    drawBox(101, 51, 547, 299, darkGrey);
    // A red stone centred on the panel's top-left corner, filled over the frame lines into the
    // surround, and a green one over its lower right.
    drawDisc(100, 50, 20, red, lightRed);
    drawDisc(110, 60, 20, green, lightGreen);
    setColour(white);
    printAt(5, 20, "A N L E I T U N G"_cp437);
    setColour(darkGrey);
    printAt(7, 15, "Bei dem Spiel »Kolumbra« handelt es sich um ein"_cp437);
    printAt(8, 15, "Strategiespiel, bei dem Sie Ihre grünen Spielsteine"_cp437);
    printAt(9, 15, "möglichst so setzen, daß Sie eine 4er-Reihe erhalten."_cp437);
    printAt(10, 15, "Doch vorsicht - der Computer (rote Steine) spielt mit"_cp437);
    printAt(11, 15, "dem gleichen Ziel!"_cp437);
    printAt(13, 15, "Zum Einstieg sei der Anfänger-Modus empfohlen, bei"_cp437);
    printAt(14, 15, "dem ein Sieg nicht schwerfällt. Danach sollten Sie"_cp437);
    printAt(15, 15, "Ihr Können an dem intelligenterer Gegner messen..."_cp437);
    printAt(16, 15, "Als Zusatzoption ist begrenzte Bedenkzeit integriert."_cp437);
    drawDecoration();
    awaitKeyAndRestoreTitle();
}

void showInfoPage() {
    fillBox(0, 0, 639, 349, surround);
    fillBox(115, 65, 535, 305, darkGrey);
    fillBox(110, 60, 530, 300, lightGrey);
    drawBox(110, 60, 530, 300, white);
    drawBox(111, 61, 529, 299, darkGrey);
    setColour(white);
    printAt(7, infoColumn, "       Programm-Info:  KOLUMBRA (DOS)"_cp437);
    setColour(darkGrey);
    printAt(9, infoColumn, std::string(noticeIndent, ' ') + std::string(portNotice));
    setColour(blue);
    printAt(11, infoColumn, std::string(addressIndent, ' ') + std::string(portContactAddress));
    setColour(magenta);
    printAt(16, infoColumn, "            Version 2000a, Juli 2000"_cp437);
    // The upper box reads as engraved (dark, light, dark), the lower one as raised.
    drawBox(115, 65, 525, 175, darkGrey);
    drawBox(116, 66, 524, 174, white);
    drawBox(117, 67, 523, 173, darkGrey);
    drawBox(115, 180, 525, 295, white);
    drawBox(116, 181, 524, 294, darkGrey);
    drawBox(117, 182, 523, 293, white);
    drawDecoration();
    awaitKeyAndRestoreTitle();
}

}  // namespace kolumbra
