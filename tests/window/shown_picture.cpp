// What the window shows, as the X server holds it, against the frames the game presented: after
// the first picture, which is drawn only where it is not black, after the window is exposed,
// and after a part of the picture changed. Run on a virtual X server of its own.
//   shown_picture
// Exits 0 when every picture matched, else names the first one that did not.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "host/sdl/sharp_scaler.h"

namespace kolumbra {
namespace {

constexpr int width_px = 800;
constexpr int height_px = 600;

SDL_Window* gameWindow() {
    for (Uint32 id = 1; id < 100; ++id) {
        if (SDL_Window* found = SDL_GetWindowFromID(id)) {
            return found;
        }
    }
    return nullptr;
}

void fillBox(Frame& frame, PixelRect box, std::uint32_t colour) {
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            frame.rgb[static_cast<std::size_t>(y) * Frame::width + x] = colour;
        }
    }
}

class ShownPicture {
  public:
    ShownPicture() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* window = gameWindow();
        if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
            info.subsystem != SDL_SYSWM_X11) {
            throw std::runtime_error("the window is not an X11 window");
        }
        display_ = info.info.x11.display;
        window_ = info.info.x11.window;
    }

    // The window's pixels equal the frame's, scaled as the window scales it.
    bool shows(const Frame& frame) const {
        XSync(display_, False);
        XImage* image = XGetImage(display_, window_, 0, 0, width_px, height_px, AllPlanes, ZPixmap);
        if (image == nullptr) {
            throw std::runtime_error("cannot read the window's pixels");
        }
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(width_px) * height_px);
        scaleSharp(ConstImageView{frame.rgb.data(), Frame::width, Frame::height, Frame::width},
                   ImageView{expected.data(), width_px, height_px, width_px},
                   fitCentred(width_px, height_px, 4, 3));
        bool same = true;
        for (int y = 0; y < height_px && same; ++y) {
            for (int x = 0; x < width_px && same; ++x) {
                same = (XGetPixel(image, x, y) & 0xFFFFFFU) ==
                       expected[static_cast<std::size_t>(y) * width_px + x];
            }
        }
        XDestroyImage(image);
        return same;
    }

    // As another window moved off it would: the server fills it with its background and asks
    // for it to be drawn.
    void expose() const {
        XClearArea(display_, window_, 0, 0, 0, 0, True);
        XSync(display_, False);
    }

  private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

}  // namespace
}  // namespace kolumbra

int main() {
    using namespace kolumbra;
    try {
        WindowSettings settings;
        settings.width_px = width_px;
        settings.height_px = height_px;
        settings.mute = true;
        SdlHost host(settings);
        const ShownPicture shown;
        const auto settle = [&host] { host.waitUntil(host.now() + 0.2, Wake::atDeadline); };

        Frame frame;
        fillBox(frame, {200, 100, 240, 150}, 0x5555FFU);
        fillBox(frame, {300, 150, 40, 20}, 0xFFFF55U);
        const char* failed = nullptr;
        // Presented at once, as the game does, before the window has looked at any event.
        host.present(frame);
        if (!shown.shows(frame)) {
            failed = "the first picture";
        }
        shown.expose();
        settle();
        if (failed == nullptr && !shown.shows(frame)) {
            failed = "the picture after the window was exposed";
        }
        fillBox(frame, {10, 300, 30, 30}, 0x55FF55U);
        frame.changed = {10, 300, 30, 30};
        host.present(frame);
        if (failed == nullptr && !shown.shows(frame)) {
            failed = "the picture after a part of it changed";
        }
        if (failed != nullptr) {
            std::cerr << "shown_picture: the window does not show " << failed << '\n';
            return 1;
        }
        std::cout << "the window showed the first picture, the picture after an expose and after "
                     "a change\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "shown_picture: " << error.what() << '\n';
        return 1;
    }
}
