#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/compose_table.h"
#include "host/sdl/desktop.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sharp_scaler.h"
#include "host/sdl/stderr_silenced.h"
#include "host/sdl/x11_window.h"
#include "host/system/os.h"
#include "host/system/printable.h"
#include "host/system/startup_signals.h"
#include "platform/failure.h"

namespace kolumbra {

namespace {

constexpr int preferredWidth_px = WindowSettings::preferredWidth_px;
constexpr int preferredHeight_px = WindowSettings::preferredHeight_px;
// Room left on the screen for the window's title bar and frame.
constexpr int decorationAllowance_px = 64;
constexpr char title[] = "Kolumbra";

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return printable(text);
}

[[noreturn]] void cannotOpenWindow() {
    throw std::runtime_error("kolumbra: cannot open a window (SDL: " + oneLine(SDL_GetError()) +
                             "); " + desktop::windowMend + ", or use --headless");
}

[[noreturn]] void noDisplay(const std::string& cause) {
    throw std::runtime_error("kolumbra: no display to open the window on (" + cause +
                             "); start kolumbra inside a desktop session, or use --headless");
}

// The 4:3 size that fits the screen, at most the preferred size.
SDL_Point defaultWindowSize() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return {preferredWidth_px, preferredHeight_px};
    }
    const PixelRect fit =
        fitCentred(std::min(usable.w, preferredWidth_px),
                   std::min(usable.h - decorationAllowance_px, preferredHeight_px), 4, 3);
    return {std::max(fit.width, WindowSettings::smallestWidth_px),
            std::max(fit.height, WindowSettings::smallestHeight_px)};
}

}  // namespace

SdlHost::Library::Library() {
    // The window surface needs no GL context: a few MB and one thread instead of a GL stack.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game can wait for a key for hours; the screen saver may come meanwhile.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Kolumbra");
    // SDL_VIDEODRIVER, in the environment or as a hint, picks a driver on purpose.
    const char* const askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool driverAsked = askedDriver != nullptr && *askedDriver != '\0';
    const std::string displays = desktop::displaysNamed();
    if (!driverAsked && displays.empty()) {
        noDisplay(desktop::noDisplayNamed);
    }
    std::optional<StderrSilenced> silenced(std::in_place);  // the probes of the drivers
    bool started = false;
    {
        // SDL turns SIGINT and SIGTERM into a quit event from here on; one that came while the
        // program was starting is that event now.
        const startup_signals::HandOver handOver;
        const ShortComposeTable compose;
        started = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (started && startup_signals::came()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    silenced.reset();
    if (!started) {
        const std::string reason = SDL_GetError();
        quit();
        SDL_SetError("%s", reason.c_str());
        cannotOpenWindow();
    }
    // Without a display SDL falls back to a window nobody can see or close.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!driverAsked && (driver == "offscreen" || driver == "dummy")) {
        quit();
        noDisplay("SDL reached no display at " + displays);
    }
}

SdlHost::Library::~Library() {
    if (!abandoned) {
        quit();
    }
}

void SdlHost::Library::quit() {
    // A silent audio device left to the end of the process, by this host or one before it, keeps
    // its subsystem: closing it would wait for its thread, which waits for the device's lock.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO);
    } else {
        SDL_Quit();
    }
}

void SdlHost::WindowDestroyer::operator()(SDL_Window* window) const {
    SDL_DestroyWindow(window);
}

SdlHost::SdlHost(const WindowSettings& settings)
    : audioTried_(settings.mute), rawScreenshots_(settings.rawScreenshots) {
    const SDL_Point size = settings.width_px > 0 ? SDL_Point{settings.width_px, settings.height_px}
                                                 : defaultWindowSize();
    // Desktop full screen keeps the display's mode; the size is the one to go back to.
    const Uint32 fullScreen = settings.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    // On X11 the window is shown once it has been told how to fill where nothing is drawn.
    const bool onX11 = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                   size.y,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullScreen |
                                       (onX11 ? SDL_WINDOW_HIDDEN : 0)));
    if (!window_) {
        cannotOpenWindow();
    }
    SDL_SetWindowMinimumSize(window_.get(), WindowSettings::smallestWidth_px,
                             WindowSettings::smallestHeight_px);
    bool blackUntilDrawn = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL takes a window destroyed by another client for a hidden one; the X events show it.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_.get(), &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        x11Window_ = info.info.x11.window;
        x11Guard_.emplace(x11Window_);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        blackUntilDrawn = fillBlackUntilDrawn(info.info.x11.display, x11Window_);
    }
