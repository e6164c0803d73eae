// Plays the game in the window with a virtual game controller that SDL takes for a real one:
// from the title screen on, while the game waits for input, the next button of the list is
// pressed and, at the next look, released, so that each press reaches a game that waits.
//   virtual_pad_game OUT_DIR BUTTON... [shot BUTTON...]
// BUTTON is one of A B X Y Start Up Down Left Right. At "shot" the picture is saved as
// OUT_DIR/shot.png; at the end, the program's state as OUT_DIR/end.state.
#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/input_translator.h"
#include "app/program.h"
#include "app/run_report.h"
#include "core/state.h"
#include "host/files/png_writer.h"
#include "host/script/paced_host.h"
#include "host/sdl/sdl_host.h"
#include "platform/machine.h"

namespace kolumbra {
namespace {

const std::map<std::string, SDL_GameControllerButton> buttons{
    {"A", SDL_CONTROLLER_BUTTON_A},
    {"B", SDL_CONTROLLER_BUTTON_B},
    {"X", SDL_CONTROLLER_BUTTON_X},
    {"Y", SDL_CONTROLLER_BUTTON_Y},
    {"Start", SDL_CONTROLLER_BUTTON_START},
    {"Up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"Down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"Left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"Right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// Between the window and the game: presses the virtual controller's buttons at waits for input.
class VirtualPad final : public Host {
  public:
    VirtualPad(SdlHost& window, std::vector<std::string> presses, std::function<void()> shot)
        : window_(window), presses_(std::move(presses)), shot_(std::move(shot)) {}
    ~VirtualPad() override {
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
        }
    }

    double now() override { return window_.now(); }
    // A wait for input may last for ever: the pad acts in slices of it until an input comes.
    void waitUntil(double time_s, Wake wake) override {
        constexpr double slice_s = 0.05;
        if (wake == Wake::atDeadline) {
            window_.waitUntil(time_s, wake);
            return;
        }
        while (window_.inputs().empty() && window_.now() < time_s) {
            if (keyWait == KeyWait::titleButton || joystick_ != nullptr) {
                step();
            }
            window_.waitUntil(std::min(time_s, window_.now() + slice_s), wake);
        }
    }
    std::optional<KeyEvent> nextKey() override { return window_.nextKey(); }
    void present(const Frame& frame) override { window_.present(frame); }
    void sound(const ToneSegment& segment) override { window_.sound(segment); }

  private:
    void step() {
        if (joystick_ == nullptr) {
            const int index =
                SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
            joystick_ = index < 0 ? nullptr : SDL_JoystickOpen(index);
            if (joystick_ == nullptr) {
                throw std::runtime_error(std::string("no virtual controller: ") + SDL_GetError());
            }
            return;  // the controller is seen at the next wait
        }
        if (held_) {
            SDL_JoystickSetVirtualButton(joystick_, *held_, SDL_RELEASED);
            held_.reset();
            return;
        }
        if (next_ < presses_.size() && presses_[next_] == "shot") {
            shot_();
            ++next_;
        }
        if (next_ < presses_.size()) {
            held_ = buttons.at(presses_[next_++]);
            SDL_JoystickSetVirtualButton(joystick_, *held_, SDL_PRESSED);
        }
    }

    SdlHost& window_;
    std::vector<std::string> presses_;
    std::function<void()> shot_;
    SDL_Joystick* joystick_ = nullptr;
    std::optional<SDL_GameControllerButton> held_;
    std::size_t next_ = 0;
};

}  // namespace
}  // namespace kolumbra

int main(int argc, char** argv) {
    using namespace kolumbra;
    const std::span<char*> words(argv, static_cast<std::size_t>(argc));
    if (words.size() < 3) {
        std::cerr << "usage: virtual_pad_game OUT_DIR BUTTON... [shot BUTTON...]\n";
        return 2;
    }
    const std::string out = words[1];
    try {
        SdlHost window;
        std::optional<Machine> machine;
        VirtualPad pad(window, {words.begin() + 2, words.end()}, [&] {
            Frame frame;
            machine->ega().render(frame, true);
            writePng(out + "/shot.png", frame);
        });
        InputTranslator padInputs(pad, window.inputs());
        PacedHost paced(padInputs);
        machine.emplace(paced, 12 * 3600.0, window.refreshInterval_s());
        const bool quit = playUntilEnd(*machine);
        std::ofstream(out + "/end.state") << describeState(*machine);
        return quit ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "virtual_pad_game: " << error.what() << '\n';
        return 1;
    }
}
