#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/input/input_event.h"
#include "host/input/pad_inputs.h"
#include "host/sdl/device_watch.h"

struct _SDL_GameController;
union SDL_Event;

namespace kolumbra {

// The window's game controllers: opened as SDL finds them, closed as they go, their buttons and
// sticks made into the input translator's inputs by the pad logic both hosts share. SDL is told to
// look at the controllers only while one is open or no watch of the input devices can tell when one
// comes. Lives inside SDL's lifetime: its controllers and its watch end before SDL quits.
class GameControllers {
  public:
    GameControllers() = default;
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // Opens SDL's controller subsystem and starts the watch, the first time; without the
    // subsystem (it says so once) the game plays on with the mouse and the keyboard.
    void startOnce();
    // Takes an event of the controllers, or of the watch; any other changes nothing.
    void handle(const SDL_Event& event, double now_s, InputQueue& inputs);

    std::optional<PadButton> repeatDue(double now_s) { return pad_.repeatDue(now_s); }
    std::optional<double> nextRepeat_s() const { return pad_.nextRepeat_s(); }

  private:
    struct Closer {
        void operator()(_SDL_GameController* controller) const;
    };
    struct Controller {
        int instance = -1;  // the joystick's instance id, which its events carry
        std::unique_ptr<_SDL_GameController, Closer> device;
        PadInputs::Stick stick;
    };

    std::vector<Controller>::iterator find(int instance);
    void added(int deviceIndex);
    void pollWhenOpen();

    bool started_ = false;
    PadInputs pad_;
    std::vector<Controller> controllers_;
    // What the watch of the input devices sends; no event has type 0.
    std::uint32_t devicesChangedEvent_ = 0;
    std::optional<DeviceWatch> deviceWatch_;
};

}  // namespace kolumbra
