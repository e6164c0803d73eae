#include "screens/title_screen.h"

#include <string>

#include "core/state.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "platform/services.h"
#include "screens/disc.h"
#include "screens/instruction_pages.h"

namespace kolumbra {

namespace {

using namespace colour;

constexpr int surround = lightMagenta;  // shows black while the title screen is up

constexpr int keyFour = '4';
constexpr int keySix = '6';

enum Button { instructions = 1, information = 2, start = 3 };

void drawFrame(const PixelBox& frame, int colour) {
    drawBox(frame.left, frame.top, frame.right, frame.bottom, colour);
}

const TitleButtonFrames& framesOf(int button) {
    return titleButtonFrames[static_cast<std::size_t>(button - 1)];
}

void drawInner(int button, int colour) {
    drawFrame(framesOf(button).inner, colour);
}

void drawOuter(int button, int colour) {
    drawFrame(framesOf(button).outer, colour);
}

// The panel with its grooved inner rectangle, the title, the two stones over the panel's upper
// left corner (the green one covers the lower right of the red one), and the three buttons
// without highlight.
void buildTitleScreen() {
    setScreenMode(ScreenMode::graphics);
    setPaletteEntry(surround, egaColour::black);
    fillBox(0, 0, 639, 349, surround);
    fillBox(85, 105, 565, 225, darkGrey);
    fillBox(80, 100, 560, 220, lightGrey);
    drawBox(91, 111, 549, 210, white);
    drawBox(91, 110, 550, 210, darkGrey);
    drawBox(92, 110, 550, 211, darkGrey);
    setColour(white, egaColour::lightGrey);
    moveCursor(10, 20);
    printLine("K O L U M B R A"_cp437);
    drawBox(81, 101, 560, 220, darkGrey);
    drawBox(80, 100, 561, 221, white);
    drawDisc(85, 105, 20, red, lightRed);
    drawDisc(95, 115, 20, green, lightGreen);
    setColour(darkGrey);
    moveCursor(13, 16);
    printLine("Anleitung          Programm-Info            Start"_cp437);
    for (int button = instructions; button <= start; ++button) {
        drawInner(button, darkGrey);
        drawOuter(button, darkGrey);
    }
    copyPage(0, 1);
    selectedButton = start;
}

void drawHighlight() {
    switch (selectedButton) {
        case instructions:
            drawInner(information, darkGrey);
            drawOuter(information, darkGrey);
            drawInner(instructions, darkGrey);
            drawOuter(instructions, white);
            break;
        case information:
            drawInner(instructions, darkGrey);
            drawOuter(instructions, darkGrey);
            drawInner(information, darkGrey);
            drawOuter(information, white);
            break;
        default:
            drawInner(start, darkGrey);
            drawOuter(start, white);
            break;
    }
}

// The code of the last character of a key's text: an extended key gives its scan code.
int awaitKeyCode() {
    while (!readKey().empty()) {
    }
    keyWait = KeyWait::titleButton;
    return keyCode(waitForKey());
}

void moveSelection(int newButton) {
    const int oldButton = selectedButton;
    selectedButton = newButton;
    drawOuter(newButton, white);
    drawOuter(oldButton, darkGrey);
}

// The page goes black before the palette comes back, so that no pixel of the surround flashes
// up in the default colour of its attribute.
void leaveTitleScreen() {
    fillBox(0, 0, 639, 349, surround);
    setColour(0, egaColour::black);
    clearScreen();
    resetPalette();
}

}  // namespace

void showTitleScreen() {
    buildTitleScreen();
    for (;;) {
        drawHighlight();
        const int code = awaitKeyCode();
        if (code == keyCodes::left || code == keyFour) {
            moveSelection(selectedButton == instructions ? start : selectedButton - 1);
        } else if (code == keyCodes::right || code == keySix) {
            moveSelection(selectedButton == start ? instructions : selectedButton + 1);
        } else if (code == keyCodes::enter) {
            if (selectedButton == start) {
                leaveTitleScreen();
                return;
            }
            if (selectedButton == information) {
                showInfoPage();
            } else {
                showInstructionsPage();
            }
        }
    }
}

}  // namespace kolumbra
