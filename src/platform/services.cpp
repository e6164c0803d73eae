/*
 * Runs work on the one emulated Machine between two boundary calls, where a pending second event
 * can be delivered. The helpers are layered: poll and serve both go through betweenBoundaries,
 * serve first reporting otherService, while draw and change build on serve to add emulated time or
 * a notice that the picture changed. The public functions pick the helper that fits and pass it a
 * lambda. Screen, clock and timer state stays in the machine; nothing is kept here between calls.
 */
#include "platform/services.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/machine.h"

namespace kolumbra {

namespace {

// Every service is a boundary on entry and on return: the once-a-second event runs between two
// steps of the program, never inside a service.
template <typename Work>
auto betweenBoundaries(Work&& work) {
    Machine& pc = machine();
    pc.boundary();
    // A void result cannot be held in a variable, so work without a result needs its own branch.
    if constexpr (std::is_void_v<decltype(work(pc))>) {
        work(pc);
        pc.boundary();
    } else {
        // The result is held by value before the closing boundary, so a handler that runs there
        // cannot change what the caller gets. If the work throws, the closing boundary is not
        // reached.
        auto result = work(pc);
        pc.boundary();
        return result;
    }
}

// The keyboard and clock polls, which the idle rule counts.
template <typename Work>
auto poll(Work&& work) {
    return betweenBoundaries(std::forward<Work>(work));
}

// Any other service, which ends a polling loop.
template <typename Work>
auto serve(Work&& work) {
    // Reported ahead of the opening boundary, so the polling run has ended before a handler can
    // run there.
    machine().otherService();
    return betweenBoundaries(std::forward<Work>(work));
}

// A drawing service: its picture changes and its emulated time passes.
template <typename Draw>
void draw(double perPixel_s, Draw&& drawing) {
    serve([&](Machine& pc) {
        const std::size_t pixels = drawing(pc.ega());
        // The drawing returns its pixel count, which sets the price; a count of 0 still costs
        // perCall_s. The time is spent inside the work, so it has passed when the closing boundary
        // is reached.
        pc.spend(DrawingCost::perCall_s + static_cast<double>(pixels) * perPixel_s);
    });
}

// A service that changes the picture at no noticeable cost.
template <typename Change>
void change(Change&& changing) {
    serve([&](Machine& pc) {
        changing(pc.ega());
        pc.pictureChanged();
    });
}

}  // namespace

void setScreenMode(ScreenMode mode) {
    change([&](Ega& ega) { ega.setScreenMode(mode); });
}

void clearScreen() {
    // Clearing the text screen writes 2000 cells, the graphics page every pixel.
    draw(DrawingCost::perFilledPixel_s, [](Ega& ega) {
        ega.clearScreen();
        return ega.screenMode() == ScreenMode::text
                   ? static_cast<std::size_t>(textRows * textColumns)
                   : static_cast<std::size_t>(pageWidth * pageHeight);
    });
}

void setColour(int foreground) {
    // Only what is printed later changes colour.
    serve([&](Machine& pc) { pc.ega().setColour(foreground); });
}

void setColour(int foreground, int background) {
    // A new background counts as a change of the picture, unlike the foreground alone.
    change([&](Ega& ega) { ega.setColour(foreground, background); });
}

void moveCursor(int row, int column) {
    serve([&](Machine& pc) { pc.ega().moveCursor(row, column); });
}

void printText(std::string_view cp437) {
    draw(DrawingCost::perTextPixel_s, [&](Ega& ega) { return ega.printText(cp437); });
}

void printLine(std::string_view cp437) {
    draw(DrawingCost::perTextPixel_s, [&](Ega& ega) { return ega.printLine(cp437); });
}

void drawLine(int x1, int y1, int x2, int y2, int colour) {
    draw(DrawingCost::perLinePixel_s,
         [&](Ega& ega) { return ega.drawLine(x1, y1, x2, y2, colour); });
}

void drawBox(int x1, int y1, int x2, int y2, int colour) {
    draw(DrawingCost::perLinePixel_s,
         [&](Ega& ega) { return ega.drawBox(x1, y1, x2, y2, colour); });
}

void fillBox(int x1, int y1, int x2, int y2, int colour) {
    draw(DrawingCost::perFilledPixel_s,
         [&](Ega& ega) { return ega.fillBox(x1, y1, x2, y2, colour); });
}

void drawCircle(double cx, double cy, double radius, int colour) {
    draw(DrawingCost::perLinePixel_s,
         [&](Ega& ega) { return ega.drawCircle(cx, cy, radius, colour); });
}

void floodFill(int x, int y, int fillColour, int borderColour) {
    draw(DrawingCost::perFloodPixel_s,
         [&](Ega& ega) { return ega.floodFill(x, y, fillColour, borderColour); });
}

Image grabBlock(int x1, int y1, int x2, int y2) {
    // Goes through serve, not draw, because the caller needs the image and the screen stays as it
    // was. The cost is therefore added here, from the number of attributes grabbed.
    return serve([&](Machine& pc) {
        Image image = pc.ega().grabBlock(x1, y1, x2, y2);
        pc.spend(DrawingCost::perCall_s +
                 static_cast<double>(image.attributes.size()) * DrawingCost::perBlockPixel_s);
        return image;
    });
}

void putBlock(int x, int y, const Image& image) {
    draw(DrawingCost::perBlockPixel_s, [&](Ega& ega) { return ega.putBlock(x, y, image); });
}

void copyPage(int source, int target) {
    draw(DrawingCost::perBlockPixel_s, [&](Ega& ega) {
        ega.copyPage(source, target);
        // A copy is charged for the whole page, however little differs between the two pages.
        return static_cast<std::size_t>(pageWidth * pageHeight);
    });
}

void setPaletteEntry(int attribute, int colour) {
    change([&](Ega& ega) { ega.setPaletteEntry(attribute, colour); });
}

void resetPalette() {
    change([](Ega& ega) { ega.resetPalette(); });
}

std::string readKey() {
    return poll([](Machine& pc) { return pc.readKey(); });
}

std::string waitForKey() {
    std::string key;
    // An empty string means that no key waits. Each turn is a full poll with its two boundaries,
    // so the second event goes on being delivered during the wait.
    while (key.empty()) {
        key = readKey();
    }
    return key;
}

int keyCode(std::string_view key) {
    // The cast keeps codes above 127 positive where char is signed: the byte 0x84 gives 132, not
    // -124. An empty key gives 0.
    return key.empty() ? 0 : static_cast<unsigned char>(key.back());
}

double secondsSinceMidnight() {
    return poll([](Machine& pc) { return pc.secondsSinceMidnight(); });
}

bool withinSeconds(double startOfDay, double seconds) {
    // Being a poll like readKey, it can alternate with it in a waiting loop without otherService
    // being called in between.
    return poll([&](Machine& pc) { return pc.withinSeconds(startOfDay, seconds); });
}

double randomUnit() {
    return serve([](Machine& pc) { return pc.randomUnit(); });
}

void seedRandom(double seed) {
    serve([&](Machine& pc) { pc.seedRandom(seed); });
}

void armSecondTimer(double period_s, TimerHandler handler) {
    serve([&](Machine& pc) { pc.armSecondTimer(period_s, handler); });
}

void enableSecondTimer() {
    serve([](Machine& pc) { pc.enableSecondTimer(); });
}

void disableSecondTimer() {
    serve([](Machine& pc) { pc.disableSecondTimer(); });
}

void playTone(double frequency_hz, double duration_ticks) {
    // No emulated time is spent here, in contrast to draw; the duration is only handed on.
    serve([&](Machine& pc) { pc.playTone(frequency_hz, duration_ticks); });
}

void playMusic(std::string_view text) {
    serve([&](Machine& pc) { pc.playMusic(text); });
}

}  // namespace kolumbra