#endif
    if (onX11) {
        SDL_ShowWindow(window_.get());
    }
    if (SDL_GetWindowSurface(window_.get()) == nullptr) {
        cannotOpenWindow();
    }
    shape_ = {settings.fullScreen, size.x, size.y};
    rememberWindowedSize();
    if (settings.fullScreen) {
        SDL_ShowCursor(SDL_DISABLE);
    }
    canvas_.emplace(window_.get(), blackUntilDrawn);
}

// Opening a device can take a tenth of a second: the window shows its first frame before.
void SdlHost::openAudioOnce() {
    if (audioTried_) {
        return;
    }
    // A window closed (or SIGINT or SIGTERM) while the program was starting ends it here,
    // rather than after a device has been opened and closed again.
    pumpEvents();
    audioTried_ = true;
    try {
        audio_ = std::make_unique<AudioOutput>(epoch_);
    } catch (const std::runtime_error& error) {
        std::cerr << "kolumbra: no audio device (SDL: " << oneLine(error.what())
                  << "); playing without sound\n";
    }
}

// The process ends with the host: it does not wait for a silent audio device to close.
SdlHost::~SdlHost() {
    if (x11Guard_) {
        x11Guard_->ending();
    }
    if (audio_) {
        audio_->leaveIfSilent();
    }
    if (windowDestroyed_) {
        // SDL would ask the X server to destroy the window again and die of the error it gets;
        // the process is ending, so the video side is left as it is.
        audio_.reset();
        [[maybe_unused]] SDL_Window* gone = window_.release();
        library_.abandoned = true;
    }
}

void SdlHost::showIcon(const Picture& icon) {
    std::vector<std::uint32_t> pixels = icon.argb;
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width, icon.height, 32,
                                           icon.width * static_cast<int>(sizeof(std::uint32_t)),
                                           SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    // Without an icon the window is as usable: nothing to say.
    if (surface) {
        SDL_SetWindowIcon(window_.get(), surface.get());
    }
}

double SdlHost::refreshInterval_s() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60;
}

double SdlHost::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

std::chrono::steady_clock::time_point SdlHost::at(double time_s) const {
    return epoch_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(time_s));
}

void SdlHost::waitUntil(double time_s, Wake wake) {
    startDevicesOnce();
    // A year is as good as for ever, and keeps the clock arithmetic in range.
    constexpr double longest_s = 365.0 * 24 * 3600;
    const auto deadline = at(std::min(time_s, now() + longest_s));
    bool timedOut = false;
    for (;;) {
        // SDL's wait looks at the events before it times out, and the program's polls look once
        // a millisecond: so a wake-up of an idle loop costs one look at the display connection.
        if (timedOut) {
            lastPump_ = std::chrono::steady_clock::now();
        }
        if (std::chrono::steady_clock::now() - lastPump_ >= keyPollInterval) {
            pumpEvents();
        } else {
            settleEvents();
        }
        if (const auto repeat = controllers_.repeatDue(now())) {
            inputs_.push(*repeat);
        }
        if (wake == Wake::onInput && (!keys_.empty() || !inputs_.empty())) {
            return;
        }
        const auto awake = std::chrono::steady_clock::now();
        if (awake >= deadline) {
            return;
        }
        // The audio device pauses once it has played the last tone, also while the program
        // sleeps on.
        auto until = deadline;
        if (const auto repeat_s = controllers_.nextRepeat_s()) {
            until = std::min(until, at(*repeat_s));
        }
        if (audio_) {
            if (const auto pauseDue_s = audio_->pauseWhenPlayed(now())) {
                until = std::min(until, at(*pauseDue_s));
            }
        }
        const auto left = until - awake;
        // SDL waits whole milliseconds. Busy with an animation, the game gets the last fraction
        // slept exactly; waiting for a key, it wakes up to a millisecond late instead, which
        // nobody sees and saves a wake-up at every clock tick.
        auto whole_ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
        if (wake == Wake::onInput || until != deadline) {
            whole_ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        } else if (whole_ms == 0) {
            os::sleepUntil(deadline);
            return;
        }
        SDL_Event event;
        timedOut = SDL_WaitEventTimeout(
                       &event, static_cast<int>(std::min<long long>(whole_ms, 1000000))) == 0;
        if (!timedOut) {
            handle(event);
        }
    }
}

