/*
 * Drives a real SdlHost through SDL's event queue and checks what comes out: keys, pointer input,
 * window pixels, saved screenshots, the window's shape and the errors thrown. Synthetic events go
 * in through push and its helpers, and drainKeys then lets the host work through them, so a test
 * has to drain before it looks at their effects. The fixture owns one host at a time, and open
 * replaces it when a test needs other settings. Some tests also change the process's current
 * folder, because screenshots land there, and put it back before checking results.
 */
#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/sharp_scaler.h"
#include "platform/failure.h"
#include "support/png_reading.h"

namespace kolumbra {
namespace {

// SDL's dummy drivers give a real window surface and a real audio thread without a display.
// The hosts here are muted: a silent audio device is left to the end of the process, and the
// audio tests in it need the device free.
class SdlHostTest : public ::testing::Test {
  protected:
    // Each test starts with a muted host in a window of the default settings; a test that needs
    // others calls open again, which discards this one.
    SdlHostTest() { open(muted()); }

    static WindowSettings muted() {
        WindowSettings settings;
        settings.mute = true;
        return settings;
    }

    // The old host has to be gone before the hints are set: its destruction closes SDL and would
    // wipe them, and the new host would then pick the machine's real drivers.
    void open(const WindowSettings& settings = muted()) {
        host.reset();
        // Closing SDL forgets its hints, so they are given anew for every host.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        host.emplace(settings);
    }

    // Looks the window up by its title, since the host's own handle is not used here. Ids are
    // tried in turn because a reopened window need not have the id of the one before. Returns null
    // when no host window is open.
    static SDL_Window* window() {
        for (Uint32 id = 1; id < 100; ++id) {
            SDL_Window* found = SDL_GetWindowFromID(id);
            if (found != nullptr && std::string(SDL_GetWindowTitle(found)) == "Kolumbra") {
                return found;
            }
        }
        return nullptr;
    }

    // SDL_PushEvent takes a pointer to a non-const event, hence the copy. A failed assertion
    // returns from this function only, so the calling test carries on and fails later on missing
    // input.
    static void push(const SDL_Event& event) {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    // Sends only the key press, without the text SDL would send along with it for a printing key;
    // a test adds that with typeText where it matters. Without a scancode, the one the current
    // layout gives for the key is used.
    static void pressKey(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode =
            scancode == SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeFromKey(sym) : scancode;
        push(event);
    }
    // The event holds its text in a small fixed array, so a longer string would be cut off by
    // SDL_strlcpy. Long input is therefore pushed as many events.
    static void typeText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        push(event);
    }
    static void windowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        event.window.windowID = SDL_GetWindowID(window());
        push(event);
    }

    // The keys the host makes of every event pushed so far. It looks at SDL's queue when a
    // millisecond has passed since it last looked, so this lets a millisecond pass before each
    // look, until the queue is empty.
    std::vector<KeyEvent> drainKeys() {
        std::vector<KeyEvent> keys;
        // The bound on the looks ends the loop even if something keeps filling the queue. Once the
        // window has been closed, nextKey throws, and that passes straight out of here.
        for (int look = 0; look < 1000; ++look) {
            std::this_thread::sleep_for(SdlHost::keyPollInterval);
            while (const std::optional<KeyEvent> key = host->nextKey()) {
                keys.push_back(*key);
            }
            // With a null buffer SDL_PeepEvents only counts what is waiting and removes nothing. A
            // negative result, its error, ends the loop as an empty queue does.
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
                break;
            }
        }
        return keys;
    }

    // The order of the files is unspecified, so callers first assert that there is exactly one and
    // then use the first.
    static std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        return files;
    }

    // Optional, so that a test can destroy the host and build another in its place.
    std::optional<SdlHost> host;
};

