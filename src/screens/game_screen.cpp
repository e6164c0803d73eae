#include "screens/game_screen.h"

#include <string_view>

#include "core/state.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/services.h"
#include "screens/disc.h"

namespace kolumbra {

namespace {

using namespace colour;

constexpr int labelColumn = 59;

// The three pieces of the page's frame work, each drawn in this order so that later shapes cover
// the edges of earlier ones.
void drawAreas() {
    fillBox(0, 0, 639, 349, lightGrey);
    drawBox(0, 0, 440, 349, white);
    fillBox(441, 0, 443, 349, darkGrey);
    drawBox(444, 0, 639, 349, white);
}

void drawBoardPanel() {
    fillBox(23, 53, 429, 343, darkGrey);
    fillBox(18, 50, 422, 338, blue);
    drawBox(19, 51, 421, 337, lightBlue);
    drawBox(18, 50, 422, 338, lightCyan);
    drawBox(17, 49, 423, 339, white);
}

// The white edge is one pixel further up and left than the face, so that only its top and left
// sides stay visible once the light-cyan frame covers the rest.
void drawButtons() {
    for (int item = 0; item < menuItems; ++item) {
        const PixelBox button = menuItemBox(item);
        const PixelBox face{button.left + 1, button.top + 1, button.right - 3, button.bottom - 2};
        fillBox(face.left, face.top, button.right, button.bottom, darkGrey);
        fillBox(face.left, face.top, face.right, face.bottom, lightGrey);
        drawBox(button.left, button.top, face.right, face.bottom, white);
        drawBox(face.left, face.top, face.right, face.bottom, lightCyan);
    }
}

void drawTimeBar() {
    fillBox(518, 329, 622, 338, darkGrey);
    fillBox(515, 326, 619, 336, cyan);
    drawBox(515, 326, 619, 336, lightCyan);
    drawFullTimeBar();
}

void printLabel(int row, std::string_view cp437) {
    moveCursor(row, labelColumn);
    printLine(cp437);
}

// Every label is 19 characters long and ends at column 77.
void printLabels() {
    setColour(white, egaColour::lightGrey);
    printLabel(4, "Neues Spiel starten"_cp437);
    printLabel(6, "   Spiel fortsetzen"_cp437);
    if (gamePaused == 0) {
        hatchContinueLabel();
    }
    setColour(blue);
    printLabel(8, "     Anfänger-Modus"_cp437);
    printLabel(10, "       Könner-Modus"_cp437);
    printLabel(12, "     Experten-Modus"_cp437);
    setColour(white);
    printLabel(14, " 15 Sek. Bedenkzeit"_cp437);
    printLabel(16, " 10 Sek. Bedenkzeit"_cp437);
    printLabel(18, "  5 Sek. Bedenkzeit"_cp437);
    setColour(blue);
    printLabel(20, " PC-Lautsprecher AN"_cp437);
    printLabel(22, "   Programm beenden"_cp437);
}

}  // namespace

void drawGameScreen() {
    drawAreas();
    drawBoardPanel();
    drawButtons();
    drawTimeBar();
    printLabels();
}

void hatchContinueLabel() {
    for (int x = 486; x <= 614; x += 2) {
        drawLine(x, 71, x, 83, lightGrey);
    }
}

void drawFullTimeBar() {
    fillBox(timeBarLeft, timeBarTop, timeBarRight, timeBarBottom, white);
}

void clearMessageStrip() {
    fillBox(17, 10, 423, 48, lightGrey);
}

void drawBoardHoles() {
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const auto [x, y] = cellCentre(column, row);
            drawDisc(x, y, holeRadius, darkGrey, holeRimColour);
            drawDisc(x + holeDiscOffset.x, y + holeDiscOffset.y, holeDiscRadius, lightGrey,
                     lightGrey);
        }
    }
}

// The shadow disc first, 2 pixels right and down, then the body with its light rim over it.
void drawStone(int x, int y, Side side) {
    const int dark = stoneDarkColour(side);
    const int light = stoneLightColour(side);
    drawDisc(x + 2, y + 2, holeRadius, darkGrey, dark);
    drawDisc(x, y, holeRadius, dark, light);
}

}  // namespace kolumbra
