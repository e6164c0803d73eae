#pragma once

// Porting the game to a new platform starts here. The game and the emulated machine behind its
// services (platform/machine.h) are plain C++ with no outside dependency; a platform is one class
// derived from Host below, handed to a Machine that is installed for the run. Its five calls and
// what each must promise:
//   now()           seconds on the host's clock, never going back; the time of day, the 18.2 Hz
//                   tick, the think-time event and every wait are measured on it.
//   waitUntil(t, w) sleeps until t, with Wake::onInput only until a key has arrived; returning
//                   early is harmless (the machine asks again), spinning is not: this is where
//                   the program idles. Meanwhile it keeps the platform alive (window events).
//   nextKey()       the next key that has arrived, without waiting; none when there is none.
//   present(frame)  shows the 640 x 350 page after the palette. Called only when the picture has
//                   changed, at most once a frame interval; only frame.changed need be copied.
//                   A host that shows no pictures says so (showsPictures) and gets them unpainted.
//   sound(segment)  schedules the speaker on the host's clock: a square wave, or silence, from
//                   segment.start_s on, replacing what was scheduled from there on.
// Any call may end the program, the window closed say, by throwing a ProgramEnding signal
// (platform/failure.h); the game lets it pass, and the program's entry catches it. The window
// (host/sdl, started by app/main.cpp) and the page (host/web, app/web/main.cpp) are two such
// platforms.
// A scripted run (host/headless) keeps the contract the tests rely on with these same calls: a
// virtual clock that moves only by the program's waits, each key of the script typed at the
// moment the program waits for input (waitUntil with Wake::onInput), never while it discards
// keys typed ahead, and ScriptEnded thrown from waitUntil once the script is used up and the
// program waits again; so the same script and start time give the same bytes out.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pixel_rect.h"

namespace kolumbra {

// A key as the outside world delivers it; the platform turns it into BIOS codes.
enum class Key : std::uint8_t {
    character,  // an ordinary key: `character` holds its code page 437 byte (Enter 13, Esc 27, ...)
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
};

struct KeyEvent {
    Key key = Key::character;
    std::uint8_t character = 0;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The visible page after the palette: 640 x 350 pixels, 0x00RRGGBB, row by row.
struct Frame {
    static constexpr int width = 640;
    static constexpr int height = 350;
    static constexpr PixelRect whole{0, 0, width, height};
    std::vector<std::uint32_t> rgb = std::vector<std::uint32_t>(width * height);
    // Where the frame may differ from the one presented before it; a host need not look
    // elsewhere.
    PixelRect changed = whole;
};

// A stretch of the speaker's output on the host clock. A segment replaces whatever was scheduled
// from its start on, so a zero-length silent segment stops the speaker at that moment.
struct ToneSegment {
    double start_s = 0;
    double duration_s = 0;
    double frequency_hz = 0;  // 0: silence
};

enum class Wake : std::uint8_t {
    atDeadline,  // the program is busy (drawing, music): wait the time out
    onInput,     // the program waits for a key: return early when one arrives
};

// The seam to the outside world: a window with sound, or a scripted headless run.
class Host {
  public:
    virtual ~Host() = default;
    virtual double now() = 0;                              // seconds on the host's clock
    virtual void waitUntil(double time_s, Wake wake) = 0;  // sleep, keep the window alive
    virtual std::optional<KeyEvent> nextKey() = 0;
    virtual void present(const Frame& frame) = 0;
    virtual void sound(const ToneSegment& segment) = 0;

    // A host that shows no pictures (a scripted run takes its screenshots itself) is still told of
    // every frame at its time, but the machine spares itself drawing the frames it would pass.
    virtual bool showsPictures() const { return true; }
};

}  // namespace kolumbra
