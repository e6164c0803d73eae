#include "host/sound/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace kolumbra {
namespace {

constexpr int rate_hz = 44100;

std::vector<std::int16_t> renderSeconds(SpeakerSynth& synth, double start_s, double length_s) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::lround(length_s * rate_hz)));
    synth.render(start_s, samples);
    return samples;
}

std::vector<std::int16_t> renderSegments(const std::vector<ToneSegment>& segments,
                                         double length_s) {
    SpeakerSynth synth(rate_hz);
    for (const ToneSegment& segment : segments) {
        synth.add(segment);
    }
    return renderSeconds(synth, 0, length_s);
}

// The samples of [from_s, to_s) out of a rendering that began at time 0.
std::vector<std::int16_t> window(const std::vector<std::int16_t>& samples, double from_s,
                                 double to_s) {
    const auto from = static_cast<std::ptrdiff_t>(std::lround(from_s * rate_hz));
    const auto to = static_cast<std::ptrdiff_t>(std::lround(to_s * rate_hz));
    return {samples.begin() + from, samples.begin() + to};
}

int signChanges(const std::vector<std::int16_t>& samples) {
    int changes = 0;
    int lastSign = 0;
    for (const std::int16_t sample : samples) {
        const int sign = (sample > 0) - (sample < 0);
        if (sign != 0 && lastSign != 0 && sign != lastSign) {
            ++changes;
        }
        lastSign = sign != 0 ? sign : lastSign;
    }
    return changes;
}

// A square wave changes sign twice a period.
double estimatedFrequency_hz(const std::vector<std::int16_t>& samples) {
    return signChanges(samples) / 2.0 / (static_cast<double>(samples.size()) / rate_hz);
}

bool silent(const std::vector<std::int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

int peak(const std::vector<std::int16_t>& samples) {
    int most = 0;
    for (const std::int16_t sample : samples) {
        most = std::max(most, std::abs(static_cast<int>(sample)));
    }
    return most;
}

// The amplitude of one frequency in the samples (a single bin of a discrete Fourier transform).
double amplitudeAt(const std::vector<std::int16_t>& samples, double frequency_hz) {
    double real = 0;
    double imaginary = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double angle = 2 * std::numbers::pi * frequency_hz * static_cast<double>(n) / rate_hz;
        real += samples[n] * std::cos(angle);
        imaginary -= samples[n] * std::sin(angle);
    }
    return std::hypot(real, imaginary) / static_cast<double>(samples.size());
}

TEST(SpeakerSynth, PlaysASquareWaveOnlyWhileItsSegmentLasts) {
    const std::vector<std::int16_t> samples = renderSegments({{0.5, 1.0, 440}}, 2.0);

    const std::vector<std::int16_t> tone = window(samples, 0.5, 1.5);
    EXPECT_NEAR(signChanges(tone), 880, 2);
    EXPECT_GE(peak(tone), 7500);
    EXPECT_LE(peak(tone), 8500);
    // Half the samples high, half low: no offset and no lopsided duty cycle.
    const auto high = std::count_if(tone.begin(), tone.end(), [](std::int16_t s) { return s > 0; });
    EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(tone.size()), 0.5, 0.01);

    // The soft edges at the segment's ends reach only a sample beyond it.
    EXPECT_TRUE(silent(window(samples, 0, 0.5 - 1.0 / rate_hz)));
    EXPECT_TRUE(silent(window(samples, 1.5 + 2.0 / rate_hz, 2.0)));
}