std::optional<KeyEvent> SdlHost::nextKey() {
    if (closed_) {
        throw WindowClosed{};
    }
    // The game polls in bursts; asking the display server once a millisecond is plenty, and
    // keeps an idle game from spending its time in the X connection.
    if (keys_.empty() && std::chrono::steady_clock::now() - lastPump_ >= keyPollInterval) {
        pumpEvents();
    }
    if (keys_.empty()) {
        return std::nullopt;
    }
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

void SdlHost::present(const Frame& frame) {
    canvas_->show(frame);
    shownAFrame_ = true;
}

// Opening the audio device and the controllers takes some milliseconds each: the window shows
// its first frame before, and the first wait after it opens them.
void SdlHost::startDevicesOnce() {
    if (shownAFrame_) {
        openAudioOnce();
        controllers_.startOnce();
    }
}

void SdlHost::sound(const ToneSegment& segment) {
    openAudioOnce();
    if (audio_) {
        audio_->add(segment);
    }
}

void SdlHost::pumpEvents() {
    if (closed_) {
        throw WindowClosed{};
    }
    lastPump_ = std::chrono::steady_clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handle(event);
    }
    settleEvents();
}

void SdlHost::settleEvents() {
    if (closed_) {
        throw WindowClosed{};
    }
    // A keypad key's digit is the event after it, which a wait that returned the key alone has
    // left in the queue: the key waits for it.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) <= 0) {
        flushKeypadKey();
    }
    canvas_->redrawIfDue();
}

void SdlHost::handle(const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT) {
        flushKeypadKey();
    }
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            throw WindowClosed{};
#if defined(SDL_VIDEO_DRIVER_X11)
        case SDL_SYSWMEVENT:
            if (event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                event.syswm.msg->msg.x11.event.type == DestroyNotify &&
                event.syswm.msg->msg.x11.event.xdestroywindow.window == x11Window_) {
                windowDestroyed_ = true;
                closed_ = true;
                throw WindowClosed{};
            }
            break;
#endif
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    throw WindowClosed{};
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    rememberWindowedSize();
                    canvas_->redrawSoon();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    canvas_->redrawSoon();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            const KeyDown press = translateKeyDown(event.key.keysym);
            if (press.unlessTextFollows) {
                keypadKey_ = press.key;
            } else if (press.key) {
                keys_.push_back(*press.key);
            }
            if (press.command == WindowCommand::quit) {
                closed_ = true;
                throw WindowClosed{};
            }
            // A held key's repeats would flicker the screen or pile up screenshots.
            if (event.key.repeat == 0) {
                if (press.command == WindowCommand::toggleFullScreen) {
                    toggleFullScreen();
                } else if (press.command == WindowCommand::saveScreenshot) {
                    saveScreenshot(canvas_->frame(), rawScreenshots_);
                } else if (press.command == WindowCommand::toggleCapture && captureKey_) {
                    captureKey_();
                }
            }
            break;
        }
        case SDL_TEXTINPUT: {
            keypadKey_.reset();  // the keypad typed its digit
            const std::vector<KeyEvent> typed = translateText(event.text.text, SDL_GetModState());
            keys_.insert(keys_.end(), typed.begin(), typed.end());
            break;
        }
        case SDL_MOUSEMOTION:
            // When the pointer enters the window, crossing into it or uncovered where it rests,
            // SDL places it with a motion of no distance: that is no motion of the pointer.
            if (event.motion.xrel != 0 || event.motion.yrel != 0) {
                pointer(PointerInput::Kind::move, event.motion.x, event.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer(PointerInput::Kind::click, event.button.x, event.button.y);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                pointer(PointerInput::Kind::rightClick, event.button.x, event.button.y);
            }
            break;
        default:
            controllers_.handle(event, now(), inputs_);
            break;
    }
}

void SdlHost::pointer(PointerInput::Kind kind, int windowX, int windowY) {
    // The black bars beside the picture are no part of it.
    if (const auto point = canvas_->pictureAt(windowX, windowY)) {
        inputs_.push(PointerInput{kind, point->x, point->y});
    }
}

void SdlHost::flushKeypadKey() {
    if (keypadKey_) {
        keys_.push_back(*keypadKey_);
        keypadKey_.reset();
    }
}

void SdlHost::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    // Desktop full screen keeps the display's mode; SDL keeps the window size for going back.
    if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
        shape_.fullScreen = !full;
    }
    canvas_->redrawSoon();
}

// Full screen, the window has the display's size; the size to keep is the one it goes back to.
void SdlHost::rememberWindowedSize() {
    if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) == 0) {
        SDL_GetWindowSize(window_.get(), &shape_.width_px, &shape_.height_px);
    }
}

void SdlHost::setTitleNote(const std::string& note) {
    SDL_SetWindowTitle(window_.get(), (note.empty() ? title : title + (": " + note)).c_str());
}

}  // namespace kolumbra
