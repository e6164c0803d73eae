#pragma once

// The services the game is written against: display, keyboard, clock, random numbers, the
// once-a-second event and the speaker. Each one works on the emulated machine, checks its
// arguments (throwing Failure on anything out of range) and is a boundary at which a pending
// once-a-second event is delivered.

#include <string>
#include <string_view>

#include "platform/ega.h"

namespace kolumbra {

// Display.
void setScreenMode(ScreenMode mode);
void clearScreen();
void setColour(int foreground);
void setColour(int foreground, int background);
void moveCursor(int row, int column);
void printText(std::string_view cp437);
void printLine(std::string_view cp437);
void drawLine(int x1, int y1, int x2, int y2, int colour);
void drawBox(int x1, int y1, int x2, int y2, int colour);
void fillBox(int x1, int y1, int x2, int y2, int colour);
void drawCircle(double cx, double cy, double radius, int colour);
void floodFill(int x, int y, int fillColour, int borderColour);
Image grabBlock(int x1, int y1, int x2, int y2);
void putBlock(int x, int y, const Image& image);
void copyPage(int source, int target);
void setPaletteEntry(int attribute, int colour);
void resetPalette();

// Keyboard: empty when no key waits, one character for an ordinary key, NUL and the scan code
// for an extended key.
std::string readKey();
// Polls readKey until a key comes and returns it.
std::string waitForKey();
// The code the game decides on: the last character of what readKey returned, so that an extended
// key gives its scan code (and the capitals "H", "P", "K", "M" act like the cursor keys).
int keyCode(std::string_view key);

// Clock and random numbers.
double secondsSinceMidnight();
// Whether no more than `seconds` have passed since a reading of secondsSinceMidnight, also
// across midnight: a loop that polls it waits that long, and sleeps meanwhile.
bool withinSeconds(double startOfDay, double seconds);
double randomUnit();
void seedRandom(double seed);

// The once-a-second event: armed with its period and handler, then enabled and disabled.
using TimerHandler = void (*)();
void armSecondTimer(double period_s, TimerHandler handler);
void enableSecondTimer();
void disableSecondTimer();

// Speaker. playTone's duration is in clock ticks of 1/18.2 s; playTone(0, 0) stops the speaker.
void playTone(double frequency_hz, double duration_ticks);
void playMusic(std::string_view text);

}  // namespace kolumbra
