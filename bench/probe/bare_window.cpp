// The floor for the window benchmarks: a bare SDL2 window of the game's size and presentation
// path (the window surface, no GL) that shows one picture (two colours) and then waits for
// events. With "blink" it then redraws a small square as often as the game's menu pointer
// changes (every third clock tick), which is what waiting in a menu costs at the least.
#include <SDL2/SDL.h>

#include <string_view>

int main(int argc, char** argv) {
    const bool blink = argc > 1 && std::string_view(argv[1]) == "blink";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("no window: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        SDL_Log("no window: %s", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x55, 0x55, 0xFF));
    const SDL_Rect middle{surface->w / 4, surface->h / 4, surface->w / 2, surface->h / 2};
    SDL_FillRect(surface, &middle, SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF));
    SDL_UpdateWindowSurface(window);
    // Three ticks of the PC's clock of 1193182 / 65536 Hz.
    constexpr double blinkInterval_ms = 3 * 65536 * 1000.0 / 1193182;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double counts_ms = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    for (int blinks = 1;; ++blinks) {
        const double next_ms = blinks * blinkInterval_ms;
        const double now_ms = static_cast<double>(SDL_GetPerformanceCounter() - start) / counts_ms;
        SDL_Event event;
        const int got = blink ? SDL_WaitEventTimeout(&event, static_cast<int>(next_ms - now_ms) + 1)
                              : SDL_WaitEvent(&event);
        if (got == 1 && event.type == SDL_QUIT) {
            break;
        }
        if (blink && got == 0) {
            const SDL_Rect pointer{100, 100, 16, 28};
            SDL_FillRect(surface, &pointer,
                         blinks % 2 == 0 ? SDL_MapRGB(surface->format, 0xFF, 0xFF, 0x55) : 0);
            SDL_UpdateWindowSurfaceRects(window, &pointer, 1);
        } else if (got == 0) {
            break;  // SDL_WaitEvent failed
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
