// Loaded into kolumbra by bench/window_idle.sh with LD_PRELOAD, so that the game itself carries
// no measuring code: reports on stderr when the window is first drawn and when it first shows a
// picture (anything but black), in ms after KOLUMBRA_PROBE_START, the launcher's clock (seconds
// since the epoch, as bash's EPOCHREALTIME gives it) just before it started the game.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

bool windowDrawn = false;
bool pictureShown = false;

void report(const char* what) {
    const char* const start = std::getenv("KOLUMBRA_PROBE_START");
    if (start == nullptr) {
        return;
    }
    std::string seconds = start;
    std::replace(seconds.begin(), seconds.end(), ',', '.');  // a locale's decimal comma
    const double now_s =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "kolumbra probe: %s after %.1f ms\n", what,
                 (now_s - std::strtod(seconds.c_str(), nullptr)) * 1000);
}

bool showsAPicture(SDL_Window* window) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        const std::span row(static_cast<const Uint32*>(surface->pixels) +
                                static_cast<std::ptrdiff_t>(y) * surface->pitch / 4,
                            static_cast<std::size_t>(surface->w));
        if (std::any_of(row.begin(), row.end(), [](Uint32 pixel) { return (pixel & 0xFFFFFFU); })) {
            return true;
        }
    }
    return false;
}

void updated(SDL_Window* window) {
    if (!windowDrawn) {
        windowDrawn = true;
        report("window first drawn");
    }
    if (!pictureShown && showsAPicture(window)) {
        pictureShown = true;
        report("first picture shown");
    }
}

template <typename Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto* const real = next<int(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    updated(window);
    return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static auto* const real =
        next<int(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, count);
    updated(window);
    return result;
}
