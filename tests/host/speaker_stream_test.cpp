// What the audio device hears of a tone and when it may rest, for devices that ask for their
// buffers on time, late, in a burst, on a fast clock or after a stall. Each device is a list of
// request times, so that the samples heard are exact.
#include "host/sdl/speaker_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace kolumbra {
namespace {

constexpr int rate_hz = 44100;
constexpr int buffer = 512;
constexpr double sample_s = 1.0 / rate_hz;
constexpr double buffer_s = buffer * sample_s;
// The tone starts as the device is resumed, 0.3 s = 13 230 samples long.
constexpr ToneSegment tone{1.0, 0.3, 440};

// The samples of the tone from its first sounding one to its last.
std::vector<std::int16_t> sounding(const std::vector<std::int16_t>& samples) {
    const auto isSounding = [](std::int16_t sample) { return sample != 0; };
    const auto first = std::find_if(samples.begin(), samples.end(), isSounding);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), isSounding).base();
    return first < last ? std::vector<std::int16_t>(first, last) : std::vector<std::int16_t>{};
}

// The tone as a synthesizer renders it in one go, from a moment on the same sample grid.
std::vector<std::int16_t> wholeTone() {
    SpeakerSynth synth(rate_hz);
    synth.add(tone);
    std::vector<std::int16_t> samples(rate_hz);
    synth.render(tone.start_s - 0.5, samples);
    return sounding(samples);
}

struct Played {
    std::vector<std::int16_t> heard;  // every buffer the device asked for, in order
    double restAt_s = 0;              // when the game let the device rest
    double lastRequest_s = 0;
};

// The device opened at 0.5 s and resting; the game adds the segments as the tone starts, which
// resumes the device, and from then on asks whether the device may rest whenever it was told to
// ask again. requestAt(n) is the host time of the device's n-th request for a buffer.
Played play(const std::function<double(int)>& requestAt,
            const std::vector<ToneSegment>& segments = {tone}) {
    SpeakerStream stream(rate_hz, buffer);
    stream.start(0.5);
    for (const ToneSegment& segment : segments) {
        stream.add(segment);
    }
    stream.start(tone.start_s);
    Played played;
    double ask_s = tone.start_s;
    std::vector<std::int16_t> samples(buffer);
    for (int request = 0; request < 1000;) {
        const double request_s = requestAt(request);
        if (request_s <= ask_s) {
            stream.fill(request_s, samples);
            played.heard.insert(played.heard.end(), samples.begin(), samples.end());
            played.lastRequest_s = request_s;
            ++request;
            continue;
        }
        const std::optional<double> due_s = stream.restDue(ask_s);
        if (!due_s) {
            played.restAt_s = ask_s;
            return played;
        }
        EXPECT_GT(*due_s, ask_s);
        ask_s = *due_s;
    }
    ADD_FAILURE() << "the device never rests";
    return played;
}

TEST(SpeakerStream, PlaysEachToneWholeOnEveryDeviceAndRestsOnlyAfterIt) {
    const double start_s = tone.start_s;
    struct Case {
        const char* what;
        std::function<double(int)> requestAt;
    };
    const Case cases[] = {
        {"on time", [=](int n) { return start_s + n * buffer_s; }},
        {"the first request 40 ms late",
         [=](int n) { return start_s + 1764 * sample_s + n * buffer_s; }},
        {"a burst of four requests, filling the device's queue",
         [=](int n) { return start_s + std::max(0, n - 3) * buffer_s; }},
        {"a clock 4 % fast", [=](int n) { return start_s + n * 0.96 * buffer_s; }},
        {"a clock 4 % slow", [=](int n) { return start_s + n * 1.04 * buffer_s; }},
        {"a 30 ms stall mid-tone, within the drift allowed",
         [=](int n) { return start_s + n * buffer_s + (n >= 12 ? 1323 * sample_s : 0); }},
    };
    const std::vector<std::int16_t> whole = wholeTone();
    ASSERT_GE(whole.size(), 13230u);
    ASSERT_LE(whole.size(), 13232u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played played = play(c.requestAt);
        const std::vector<std::int16_t> heard = sounding(played.heard);
        ASSERT_EQ(heard.size(), whole.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            ASSERT_LE(std::abs(heard[i] - whole[i]), 1) << "sample " << i;
        }
        // Soon after the last buffer of the tone the device rests, and not before the request
        // that rendered the tone's end.
        EXPECT_LT(played.restAt_s, tone.start_s + tone.duration_s + 0.1);
        EXPECT_GE(played.restAt_s, played.lastRequest_s);
    }
}

TEST(SpeakerStream, AStalledDeviceLosesWhatItMissedAndRestsOnlyOnceTheEndIsRendered) {
    // 80 ms late from the 12th request on: the stream jumps to its place, skipping 3 528 samples
    // of the tone, rather than play the rest of it that late.
    const Played played =
        play([](int n) { return tone.start_s + n * buffer_s + (n >= 12 ? 3528 * sample_s : 0); });
    EXPECT_EQ(sounding(played.heard).size(), wholeTone().size() - 3528)
        << "skipped, not played late or as silence";
    EXPECT_GE(played.restAt_s, played.lastRequest_s);
}

TEST(SpeakerStream, RestsOnceATuneCutShortHasPlayedToItsCut) {
    // A key ends the logo's tune: a silence from 1.1 s on replaces the rest of a 2 s tone.
    const Played played = play([](int n) { return tone.start_s + n * buffer_s; },
                               {{tone.start_s, 2.0, 440}, {1.1, 0, 0}});
    const std::size_t heard = sounding(played.heard).size();
    EXPECT_GE(heard, 4410u);
    EXPECT_LE(heard, 4412u);
    EXPECT_LT(played.restAt_s, 1.1 + 0.1) << "not at the tune's planned end, 2 s on";
}

TEST(SpeakerStream, OnlyASoundingSegmentNeedsTheDevice) {
    struct Case {
        ToneSegment segment;
        bool sounds;
    };
    for (const Case& c :
         {Case{{1.0, 0.2, 440}, true}, Case{{1.0, 0.2, 0}, false}, Case{{1.0, 0, 440}, false}}) {
        SpeakerStream stream(rate_hz, buffer);
        stream.start(0.5);
        EXPECT_EQ(stream.add(c.segment), c.sounds)
            << c.segment.frequency_hz << " Hz for " << c.segment.duration_s << " s";
        EXPECT_EQ(stream.restDue(2.0).has_value(), c.sounds)
            << "a stream with no tone to play rests at once";
    }
}

}  // namespace
}  // namespace kolumbra
