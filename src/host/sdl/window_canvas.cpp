#include "host/sdl/window_canvas.h"

#include <SDL2/SDL.h>

#include <cstddef>

namespace kolumbra {

namespace {

// The pixels of the window that show the source pixels in `changed`: those whose area reaches
// into them.
PixelRect outputArea(const PixelRect& changed, const PixelRect& target) {
    // Start edges round down and end edges round up, so a surface pixel showing only a sliver of a
    // changed row is redrawn. With 350 rows on 960, changed row 1 gives 960 / 350 = 2 and 1920 /
    // 350 rounded up = 6: rows 2 to 5.
    const auto scaled = [](int source, int outputSize, int sourceSize, bool roundUp) {
        const std::int64_t product = static_cast<std::int64_t>(source) * outputSize;
        return static_cast<int>((product + (roundUp ? sourceSize - 1 : 0)) / sourceSize);
    };
    const int left = target.x + scaled(changed.x, target.width, Frame::width, false);
    const int right =
        target.x + scaled(changed.x + changed.width, target.width, Frame::width, true);
    const int top = target.y + scaled(changed.y, target.height, Frame::height, false);
    const int bottom =
        target.y + scaled(changed.y + changed.height, target.height, Frame::height, true);
    return {left, top, right - left, bottom - top};
}

}  // namespace

std::optional<PicturePoint> picturePointAt(int x, int y, int surfaceWidth, int surfaceHeight) {
    const PixelRect target = fitCentred(surfaceWidth, surfaceHeight, 4, 3);
    if (x < target.x || y < target.y || x >= target.x + target.width ||
        y >= target.y + target.height) {
        return std::nullopt;
    }
    // Being inside the target keeps the result in range: offset 1439 in a target 1440 wide gives
    // 1439 * 640 / 1440 = 639, the picture's last column.
    const auto scaled = [](int offset, int sourceSize, int outputSize) {
        return static_cast<int>(static_cast<std::int64_t>(offset) * sourceSize / outputSize);
    };
    return PicturePoint{scaled(x - target.x, Frame::width, target.width),
                        scaled(y - target.y, Frame::height, target.height)};
}

std::optional<PicturePoint> WindowCanvas::pictureAt(int windowX, int windowY) const {
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (surface == nullptr || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    const auto toSurface = [](int at, int surfaceSize, int windowSize) {
        return static_cast<int>(static_cast<std::int64_t>(at) * surfaceSize / windowSize);
    };
    return picturePointAt(toSurface(windowX, surface->w, width),
                          toSurface(windowY, surface->h, height), surface->w, surface->h);
}

void WindowCanvas::show(const Frame& frame) {
    const PixelRect changed = lastFrame_.store(frame);
    if (redrawDue_ || changed.width > 0) {
        draw(changed);
    }
}

void WindowCanvas::redrawIfDue() {
    if (redrawDue_) {
        // An empty change scales nothing unless the surface is new; the pixels it already holds
        // are only shown again.
        draw({});
    }
}

void WindowCanvas::draw(PixelRect changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
        return;  // minimised or between sizes: an expose event brings the next chance
    }
    const SurfaceShape shape{surface, surface->w, surface->h};
    const PixelRect target = fitCentred(surface->w, surface->h, 4, 3);
    const PixelRect all{0, 0, surface->w, surface->h};
    PixelRect area;        // scaled onto the surface
    bool showAll = false;  // then all of the surface is shown, else only the area
    if (shape == drawnShape_) {
        // A surface that holds the picture drawn last needs only what changed scaled onto it,
        // also when all of it is to be shown again (exposed), unless it was drawn only in part.
        showAll = redrawDue_;
        area = showAll && !drawnWhole_ ? all : outputArea(changed, target);
    } else if (drawnShape_ == SurfaceShape{} && blackUntilDrawn_) {
        // The first picture: what differs from black is all that the black window lacks.
        area = outputArea(changed, target);
    } else {
        area = all;  // a surface made anew (resized)
        showAll = true;
    }
    if (area.width > 0 && area.height > 0) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            return;
        }
        scaleOnto(*surface, area, target);
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
    }
    drawnWhole_ = drawnWhole_ || area == all;
    if (showAll) {
        SDL_UpdateWindowSurface(window_);
    } else if (area.width > 0 && area.height > 0) {
        const SDL_Rect rect{area.x, area.y, area.width, area.height};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    drawnShape_ = shape;
    redrawDue_ = false;
}

void WindowCanvas::scaleOnto(SDL_Surface& surface, PixelRect area, PixelRect target) {
    // The scaler's image starts at the area's corner, so the target moves with it and may start at
    // a negative position: area x 300 and target x 240 give -60. Its full size is kept so that the
    // scale stays the same.
    const PixelRect shifted{target.x - area.x, target.y - area.y, target.width, target.height};
    const int bytesPerPixel = surface.format->BytesPerPixel;
    auto* const corner = static_cast<std::uint8_t*>(surface.pixels) +
                         static_cast<std::ptrdiff_t>(area.y) * surface.pitch +
                         static_cast<std::ptrdiff_t>(area.x) * bytesPerPixel;
    const Uint32 format = surface.format->format;
    // A window surface's alpha is not shown, so ARGB takes 0x00RRGGBB as it is.
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        lastFrame_.scaleTo({reinterpret_cast<std::uint32_t*>(corner), area.width, area.height,
                            surface.pitch / static_cast<int>(sizeof(std::uint32_t))},
                           shifted, scaler_);
    } else {
        // Rows are tightly packed here, so the source pitch given to SDL is the area's width in
        // bytes, not the surface's pitch.
        scratch_.resize(static_cast<std::size_t>(area.width) * area.height);
        lastFrame_.scaleTo({scratch_.data(), area.width, area.height, area.width}, shifted,
                           scaler_);
        SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_RGB888, scratch_.data(),
                          area.width * static_cast<int>(sizeof(std::uint32_t)), format, corner,
                          surface.pitch);
    }
}

}  // namespace kolumbra
