#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/files/png_writer.h"
#include "host/input/input_event.h"
#include "host/sdl/game_controllers.h"
#include "host/sdl/window_canvas.h"
#include "host/sdl/window_settings.h"
#include "host/sdl/x11_guard.h"
#include "platform/host.h"

struct SDL_Window;
union SDL_Event;

namespace kolumbra {

class AudioOutput;

// The game in a desktop window: the frame shown at the 4:3 of a CRT, sharply scaled, with the
// speaker on the default audio device. One SdlHost at a time (SDL is one per process).
class SdlHost final : public Host {
  public:
    // The display server's events are fetched at most this often.
    static constexpr std::chrono::milliseconds keyPollInterval{1};

    // Throws std::runtime_error with a one-line message naming the cause and the mend when no
    // window can be opened. The audio device is opened after the first frame, or for the first
    // sound, unless muted; without one the host says so once on stderr and stays silent.
    explicit SdlHost(const WindowSettings& settings = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // The window's icon, for the task bar and the window's title bar.
    void showIcon(const Picture& icon);

    // Of the display the window is on; 1/60 s when the display does not say.
    double refreshInterval_s() const;
    // Full screen or not, and the size the window has, or goes back to, out of full screen.
    WindowShape shape() const { return shape_; }
    // The title is the game's name, followed by the note when there is one.
    void setTitleNote(const std::string& note);
    // What Alt+F12 does: starts or stops a capture of the session as a video.
    void onCaptureKey(std::function<void()> toggle) { captureKey_ = std::move(toggle); }

    double now() override;
    // Throws WindowClosed when the window has been closed.
    void waitUntil(double time_s, Wake wake) override;
    // Throws WindowClosed when the window has been closed.
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override;
    // Whether the connection to the X server broke (the call that found it threw WindowClosed).
    // Nothing of the window can be shut down then: the process must end without destroying the
    // host.
    bool displayGone() const { return x11Guard_ && x11Guard_->displayGone(); }
    void sound(const ToneSegment& segment) override;

    // The mouse's clicks and motion over the picture and the game controller's buttons, as they
    // came in the waits so far.
    InputQueue& inputs() { return inputs_; }
    // Whether the speaker plays on an audio device (none when muted, or when none could open).
    bool playsOnAudioDevice() const { return audio_ != nullptr; }

  private:
    struct Library {
        Library();
        ~Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
        static void quit();
        bool abandoned = false;  // left to the end of the process instead of shut down
    };
    struct WindowDestroyer {
        void operator()(SDL_Window* window) const;
    };

    std::chrono::steady_clock::time_point at(double time_s) const;  // on the host clock
    void openAudioOnce();
    void startDevicesOnce();
    void pointer(PointerInput::Kind kind, int windowX, int windowY);
    void pumpEvents();
    // After the events handled: the keypad key no text followed, a redraw that is due.
    void settleEvents();
    void handle(const SDL_Event& event);
    void flushKeypadKey();
    void toggleFullScreen();
    void rememberWindowedSize();

    std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
    Library library_;
    // Outlives the window: SDL may still ask about it just after destroying it.
    std::optional<X11WindowGuard> x11Guard_;
    std::unique_ptr<SDL_Window, WindowDestroyer> window_;
    std::unique_ptr<AudioOutput> audio_;  // none without an audio device
    bool audioTried_ = false;             // also when muted: no device is opened
    std::deque<KeyEvent> keys_;
    InputQueue inputs_;
    // After library_: its controllers and its watch of the input devices end before SDL quits.
    GameControllers controllers_;
    std::optional<KeyEvent> keypadKey_;  // a cursor key, unless its digit comes as text
    std::chrono::steady_clock::time_point lastPump_;
    std::optional<WindowCanvas> canvas_;
    unsigned long x11Window_ = 0;   // the window's X11 id, when on X11
    bool windowDestroyed_ = false;  // by another X client
    bool closed_ = false;
    bool shownAFrame_ = false;
    bool rawScreenshots_ = false;
    WindowShape shape_;
    std::function<void()> captureKey_;
};

}  // namespace kolumbra
