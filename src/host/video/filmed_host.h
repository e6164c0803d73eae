#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/sdl/sharp_scaler.h"
#include "host/sound/speaker_synth.h"
#include "host/video/ffmpeg_encoder.h"
#include "host/video/video_format.h"
#include "platform/frame_renderer.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace kolumbra {

// A scripted run filmed as it goes: at 60 frames a second, the picture the display adapter shows
// at each frame's time (all that was drawn up to that moment, blinking text in that moment's
// phase), scaled sharply to the video's size at 4:3, and the speaker's sound as --wav renders
// it, each frame's picture followed by its sound. The run's clock moves only while the program
// waits, so the end of each wait pictures the frames it passed over; a frame is sent once no
// tone can still be scheduled into its time. Only the frames whose sound is still open are
// kept, however long the run.
class FilmedHost final : public Host {
  public:
    // Films from from_s on (the frames before are left out) into `output`.
    FilmedHost(Host& run, VideoOutput& output, int width_px, int height_px, double from_s = 0);

    // The machine whose display is filmed; before it runs.
    void film(Machine& machine) { machine_ = &machine; }
    // The run has ended at end_s: the frames up to then and their sound.
    void finish(double end_s);

    double now() override { return run_.now(); }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override { return run_.nextKey(); }
    void present(const Frame& frame) override { run_.present(frame); }
    void sound(const ToneSegment& segment) override;
    bool showsPictures() const override { return run_.showsPictures(); }

  private:
    // A picture that stays for a number of frames.
    struct Still {
        std::vector<std::uint32_t> page;
        std::int64_t frames = 0;
    };

    static double frameTime_s(std::int64_t frame) {
        return static_cast<double>(frame) / videoFrameRate;
    }
    // Pictures the frames before time_s.
    void pictureUntil(double time_s);
    // Sends the frames whose sound is complete by time_s, or all pictured ones.
    void send(std::optional<double> soundDoneBy_s);

    Host& run_;
    VideoOutput& output_;
    Machine* machine_ = nullptr;
    int width_px_;
    int height_px_;
    PixelRect target_;
    std::int64_t pictured_ = 0;  // the frames before this one are pictured
    std::int64_t sent_ = 0;      // and those before this one sent
    std::deque<Still> pending_;
    bool frontScaled_ = false;
    FrameRenderer renderer_;
    Frame frame_;
    SharpScaler scaler_;
    std::vector<std::uint32_t> scaled_;
    SpeakerSynth synth_;
    std::vector<std::int16_t> samples_;
};

}  // namespace kolumbra
