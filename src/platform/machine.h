#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ega.h"
#include "platform/frame_renderer.h"
#include "platform/host.h"
#include "platform/idle_rule.h"
#include "platform/music.h"
#include "platform/second_timer.h"
#include "platform/shown_colours.h"
#include "platform/time_of_day.h"

namespace kolumbra {

// What the emulated drawing services cost, so that animations keep the pace of the original
// machine: a stone's putBlock or a hole's flood fill about 1.5 ms, a full-width line as much.
struct DrawingCost {
    static constexpr double perCall_s = 0.00005;
    static constexpr double perLinePixel_s = 0.0000023;
    static constexpr double perFilledPixel_s = 0.0000004;
    static constexpr double perFloodPixel_s = 0.0000016;
    static constexpr double perBlockPixel_s = 0.00000095;
    static constexpr double perTextPixel_s = 0.0000004;
};

// The emulated PC: the display adapter, the keyboard buffer, the clock, the random source, the
// once-a-second event and the speaker, driven by a host. One machine is installed at a time;
// the services of platform/services.h work on it.
class Machine {
  public:
    Machine(Host& host, double startTimeOfDay_s, double frameInterval_s);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Ega& ega() { return ega_; }
    const Ega& ega() const { return ega_; }
    // Whether blinking text is in its on phase at this time on the host's clock.
    static bool blinkOnAt(double time_s);
    Host& host() { return host_; }

    // How the host shows the EGA's colours: the EGA's own unless told otherwise, from the next
    // frame on; and the whole picture shown so.
    void showColours(const ShownColours& shown);
    const ShownColours& shownColours() const { return shown_; }
    void renderPicture(Frame& frame) const;

    // A boundary between two steps of the running procedure: a pending once-a-second event is
    // delivered here.
    void boundary();

    // Lets the emulated time of a drawing service pass, presenting frames meanwhile.
    void spend(double seconds);
    void pictureChanged() { pictureChanged_ = true; }

    // Every service but the keyboard and clock polls ends a polling loop.
    void otherService();

    std::string readKey();
    double secondsSinceMidnight();
    // Whether no more than `seconds` have passed since a reading of secondsSinceMidnight, also
    // across midnight. A loop that polls this until it turns false waits for a tick it names, so
    // once idle it sleeps through to that tick (or a key), and ends exactly where polling every
    // tick would end it.
    bool withinSeconds(double startOfDay, double seconds);
    // What the clock shows, read from outside the program: no poll of it.
    double clockReading();
    double randomUnit();
    void seedRandom(double seed);

    void armSecondTimer(double period_s, void (*handler)());
    void enableSecondTimer();
    void disableSecondTimer();

    void playTone(double frequency_hz, double duration_ticks);
    void playMusic(std::string_view text);
    const MusicState& musicState() const { return music_; }

    // The shortcuts that must give exactly what their plain paths give; tests turn them off to
    // compare the two.
    struct Shortcuts {
        bool sleepThroughWaits = true;  // else an idle wait on the clock wakes at every tick
        bool renderChangedRows = true;  // else every frame is rendered whole
    };
    void setShortcuts(Shortcuts shortcuts) { shortcuts_ = shortcuts; }

  private:
    std::int64_t tick();  // clock ticks since the day began, without wrapping
    // A polling loop that waits until more than `seconds` have passed since startOfDay.
    struct ClockWait {
        double startOfDay;
        double seconds;
    };
    // Reads the clock for a polling loop; an idle loop sleeps until the next tick, or, when it
    // waits and nothing runs on time before, until the tick its wait ends at (found only then).
    std::int64_t readClock(std::optional<ClockWait> wait);
    double timeOfTick(std::int64_t tick) const;  // on the host's clock
    void pollHost();
    // Whether time alone changes what the program shows or plays: the once-a-second event is
    // enabled, text blinks, or a tone sounds.
    bool timeDrivenDue();
    void sleepUntil(double time_s, Wake wake);
    void presentIfDue();
    void startSound(double start_s, double duration_s, double frequency_hz);
    double speakerStart();

    Host& host_;
    TimeOfDay timeOfDay_;
    double frameInterval_s_;
    Ega ega_;
    Frame frame_;
    FrameRenderer renderer_;
    ShownColours shown_ = egaShownColours();
    bool pictureChanged_ = true;
    bool blinkOnShown_ = true;
    double lastPresent_s_ = -1e9;
    double busyUntil_s_ = 0;

    std::deque<KeyEvent> keys_;
    IdleRule idleRule_;
    std::int64_t lastTickRead_ = -1;
    Shortcuts shortcuts_;

    std::uint64_t randomState_ = 0x853C49E6748FEA9BULL;

    SecondTimer timer_;
    void (*timerHandler_)() = nullptr;

    MusicState music_;
    double speakerFree_s_ = 0;  // when the last tone or note started has finished
};

// The installed machine; using a service with none installed is a programming error.
Machine& machine();

// Installs a machine for its lifetime.
class MachineInstallation {
  public:
    explicit MachineInstallation(Machine& machine);
    ~MachineInstallation();
    MachineInstallation(const MachineInstallation&) = delete;
    MachineInstallation& operator=(const MachineInstallation&) = delete;

  private:
    Machine* previous_;
};

}  // namespace kolumbra