TEST_F(SdlHostTest, DeliversEachKeyOnceAndKeepsTheWindowsKeys) {
    const auto before = std::filesystem::current_path();
    // The process id keeps test runs going on at the same time out of each other's folders, and
    // the removal clears what an aborted run with the same id left.
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("kolumbra-sdl-host-keys-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    pressKey(SDLK_LEFT);
    pressKey(SDLK_a);  // a letter's key press and its text are one key
    typeText("a");
    typeText("ß€");
    pressKey(SDLK_KP_8, SDL_SCANCODE_KP_8);  // Num Lock on: the digit
    typeText("8");
    pressKey(SDLK_KP_4, SDL_SCANCODE_KP_4);  // Num Lock off: the cursor key
    pressKey(SDLK_F11);
    pressKey(SDLK_F11);
    pressKey(SDLK_F12);
    pressKey(SDLK_RETURN);
    for (int i = 0; i < 3000; ++i) {  // a long burst of typing loses nothing
        typeText("x");
    }
    const std::vector<KeyEvent> keys = drainKeys();
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would strand later tests in this folder.
    std::filesystem::current_path(before);

    // Six keys precede the 3000 x's: Left, a, ß, the digit 8, Left from the keypad, and Enter. The
    // euro sign has no byte in code page 437 and yields nothing, the keypad 8 counts once through
    // its text, and F11 and F12 are kept by the window.
    ASSERT_EQ(keys.size(), 3006U);
    const KeyEvent expected[] = {{Key::left, 0},         {Key::character, 'a'},
                                 {Key::character, 0xE1}, {Key::character, '8'},
                                 {Key::left, 0},         {Key::character, 13}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].key, expected[i].key);
        EXPECT_EQ(keys[i].character, expected[i].character);
    }
    EXPECT_EQ(keys.back().character, 'x');

    const std::vector<std::filesystem::path> shots = filesIn(folder);
    ASSERT_EQ(shots.size(), 1U) << "F12 saves one screenshot";
    const std::string name = shots[0].filename().string();
    // Only the length and the prefix are compared, because the digits depend on the clock.
    EXPECT_EQ(name.size(), std::string("kolumbra-YYYYMMDD-HHMMSS.png").size()) << name;
    EXPECT_EQ(name.rfind("kolumbra-", 0), 0U) << name;
    std::filesystem::remove_all(folder);
}

TEST_F(SdlHostTest, WaitsUntilTheTimeOrForAKeyWhenAskedTo) {
    double start_s = host->now();
    host->waitUntil(start_s + 0.05, Wake::onInput);
    EXPECT_GE(host->now(), start_s + 0.05) << "no key: the wait lasts its time";

    // A key while the program is busy waits in the queue; waiting for input returns for it.
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        typeText("j");
    });
    // The key arrives about 30 ms into this wait of 100 ms. Wake::atDeadline must not return for
    // it, yet must leave it for drainKeys to find. Taking it out there also matters for the next
    // wait, which would otherwise return for this old key.
    start_s = host->now();
    host->waitUntil(start_s + 0.1, Wake::atDeadline);
    EXPECT_GE(host->now(), start_s + 0.1);
    typist.join();
    ASSERT_EQ(drainKeys().size(), 1U);

    typist = std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        typeText("n");
    });
    start_s = host->now();
    // The wait could last 30 s and the key comes after some 30 ms, so the limit of 15 s tells
    // waking from waiting even on a heavily loaded machine.
    host->waitUntil(start_s + 30, Wake::onInput);
    EXPECT_LT(host->now(), start_s + 15);
    typist.join();
    const std::vector<KeyEvent> keys = drainKeys();
    ASSERT_EQ(keys.size(), 1U);
    EXPECT_EQ(keys[0].character, 'n');
}

