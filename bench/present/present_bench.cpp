// What presenting a frame costs the window at its default size: the whole page changed (a
// screen drawn anew), and a stone's block moved two pixels (a slide), drawn onto the window
// surface and handed to the display. Needs a display (bench/peers.sh runs it under Xvfb).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/sdl/sdl_host.h"

namespace kolumbra {
namespace {

constexpr std::uint32_t grey = 0xAAAAAA;
constexpr std::uint32_t blue = 0x0000AA;

// A frame of one colour with a block of another at (x, y), the size of a stone in hand.
Frame frameWithBlock(std::uint32_t background, int x, int y) {
    constexpr int blockWidth = 47;
    constexpr int blockHeight = 33;
    Frame frame;
    frame.rgb.assign(frame.rgb.size(), background);
    for (int row = y; row < y + blockHeight; ++row) {
        for (int column = x; column < x + blockWidth; ++column) {
            frame.rgb[static_cast<std::size_t>(row * Frame::width + column)] = 0x00AA00;
        }
    }
    return frame;
}

std::optional<SdlHost>& host(benchmark::State& state) {
    static std::optional<SdlHost> window;
    if (!window) {
        try {
            window.emplace();
        } catch (const std::runtime_error& error) {
            state.SkipWithError(error.what());
        }
    }
    return window;
}

void presentWholeFrame(benchmark::State& state) {
    auto& window = host(state);
    if (!window) {
        return;
    }
    const Frame frames[] = {frameWithBlock(grey, 30, 15), frameWithBlock(blue, 30, 15)};
    int next = 0;
    for (auto _ : state) {
        window->present(frames[next]);
        next ^= 1;
    }
}
BENCHMARK(presentWholeFrame)->Unit(benchmark::kMillisecond);

void presentStoneSlide(benchmark::State& state) {
    auto& window = host(state);
    if (!window) {
        return;
    }
    constexpr int slideSteps = 150;
    std::vector<Frame> frames;
    for (int step = 0; step < slideSteps; ++step) {
        frames.push_back(frameWithBlock(grey, 30 + 2 * step, 15));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        window->present(frames[next]);
        next = (next + 1) % frames.size();
    }
}
BENCHMARK(presentStoneSlide)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kolumbra