TEST(SpeakerSynth, LaterSegmentReplacesTheScheduleFromItsStartOn) {
    struct Expectation {
        double from_s;
        double to_s;
        double frequency_hz;  // 0: silence
    };
    struct Case {
        const char* what;
        std::vector<ToneSegment> segments;
        std::vector<Expectation> expected;
    };
    const Case cases[] = {
        {"a stop cuts a tone", {{0, 1, 440}, {0.25, 0, 0}}, {{0.01, 0.24, 440}, {0.26, 1, 0}}},
        {"a silent stretch cuts a tone for good",
         {{0, 1, 440}, {0.25, 0.25, 0}},
         {{0.01, 0.24, 440}, {0.26, 1, 0}}},
        {"a shorter tone ends a longer one",
         {{0, 1, 440}, {0.25, 0.25, 1000}},
         {{0.01, 0.24, 440}, {0.26, 0.49, 1000}, {0.51, 1, 0}}},
        {"an earlier start drops what was scheduled after it",
         {{0.5, 0.25, 440}, {0.25, 0.1, 1000}},
         {{0, 0.24, 0}, {0.26, 0.34, 1000}, {0.36, 1, 0}}},
        {"segments that follow each other play in turn",
         {{0, 0.25, 440}, {0.25, 0.25, 1000}, {0.6, 0.2, 300}},
         {{0.01, 0.24, 440}, {0.26, 0.49, 1000}, {0.51, 0.59, 0}, {0.61, 0.79, 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int16_t> samples = renderSegments(c.segments, 1.0);
        for (const Expectation& e : c.expected) {
            const std::vector<std::int16_t> part = window(samples, e.from_s, e.to_s);
            if (e.frequency_hz == 0) {
                EXPECT_TRUE(silent(part)) << e.from_s << " to " << e.to_s << " s";
            } else {
                EXPECT_NEAR(estimatedFrequency_hz(part), e.frequency_hz, 0.03 * e.frequency_hz)
                    << e.from_s << " to " << e.to_s << " s";
            }
        }
    }
}

TEST(SpeakerSynth, SoftensTheStartAndTheEndOfATone) {
    // Both ends fall between two samples; each blends into the samples on either side of it.
    const std::size_t before = 4410;  // the last sample before the start
    const std::size_t last = 8820;    // the last sample before the end
    const double start_s = (static_cast<double>(before) + 0.4) / rate_hz;
    const double end_s = (static_cast<double>(last) + 0.3) / rate_hz;
    const std::vector<std::int16_t> samples =
        renderSegments({{start_s, end_s - start_s, 700}}, 0.3);

    EXPECT_EQ(samples[before - 1], 0);
    EXPECT_GT(samples[before], 0);
    EXPECT_LT(samples[before], 4000);
    EXPECT_GT(samples[before + 1], 4000);
    EXPECT_LT(samples[before + 1], 8000);

    const int level = samples[last - 1] > 0 ? 1 : -1;
    EXPECT_GT(level * samples[last], 4000);
    EXPECT_LT(level * samples[last], 8000);
    EXPECT_GT(level * samples[last + 1], 0);
    EXPECT_LT(level * samples[last + 1], 4000);
    EXPECT_EQ(samples[last + 2], 0);
}

TEST(SpeakerSynth, EachSegmentStartsItsWaveHigh) {
    // 100 Hz: at 0.3075 s the first tone is three quarters into a period, in its low half.
    const double restart_s = 0.3075;
    const std::vector<std::int16_t> samples =
        renderSegments({{0, 0.5, 100}, {restart_s, 0.5, 100}}, 0.5);
    EXPECT_LT(samples[static_cast<std::size_t>(std::lround((restart_s - 0.002) * rate_hz))], -7500);
    const std::vector<std::int16_t> start =
        window(samples, restart_s + 2.0 / rate_hz, restart_s + 0.004);
    EXPECT_GT(*std::min_element(start.begin(), start.end()), 7500);
}

TEST(SpeakerSynth, BlockSizesDoNotChangeTheSamples) {
    // Edges that fall between samples, tones that end and begin inside blocks, a stop, and a
    // host whose block start times carry rounding errors.
    const double origin_s = 1000.123;
    const std::vector<ToneSegment> segments = {
        {origin_s + 0.01003, 0.13117, 1234.5},
        {origin_s + 0.14120, 0.1, 440},
        {origin_s + 0.2011, 0.3, 37},
        {origin_s + 0.30007, 0.2, 9876},
        {origin_s + 0.45, 0, 0},
        {origin_s + 0.5000113, 0.00005, 3000},
        {origin_s + 0.6, 0.2, 19000},
    };
    auto makeSynth = [&] {
        SpeakerSynth synth(rate_hz);
        for (const ToneSegment& segment : segments) {
            synth.add(segment);
        }
        return synth;
    };
    SpeakerSynth whole = makeSynth();
    std::vector<std::int16_t> expected(rate_hz);
    whole.render(origin_s, expected);
    ASSERT_FALSE(silent(expected));

    for (const std::size_t blockSize : {1, 7, 64, 441, 1000}) {
        SpeakerSynth blocks = makeSynth();
        std::vector<std::int16_t> actual(expected.size());
        double start_s = origin_s;
        for (std::size_t at = 0; at < actual.size(); at += blockSize) {
            const std::size_t count = std::min(blockSize, actual.size() - at);
            blocks.render(start_s, std::span(actual).subspan(at, count));
            start_s += static_cast<double>(count) / rate_hz;
        }
        EXPECT_EQ(actual, expected) << "blocks of " << blockSize;
    }
}

TEST(SpeakerSynth, SoftensItsEdgesAgainstAliasing) {
    // 3 kHz has harmonics above the Nyquist frequency that a plain square wave folds back to
    // 900, 5100 and 6900 Hz, only about 23 dB below the tone; the softened edges keep them well
    // under that.
    SpeakerSynth synth(rate_hz);
    synth.add({0, 2, 3000});
    renderSeconds(synth, 0, 0.5);
    const std::vector<std::int16_t> samples = renderSeconds(synth, 0.5, 1.0);
    const double tone = amplitudeAt(samples, 3000);
    EXPECT_GT(tone, 4000);
    for (const double alias_hz : {900.0, 5100.0, 6900.0}) {
        EXPECT_LT(20 * std::log10(amplitudeAt(samples, alias_hz) / tone), -40) << alias_hz;
    }
}

TEST(SpeakerSynth, StaysBoundedUpToTheHighestTone) {
    struct Case {
        double frequency_hz;
        bool audible;
    };
    const Case cases[] = {
        {37, true}, {15000, true}, {22000, true}, {22050, false}, {30000, false}, {32767, false},
    };
    for (const Case& c : cases) {
        // Closely spaced restarts and a segment shorter than a sample pile up edges.
        const std::vector<std::int16_t> samples =
            renderSegments({{0.001, 0.2, c.frequency_hz},
                            {0.1, 0.05, c.frequency_hz},
                            {0.15 + 0.3 / rate_hz, 0.00001, c.frequency_hz},
                            {0.1502, 0.1, c.frequency_hz}},
                           0.3);
        EXPECT_EQ(!silent(samples), c.audible) << c.frequency_hz;
        EXPECT_LE(peak(samples), 3 * 8000) << c.frequency_hz;
    }
}

}  // namespace
}  // namespace kolumbra
