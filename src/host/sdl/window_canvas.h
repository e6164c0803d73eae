#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/sdl/retained_frame.h"
#include "platform/host.h"

struct SDL_Surface;
struct SDL_Window;

namespace kolumbra {

// A pixel of the 640 x 350 picture.
struct PicturePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// The picture's pixel shown at a pixel of a window surface of the given size, where the picture
// is drawn at 4:3, as large as fits and centred; nothing in the black bars beside it.
std::optional<PicturePoint> picturePointAt(int x, int y, int surfaceWidth, int surfaceHeight);

// The picture in the window: the last frame, drawn onto the window's surface at the 4:3 of a
// CRT, sharply scaled and centred, all of it or only the part that changed.
class WindowCanvas {
  public:
    // `blackUntilDrawn`: the window shows black wherever nothing has been drawn on it yet, so
    // that its first picture need only draw and show what is not black.
    WindowCanvas(SDL_Window* window, bool blackUntilDrawn)
        : window_(window), blackUntilDrawn_(blackUntilDrawn) {}

    // Keeps the frame and draws what changed of it, or all of the window when that is due.
    void show(const Frame& frame);
    // All of the window is drawn anew at the next chance (exposed, resized, full screen).
    void redrawSoon() { redrawDue_ = true; }
    void redrawIfDue();
    // The frame shown last, for a screenshot.
    Frame frame() const { return lastFrame_.frame(); }
    // The picture's pixel under a point in the window's coordinates (as mouse events give
    // them), which a high-density display scales to the surface's pixels.
    std::optional<PicturePoint> pictureAt(int windowX, int windowY) const;

  private:
    // Draws the changed part of the frame, and shows it, or all of the window when that is due.
    void draw(PixelRect changed);
    void scaleOnto(SDL_Surface& surface, PixelRect area, PixelRect target);

    SDL_Window* window_;
    RetainedFrame lastFrame_;  // to draw again on expose and resize
    SharpScaler scaler_;
    std::vector<std::uint32_t> scratch_;  // only for windows not in 32-bit RGB
    // The window surface as last drawn whole; a part may be drawn only onto that one.
    struct SurfaceShape {
        const void* surface = nullptr;
        int width = 0;
        int height = 0;
        bool operator==(const SurfaceShape&) const = default;
    };
    SurfaceShape drawnShape_;
    bool blackUntilDrawn_;
    bool drawnWhole_ = false;  // the surface holds all of the picture, not only what is shown
    bool redrawDue_ = true;
};

}  // namespace kolumbra
