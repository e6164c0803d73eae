// The window's canvas draws only what changed, onto a surface that keeps what it drew, with
// the scaling coverage it keeps between frames: at every step the window must show exactly what
// scaling the whole frame anew shows.
#include "host/sdl/window_canvas.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "host/sdl/sharp_scaler.h"

namespace kolumbra {
namespace {

class DummyWindow {
  public:
    DummyWindow() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (started_) {
            window_ = SDL_CreateWindow("canvas", 0, 0, 640, 480, SDL_WINDOW_RESIZABLE);
        }
    }
    ~DummyWindow() {
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (started_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    DummyWindow(const DummyWindow&) = delete;
    DummyWindow& operator=(const DummyWindow&) = delete;

    SDL_Window* get() const { return window_; }

  private:
    bool started_ = false;
    SDL_Window* window_ = nullptr;
};

// Where the surface differs from the whole frame scaled anew onto it, if anywhere.
std::optional<std::string> differenceFromWholeScale(SDL_Window* window, const Frame& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        return "no 32-bit window surface";
    }
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(surface->w) * surface->h);
    scaleSharp(ConstImageView{frame.rgb.data(), Frame::width, Frame::height, Frame::width},
               {whole.data(), surface->w, surface->h, surface->w},
               fitCentred(surface->w, surface->h, 4, 3));
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) +
            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & 0xFFFFFFU) != whole[static_cast<std::size_t>(y) * surface->w + x]) {
                return "at " + std::to_string(x) + "," + std::to_string(y) + " of " +
                       std::to_string(surface->w) + "x" + std::to_string(surface->h);
            }
        }
    }
    return std::nullopt;
}

// Random changes of the frame, large and small, random resizes and exposes, for a window that
// starts black (its first picture drawn only where it is not) and for one that does not.
TEST(WindowCanvas, ShowsWhatScalingTheWholeFrameShowsAtEveryStep) {
    constexpr std::array<std::uint32_t, 6> colours{0x000000, 0x0000AA, 0x00AA00,
                                                   0xAA0000, 0xAAAAAA, 0xFFFF55};
    for (const bool blackUntilDrawn : {false, true}) {
        SCOPED_TRACE(blackUntilDrawn ? "black until drawn" : "drawn whole first");
        const DummyWindow window;
        ASSERT_NE(window.get(), nullptr) << SDL_GetError();
        WindowCanvas canvas(window.get(), blackUntilDrawn);
        std::mt19937 random(blackUntilDrawn ? 2 : 1);
        const auto below = [&](int count) {
            return std::uniform_int_distribution<int>(0, count - 1)(random);
        };
        Frame frame;
        std::fill(frame.rgb.begin(), frame.rgb.end(), 0U);
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(step);
            const int kind = step == 0 ? 0 : below(10);
            if (kind < 6) {
                // A rectangle of one colour, reported as changed with a margin or exactly.
                const int width = 1 + below(kind == 0 ? Frame::width : 80);
                const int height = 1 + below(kind == 0 ? Frame::height : 60);
                const PixelRect painted{below(Frame::width - width + 1),
                                        below(Frame::height - height + 1), width, height};
                const std::uint32_t colour = colours[static_cast<std::size_t>(below(6))];
                for (int y = painted.y; y < painted.y + painted.height; ++y) {
                    std::fill_n(frame.rgb.begin() + y * Frame::width + painted.x, painted.width,
                                colour);
                }
                frame.changed = painted;
                if (step == 0) {
                    frame.changed = Frame::whole;
                } else if (below(2) == 0) {
                    const int margin = 1 + below(8);
                    const int left = std::max(0, painted.x - margin);
                    const int top = std::max(0, painted.y - margin);
                    frame.changed = {
                        left, top,
                        std::min(Frame::width, painted.x + painted.width + margin) - left,
                        std::min(Frame::height, painted.y + painted.height + margin) - top};
                }
                canvas.show(frame);
            } else if (kind < 8) {
                SDL_SetWindowSize(window.get(), 160 + below(1100), 120 + below(800));
                canvas.redrawSoon();  // as the host does when the size changed
                if (kind == 6) {
                    canvas.redrawIfDue();
                } else {
                    frame.changed = {};
                    canvas.show(frame);
                }
            } else if (kind == 8) {
                canvas.redrawSoon();  // exposed
                canvas.redrawIfDue();
            } else {
                frame.changed = {};
                canvas.show(frame);  // nothing new
            }
            const auto difference = differenceFromWholeScale(window.get(), frame);
            ASSERT_FALSE(difference) << *difference;
        }
    }
}

}  // namespace
}  // namespace kolumbra