// Uncovering the window under a resting pointer (or the pointer crossing into it) brings SDL's
// window events and a motion of no distance that places the pointer: none of it moves anything.
TEST_F(SdlHostTest, OnlyAMotionOfThePointerIsOneAndEveryClickCounts) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    // Fills SDL's event structs by position, so the values follow the order of their fields. The
    // distances count only for a motion and the button only for a press.
    const auto mouse = [](Uint32 type, int x, int y, int xrel = 0, int yrel = 0,
                          Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion = {type, 0, SDL_GetWindowID(window()), 0, 0, x, y, xrel, yrel};
        } else {
            event.button = {type, 0, SDL_GetWindowID(window()), 0, button, SDL_PRESSED, 1, 0, x, y};
        }
        push(event);
    };
    const int x = width / 2;
    const int y = height / 2;
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    windowEvent(SDL_WINDOWEVENT_ENTER);
    // Its distance is zero, so it must yield no input. The two motions and two presses after it
    // make up the four inputs expected below.
    mouse(SDL_MOUSEMOTION, x, y);
    mouse(SDL_MOUSEMOTION, x + 30, y, 30, 0);
    mouse(SDL_MOUSEMOTION, x + 30, y - 20, 0, -20);
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONDOWN, x, y, 0, 0, SDL_BUTTON_RIGHT);
    drainKeys();  // pumps the events

    std::vector<PointerInput> pointer;
    // Pointer input does not come out of nextKey; drainKeys only makes the host read the events,
    // and the results wait in inputs().
    while (const auto input = host->inputs().next()) {
        ASSERT_TRUE(std::holds_alternative<PointerInput>(*input));
        pointer.push_back(std::get<PointerInput>(*input));
    }
    using enum PointerInput::Kind;
    ASSERT_EQ(pointer.size(), 4U);
    EXPECT_EQ(pointer[0].kind, move) << "the motion that came 30 pixels";
    EXPECT_EQ(pointer[1].kind, move);
    EXPECT_EQ(pointer[2].kind, click);
    EXPECT_EQ(pointer[3].kind, rightClick);
    // Positions are compared with each other and not with fixed numbers, because the host turns
    // window pixels into picture coordinates. The first motion ended 30 pixels right of the click,
    // the second 20 above it.
    EXPECT_GT(pointer[0].x, pointer[2].x);
    EXPECT_LT(pointer[1].y, pointer[2].y);
}

TEST_F(SdlHostTest, ShowsTheFrameAtFourToThreeAndAgainAfterAResize) {
    Frame frame;
    std::fill(frame.rgb.begin(), frame.rgb.end(), 0x55FF55U);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            frame.rgb[static_cast<std::size_t>(y) * Frame::width + x] = 0xFF5555U;  // top left
        }
    }
    host->sound({host->now(), 0.05, 440});
    host->present(frame);

    // The surface is fetched anew on each call because resizing the window invalidates the old
    // one. The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels. The mask
    // drops the unused top byte, leaving a value comparable with Frame's 0xRRGGBB.
    const auto pixel = [](int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window());
        EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_RGB888);
        return static_cast<const std::uint32_t*>(
                   surface->pixels)[static_cast<std::ptrdiff_t>(y) * surface->pitch / 4 + x] &
               0xFFFFFFU;
    };
    for (const auto& [width, height] : {std::pair{1000, 600}, std::pair{600, 1000}}) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height);
        SDL_SetWindowSize(window(), width, height);
        drainKeys();  // pumps the resize
        // For 1000x600 this gives an 800x600 picture with bars of 100 at the sides; for 600x1000 a
        // 600x450 picture with bars of 275 above and below. Each of the two bar checks therefore
        // runs for one of the sizes.
        const int pictureWidth = std::min(width, height * 4 / 3);
        const int pictureHeight = pictureWidth * 3 / 4;
        const int left = (width - pictureWidth) / 2;
        const int top = (height - pictureHeight) / 2;
        // One pixel in from the corner lies wholly inside the red block: at 600 pixels across, its
        // four columns still cover 3.75 window pixels.
        EXPECT_EQ(pixel(left + 1, top + 1), 0xFF5555U);
        EXPECT_EQ(pixel(width / 2, height / 2), 0x55FF55U);
        EXPECT_EQ(pixel(left + pictureWidth - 1, top + pictureHeight - 1), 0x55FF55U);
        if (left > 0) {
            EXPECT_EQ(pixel(left - 1, height / 2), 0U);
        }
        if (top > 0) {
            EXPECT_EQ(pixel(width / 2, top - 1), 0U);
        }
    }

    // A frame that changes in a few places is drawn there only, and the window then shows
    // exactly what drawing it whole would show, blended edges included.
    SDL_SetWindowSize(window(), 997, 743);
    // The resize has to be handled before present, or the frame would be drawn for the old size.
    // At 997x743 the scale is not a whole number, so edges of frame pixels fall inside window
    // pixels and get blended.
    drainKeys();
    for (const auto& [x, y] : {std::pair{321, 17}, std::pair{324, 19}, std::pair{322, 21}}) {
        frame.rgb[static_cast<std::size_t>(y) * Frame::width + x] = 0x5555FFU;
    }
    host->present(frame);
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(surface->w) * surface->h);
    scaleSharp(ConstImageView{frame.rgb.data(), Frame::width, Frame::height, Frame::width},
               {whole.data(), surface->w, surface->h, surface->w},
               fitCentred(surface->w, surface->h, 4, 3));
    // The whole surface is compared, bars and untouched areas too, so a partial redraw that spills
    // over, or stops short of a blended edge, shows up.
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            ASSERT_EQ(pixel(x, y), whole[static_cast<std::size_t>(y) * surface->w + x])
                << x << "," << y;
        }
    }

    // The accepted range corresponds to displays between 20 and 1000 Hz.
    EXPECT_GT(host->refreshInterval_s(), 0.001);
    EXPECT_LT(host->refreshInterval_s(), 0.05);
}

