/*
 * Checks the melody parser by value: a string goes in together with a MusicState, and a list of
 * events comes out, each with a frequency, a sounding time and a total time. Expected times follow
 * from 240 / (length * tempo) seconds, so a quarter at tempo 120 lasts 0.5 s. The state is input
 * and output at once: a successful parse leaves its settings there for the next string, a failed
 * one leaves it untouched. The pitch of single notes is tested separately.
 */
#include "platform/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"

namespace kolumbra {
namespace {

// Compares setting by setting, so that a failure shows which one differs.
void expectSameState(const MusicState& actual, const MusicState& expected) {
    EXPECT_EQ(actual.octave, expected.octave);
    EXPECT_EQ(actual.length, expected.length);
    EXPECT_EQ(actual.tempo, expected.tempo);
    EXPECT_EQ(actual.articulation, expected.articulation);
}

std::vector<int> frequencies(const std::vector<MusicEvent>& events) {
    std::vector<int> out;
    for (const MusicEvent& event : events) {
        out.push_back(event.frequency_hz);
    }
    return out;
}

// Plays one melody from the start-up settings.
std::vector<MusicEvent> parseFresh(std::string_view text) {
    MusicState state;
    return parseMusic(text, state);
}

TEST(NotePitch, ShiftsTheTopOctaveDownRoundingHalfUp) {
    struct Case {
        int semitone;
        int octave;
        int pitch_hz;
    };
    // Going down an octave halves the pitch. C is 4186 Hz in octave 6, so octave 4 gives 4186 / 4
    // = 1046.5, rounded to 1047, and octave 0 gives 4186 / 64 = 65.4, rounded to 65. The two exact
    // halves tell rounding up from truncation and from rounding to even.
    const Case cases[] = {
        {9, 2, 440},    // exact
        {0, 2, 262},    // 261.625
        {0, 1, 131},    // 130.8
        {0, 4, 1047},   // 1046.5: half rounds up
        {3, 4, 1245},   // 1244.5
        {7, 0, 98},     // the lowest G
        {0, 0, 65},     // the lowest note
        {0, 6, 4186},   // the top octave is the table itself
        {11, 6, 7902},  // the highest note
        {6, 3, 740},    // 740 exactly
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notePitch_hz(c.semitone, c.octave), c.pitch_hz)
            << "semitone " << c.semitone << " octave " << c.octave;
    }
}

// One step past either end: semitones run from 0 to 11 and octaves from 0 to 6.
TEST(NotePitch, RejectsNotesOutsideTheTable) {
    EXPECT_THROW(notePitch_hz(-1, 4), Failure);
    EXPECT_THROW(notePitch_hz(12, 4), Failure);
    EXPECT_THROW(notePitch_hz(0, -1), Failure);
    EXPECT_THROW(notePitch_hz(0, 7), Failure);
}

TEST(ParseMusic, PlaysTheStartUpTune) {
    MusicState state;
    const std::vector<MusicEvent> events = parseMusic("MSO0L40g>g>g>g<g<gL10ffL8gL40>g", state);

    EXPECT_EQ(frequencies(events),
              (std::vector<int>{98, 196, 392, 784, 392, 196, 175, 175, 196, 392}));
    // At tempo 120 a note of length L lasts 2 / L seconds: 0.05 for L40, 0.2 for L10 and 0.25 for
    // L8.
    const std::vector<double> total_s = {0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.2, 0.2, 0.25, 0.05};
    ASSERT_EQ(events.size(), total_s.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_DOUBLE_EQ(events[i].total_s, total_s[i]) << "note " << i;
        EXPECT_DOUBLE_EQ(events[i].sound_s, 0.75 * total_s[i]) << "note " << i;
    }
    // The octave moves from 0 up three, down two and up one, so it ends at 2.
    expectSameState(state, {2, 40, 120, Articulation::staccato});
}

TEST(ParseMusic, TimesNotesByLengthTempoDotsAndArticulation) {
    struct Case {
        const char* text;
        double sound_s;
        double total_s;
    };
    // A further dot adds half of what the one before it added, so three dots on a quarter give 0.5
    // + 0.25 + 0.125 + 0.0625 = 0.9375 s.
    const Case cases[] = {
        {"c", 0.4375, 0.5},  // a quarter at 120, sounding 7/8
        {"MSc", 0.375, 0.5},
        {"MLc", 0.5, 0.5},
        {"MNc", 0.4375, 0.5},
        {"c8", 0.21875, 0.25},
        {"L16c", 0.109375, 0.125},
        {"T60c", 0.875, 1.0},
        {"T255MLL64c", 240.0 / (64 * 255), 240.0 / (64 * 255)},
        {"T32MLc1", 7.5, 7.5},
        {"MLc.", 0.75, 0.75},  // a dot adds half
        {"MLc..", 0.875, 0.875},
        {"MLc4...", 0.9375, 0.9375},
        {"MLL2c", 1.0, 1.0},
        {"P8", 0, 0.25},
        {"P4.", 0, 0.75},
        {"MLP2", 0, 1.0},  // a pause never sounds
    };
    for (const Case& c : cases) {
        const std::vector<MusicEvent> events = parseFresh(c.text);
        // Ends the test here if the list is empty, before events[0] is read.
        ASSERT_EQ(events.size(), 1U) << c.text;
        EXPECT_DOUBLE_EQ(events[0].sound_s, c.sound_s) << c.text;
        EXPECT_DOUBLE_EQ(events[0].total_s, c.total_s) << c.text;
    }
    EXPECT_EQ(parseFresh("P4")[0].frequency_hz, 0);
}

TEST(ParseMusic, ReadsAccidentalsAndOctaveChanges) {
    struct Case {
        const char* text;
        int frequency_hz;
    };
    // A bare note plays in octave 4, the start-up setting. The octave signs stop at 0 and 6
    // without an error, so O6>>>b is still the highest b, while O7 is refused further down.
    const Case cases[] = {
        {"c", 1047},      {"c+", 1109}, {"c#", 1109},   {"d-", 1109},      {"e+", 1397},
        {"f", 1397},      {"f-", 1319}, {"e", 1319},    {"b-", 1865},      {"a#", 1865},
        {"b", 1976},      {">c", 2093}, {"<<c", 262},   {"O6>c", 4186},    {"O0<c", 65},
        {"O6>>>b", 7902}, {"O2a", 440}, {"O0<<<g", 98}, {"o3 > < a", 880}, {"O5<c", 1047},
    };
    for (const Case& c : cases) {
        const std::vector<MusicEvent> events = parseFresh(c.text);
        ASSERT_EQ(events.size(), 1U) << c.text;
        EXPECT_EQ(events[0].frequency_hz, c.frequency_hz) << c.text;
    }
}

TEST(ParseMusic, IgnoresCaseAndBlanksBetweenCommands) {
    const std::vector<MusicEvent> spaced = parseFresh(" o2 l8 t90 ms a c+. p16 b-4 ");
    const std::vector<MusicEvent> packed = parseFresh("O2L8T90MSAC+.P16B-4");
    ASSERT_EQ(spaced.size(), 4U);
    ASSERT_EQ(packed.size(), spaced.size());
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        EXPECT_EQ(spaced[i].frequency_hz, packed[i].frequency_hz);
        EXPECT_DOUBLE_EQ(spaced[i].sound_s, packed[i].sound_s);
        EXPECT_DOUBLE_EQ(spaced[i].total_s, packed[i].total_s);
    }
    // The 4 in b-4 is a length after the accidental: b flat in octave 2, 466 Hz.
    EXPECT_EQ(frequencies(spaced), (std::vector<int>{440, 277, 0, 466}));
}

