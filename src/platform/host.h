#pragma once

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