TEST_F(SdlHostTest, OpensAsTheCommandLineAsks) {
    EXPECT_EQ(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0U);
    WindowSettings settings = muted();
    settings.width_px = 800;
    settings.height_px = 500;
    open(settings);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 500);
    host->present(Frame{});
    // A tone is played first, so that the check also covers a device that would be opened only on
    // first use.
    host->sound({host->now(), 0.05, 440});
    EXPECT_FALSE(host->playsOnAudioDevice()) << "muted: no audio device at all";

    settings.fullScreen = true;
    open(settings);
    EXPECT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0U);
}

// F12 saves the 4:3 picture the window shows, or with rawScreenshots the frame as it is.
TEST_F(SdlHostTest, SavesTheWindowsPictureOrTheRawFrameOnF12) {
    const auto before = std::filesystem::current_path();
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("kolumbra-sdl-host-shots-" + std::to_string(getpid()));
    Frame frame;
    std::fill(frame.rgb.begin(), frame.rgb.end(), 0x5555FFU);
    frame.rgb.back() = 0xFFFF55U;  // the bottom right corner
    struct Case {
        bool raw;
        png_uint_32 width;
        png_uint_32 height;
    };
    for (const Case c : {Case{false, 640, 480}, Case{true, 640, 350}}) {
        SCOPED_TRACE(c.raw ? "raw" : "as shown");
        WindowSettings settings = muted();
        settings.width_px = 997;  // the shot's size is the same at any window size
        settings.height_px = 743;
        settings.rawScreenshots = c.raw;
        open(settings);
        host->present(frame);
        // Emptied for each case, or the first case's shot would be counted in the second.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        pressKey(SDLK_F12);
        drainKeys();
        std::filesystem::current_path(before);

        const std::vector<std::filesystem::path> shots = filesIn(folder);
        ASSERT_EQ(shots.size(), 1U) << "F12 saves one screenshot";
        const testing::PngRead read = testing::readPng(shots[0].string(), PNG_FORMAT_RGB);
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.width, c.width);
        EXPECT_EQ(read.height, c.height);
        const auto pixel = [&](png_uint_32 x, png_uint_32 y) {
            // Three bytes per pixel with no padding between rows, put together as 0xRRGGBB to
            // match the frame's colours.
            const std::size_t at = (static_cast<std::size_t>(y) * read.width + x) * 3;
            return std::uint32_t{read.bytes[at]} << 16U | std::uint32_t{read.bytes[at + 1]} << 8U |
                   read.bytes[at + 2];
        };
        EXPECT_EQ(pixel(0, 0), 0x5555FFU);
        EXPECT_EQ(pixel(c.width - 1, c.height - 1), 0xFFFF55U);
        // As shown, 350 lines become 480, so the last frame line covers about 1.37 rows: row 479
        // is all its own, row 478 is blended, and row 477 is the first clear of it. In the raw
        // shot the same offset simply lands two lines above the corner.
        EXPECT_EQ(pixel(c.width - 1, c.height - 3), 0x5555FFU);
    }
    std::filesystem::remove_all(folder);
}