TEST(ParseMusic, SettingsCarryOverAndApplyFromWhereTheyAreSet) {
    MusicState state;
    // A string of settings alone yields no events, yet its settings must reach the state.
    EXPECT_TRUE(parseMusic("O1L50", state).empty());
    const std::vector<MusicEvent> events = parseMusic("cdf", state);
    EXPECT_EQ(frequencies(events), (std::vector<int>{131, 147, 175}));
    for (const MusicEvent& event : events) {
        EXPECT_DOUBLE_EQ(event.total_s, 240.0 / (50 * 120));
    }

    // A note's own length lasts for that note only.
    const std::vector<MusicEvent> own = parseMusic("c8c", state);
    // c8 lasts 240 / (8 * 120) = 0.25 s, then L50 holds again with 240 / (50 * 120) = 0.04 s.
    EXPECT_DOUBLE_EQ(own[0].total_s, 0.25);
    EXPECT_DOUBLE_EQ(own[1].total_s, 0.04);
    expectSameState(state, {1, 50, 120, Articulation::normal});

    const std::vector<MusicEvent> tempos = parseMusic("T60c T240c", state);
    ASSERT_EQ(tempos.size(), 2U);
    EXPECT_DOUBLE_EQ(tempos[0].total_s, 240.0 / (50 * 60));
    EXPECT_DOUBLE_EQ(tempos[1].total_s, 240.0 / (50 * 240));
    EXPECT_EQ(state.tempo, 240);
}

TEST(ParseMusic, RejectsWhatTheNotationDoesNotAllowAndKeepsTheSettings) {
    // "c 8" and "O 4": a number must follow its command without a blank.
    const char* const invalid[] = {
        "x",  "c.x", "c 8", ".",   "c-",         "b+",
        "b#", "c+-", "O",   "O 4", "O7",         "O-1",
        "L",  "L0",  "L65", "T",   "T31",        "T256",
        "P",  "P0",  "P65", "Pc",  "c0",         "c65",
        "M",  "MX",  "MF",  "N1",  "T120L4O3c!", "L99999999999999999999",
    };
    // All four values differ from those the melody's prefix sets, so a setting that leaked out of
    // a failed parse would show.
    const MusicState before{3, 16, 150, Articulation::legato};
    for (const char* text : invalid) {
        // The settings changed before the error must not stick either.
        const std::string melody = std::string("O5L8T200MSc ") + text;
        MusicState state = before;
        EXPECT_THROW(parseMusic(melody, state), Failure) << melody;
        expectSameState(state, before);
    }
}

}  // namespace
}  // namespace kolumbra
