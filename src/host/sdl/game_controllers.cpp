/*
 * Opens controllers as SDL reports them and turns their button and left stick events into inputs
 * on the caller's queue. The watch started in startOnce runs on a thread of its own and only posts
 * an event; handle meets that event on SDL's queue and has SDL look at the devices, whose added
 * and removed events then change controllers_. Whatever controller an event comes from, it goes
 * through the one pad_. pollWhenOpen must follow a change of controllers_ or the start of the
 * watch, since it decides from both.
 */
#include "host/sdl/game_controllers.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <utility>

#include "host/system/printable.h"

namespace kolumbra {

namespace {

constexpr std::array<std::pair<SDL_GameControllerButton, PadButton>, 9> buttons{{
    {SDL_CONTROLLER_BUTTON_A, PadButton::a},
    {SDL_CONTROLLER_BUTTON_B, PadButton::b},
    {SDL_CONTROLLER_BUTTON_X, PadButton::x},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::y},
    {SDL_CONTROLLER_BUTTON_START, PadButton::start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right},
}};

// SDL's axes run from -32768 to 32767.
constexpr double axisTravel = 32767;

// Buttons missing from the table, such as the shoulder buttons, give nullopt, and handle drops
// them.
std::optional<PadButton> padButton(Uint8 button) {
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [button](const auto& entry) { return entry.first == button; });
    return found == buttons.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

void GameControllers::Closer::operator()(SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

// Opening the controllers' subsystem takes some milliseconds: the window's first frame comes
// before.
void GameControllers::startOnce() {
    if (started_) {
        return;
    }
    // Set before the attempt, so that a failure is reported once and not tried again.
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "kolumbra: no game controllers (SDL: " << printable(SDL_GetError())
                  << "); playing without them\n";
        return;
    }
    devicesChangedEvent_ = SDL_RegisterEvents(1);
    // SDL returns this value when it has no event numbers left. No watch is made then, and
    // pollWhenOpen leaves SDL polling.
    if (devicesChangedEvent_ != static_cast<Uint32>(-1)) {
        // Runs on the watch's thread, so it takes a copy of the event type and touches no member;
        // SDL_PushEvent may be called from other threads.
        deviceWatch_.emplace("/dev/input", [type = devicesChangedEvent_] {
            SDL_Event changed{};
            changed.type = type;
            SDL_PushEvent(&changed);
        });
    }
    pollWhenOpen();
}

// SDL reads the open controllers at each look at the events, which makes it wake up often to
// look; with none open, nothing needs it. SDL would also wake the waiting game every three
// seconds to look for a controller plugged in; the watch of the input devices wakes it only when
// one may have come.
void GameControllers::pollWhenOpen() {
    const bool watched = deviceWatch_ && deviceWatch_->watching();
    // With no controller open and no watch running, polling must stay on, or nothing would notice
    // a controller plugged in later.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, watched && controllers_.empty() ? "0" : "1");
}

std::vector<GameControllers::Controller>::iterator GameControllers::find(int instance) {
    return std::find_if(controllers_.begin(), controllers_.end(),
                        [instance](const Controller& c) { return c.instance == instance; });
}

// deviceIndex is a place in SDL's current device list, good only for opening; later events carry
// the instance id instead.
void GameControllers::added(int deviceIndex) {
    SDL_GameController* device = SDL_GameControllerOpen(deviceIndex);
    if (device == nullptr) {
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(device));
    // Opening a device already open gives the same one with its reference count raised. Closing it
    // here gives back only that extra reference, and the first entry keeps its device.
    if (find(instance) != controllers_.end()) {
        SDL_GameControllerClose(device);
        return;
    }
    Controller& controller = controllers_.emplace_back();
    controller.instance = instance;
    controller.device.reset(device);
    pollWhenOpen();
}

void GameControllers::handle(const SDL_Event& event, double now_s, InputQueue& inputs) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (const auto gone = find(event.cdevice.which); gone != controllers_.end()) {
                // The stick lives inside the entry, so pad_ must let it go before the erase
                // destroys it and closes the device.
                pad_.letGo(gone->stick);
                controllers_.erase(gone);
                pollWhenOpen();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = padButton(event.cbutton.button)) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                    inputs.push(pad_.press(*button, now_s));
                } else {
                    pad_.release(*button);
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const auto controller = find(event.caxis.which);
            const bool stickAxis = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                                   event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            if (controller == controllers_.end() || !stickAxis) {
                break;
            }
            // Full travel left is -32768 / 32767, a hair beyond -1; a value of 16384 gives about
            // 0.5.
            const double value = event.caxis.value / axisTravel;
            PadInputs::Stick& stick = controller->stick;
            const bool across = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            // An event brings one axis but moveStick wants both, so the other comes from the
            // stick: 16384 on the X axis passes about 0.5 and the present stick.y.
            if (const auto direction = pad_.moveStick(stick, across ? value : stick.x,
                                                      across ? stick.y : value, now_s)) {
                inputs.push(*direction);
            }
            break;
        }
        default:
            // A device came or went: SDL looks at the devices and sends what it finds.
            if (devicesChangedEvent_ != 0 && event.type == devicesChangedEvent_) {
                SDL_GameControllerUpdate();
            }
            break;
    }
}

}  // namespace kolumbra