// F12 where the game's folder has gone costs one line, and the game goes on.
TEST_F(SdlHostTest, F12InAFolderThatIsGoneSaysSoAndTheGameGoesOn) {
    const auto before = std::filesystem::current_path();
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("kolumbra-sdl-host-gone-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // A process may remove the folder it stands in on POSIX systems; after that, asking for the
    // current path fails. That is why the path to return to was taken at the start.
    std::filesystem::remove_all(folder);
    host->present(Frame{});
    // Drained before the capture starts, so that anything said about opening or drawing is not
    // counted as part of the message for F12.
    drainKeys();
    ::testing::internal::CaptureStderr();
    pressKey(SDLK_F12);
    typeText("a");
    const std::vector<KeyEvent> keys = drainKeys();
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(before);
    EXPECT_EQ(said.rfind("kolumbra: no screenshot saved: the folder the game runs in is gone", 0),
              0U)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(keys, (std::vector<KeyEvent>{{Key::character, 'a'}})) << "the game goes on";
}

// What the window keeps for the next run: full screen or not, and the size out of it.
TEST_F(SdlHostTest, KnowsItsShapeThroughFullScreenAndResizes) {
    WindowSettings settings = muted();
    settings.width_px = 800;
    settings.height_px = 500;
    open(settings);
    EXPECT_EQ(host->shape(), (WindowShape{false, 800, 500}));
    SDL_SetWindowSize(window(), 900, 700);
    // The host learns the new size from SDL's event, so shape() is asked only after the queue has
    // been worked through.
    drainKeys();
    EXPECT_EQ(host->shape(), (WindowShape{false, 900, 700}));
    pressKey(SDLK_F11);
    drainKeys();
    ASSERT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0U);
    EXPECT_EQ(host->shape(), (WindowShape{true, 900, 700}))
        << "the display's size while in full screen is not the size to keep";
    pressKey(SDLK_F11);
    drainKeys();
    // Out of full screen the size to keep is the window's own again. (SDL's dummy driver leaves
    // the window at the display's size; a desktop gives it back its size.)
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    EXPECT_EQ(host->shape(), (WindowShape{false, width, height}));

    settings.fullScreen = true;
    open(settings);
    drainKeys();
    // Started in full screen, the host has had no window of its own size yet, so the size to keep
    // is the one from the settings.
    EXPECT_EQ(host->shape(), (WindowShape{true, 800, 500}));
}

TEST_F(SdlHostTest, ClosingTheWindowEndsEveryCallAfter) {
    pressKey(SDLK_UP);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    // The key was pushed before the close, yet it is not delivered: once the close is seen, the
    // calls below throw without any new event, so the host remembers it. The far deadline shows
    // that even a wait that ignores keys notices the close.
    EXPECT_THROW(host->waitUntil(host->now() + 30, Wake::atDeadline), WindowClosed);
    EXPECT_THROW(host->nextKey(), WindowClosed);
    EXPECT_THROW(host->waitUntil(host->now() + 30, Wake::onInput), WindowClosed);

    // A closed host stays closed, so the second way to end, SDL's quit event, needs a new one.
    open();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_THROW(host->waitUntil(host->now() + 30, Wake::atDeadline), WindowClosed);
    EXPECT_THROW(host->nextKey(), WindowClosed);
}

// Does without the fixture, whose constructor would already have opened a host on the dummy
// driver.
TEST(SdlHostWithoutDisplay, SaysInOneLineWhatIsWrongAndWhatToDo) {
    const char* display = std::getenv("DISPLAY");
    // Copied, because setenv may invalidate the pointer getenv returned. An unset variable is kept
    // apart from an empty one, so that it can be unset again afterwards.
    const std::optional<std::string> saved =
        display ? std::optional<std::string>(display) : std::nullopt;
    setenv("DISPLAY", ":65000", 1);  // no such server
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    std::string message;
    try {
        SdlHost host;
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    if (saved) {
        setenv("DISPLAY", saved->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    // If the constructor did not throw, the message is still empty and this check fails. A find
    // from position 0 with rfind tests for a prefix.
    EXPECT_EQ(message.rfind("kolumbra: cannot open a window (SDL: ", 0), 0U) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

}  // namespace
}  // namespace kolumbra
