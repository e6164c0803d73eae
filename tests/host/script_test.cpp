// The script format: reading it, writing keys and times so that they read back the same, and
// the delays a recording chooses.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "host/script/script.h"
#include "host/script/time_of_day_text.h"

namespace kolumbra {
namespace {

// The ten tokens are Left, Enter, j, wait, shot, F10, after, PageDown, \x84 and \x23. The time:
// sets the start of the day and adds no token: 28800 + 900 + 0.25 = 29700.25 s. The Right behind
// the first # is part of the comment, which ends with its line, and the last # opens an empty one.
TEST(Script, ReadsEveryKindOfToken) {
    const Script script = parseScript(
        "time:08:15:00.25 # the start\nLeft Enter # a comment Right\n  j wait:1.5\tshot:a.png\n"
        "F10 after:0.125 PageDown \\x84 \\x23 #");
    ASSERT_EQ(script.startOfDay_s, 8 * 3600 + 15 * 60 + 0.25);
    const auto& tokens = script.tokens;
    ASSERT_EQ(tokens.size(), 10U);
    EXPECT_EQ(tokens[0].key.key, Key::left);
    EXPECT_EQ(tokens[1].key.character, 13);
    EXPECT_EQ(tokens[2].key.character, 'j');
    EXPECT_EQ(tokens[3].kind, ScriptToken::Kind::wait);
    EXPECT_EQ(tokens[3].seconds, 1.5);
    EXPECT_EQ(tokens[4].path, "a.png");
    EXPECT_EQ(tokens[5].key.key, Key::f10);
    EXPECT_EQ(tokens[6].kind, ScriptToken::Kind::after);
    EXPECT_EQ(tokens[6].seconds, 0.125);
    EXPECT_EQ(tokens[7].key.key, Key::pageDown);
    EXPECT_EQ(tokens[8].key.character, 0x84) << "a byte of code page 437";
    EXPECT_EQ(tokens[9].key.character, '#') << "the comment sign as a key";
}

TEST(Script, ReadsThePointersAndThePadsTokens) {
    // Binding to the tokens member keeps the whole temporary Script alive until the test ends.
    const auto& tokens =
        parseScript("click:0,0 rclick:639,349 move:52,30 pad:A pad:Start pad:Left").tokens;
    ASSERT_EQ(tokens.size(), 6U);
    // 639,349 is the last pixel of the 640 x 350 picture; the refused scripts of the next test
    // step just past it with 640,0 and 0,350.
    const InputEvent expected[] = {
        PointerInput{PointerInput::Kind::click, 0, 0},
        PointerInput{PointerInput::Kind::rightClick, 639, 349},
        PointerInput{PointerInput::Kind::move, 52, 30},
        PadButton::a,
        PadButton::start,
        PadButton::left,
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        EXPECT_EQ(tokens[k].kind, ScriptToken::Kind::input) << k;
        EXPECT_EQ(tokens[k].input, expected[k]) << k;
    }
}

TEST(Script, NamesTheLineAndTokenItCannotRead) {
    const std::pair<const char*, const char*> bad[] = {
        {"Left\nEnter\nLeftt", "line 3"},
        {"wait:x", "wait:x"},
        {"wait:-1", "wait:-1"},
        {"after:inf", "after:inf"},
        {"shot:", "shot:"},
        {"ab", "'ab'"},
        {"F11", "F11"},
        {"\\x4", "\\x4"},
        {"\\xZZ", "\\xZZ"},
        {"after:1\nwait:2", "line 2: an after: is followed by a key"},
        {"after:1 shot:a.png", "shot:a.png"},
        {"Left time:12:00:00", "time: comes once"},
        {"time:12:00:00 time:13:00:00", "time: comes once"},
        {"time:24:00:00", "time:24:00:00"},
        // CR, LF and CR LF each end a line, also a comment's.
        {"Left\rEnter\rLeftt", "line 3"},
        {"Left\r\nEnter\r\n\r\nLeftt", "line 4"},
        {"Left\n\rEnter\rLeftt", "line 4"},
        {"Enter # comment\rbogus\n", "line 2: unknown key 'bogus'"},
        {"click:640,0", "needs X,Y in the 640 x 350 picture"},
        {"rclick:0,350", "rclick:0,350"},
        {"move:-1,5", "move:-1,5"},
        {"click:12", "click:12"},
        {"click:1,2,3", "click:1,2,3"},
        {"click:a,b", "click:a,b"},
        {"pad:Z", "pad needs a button"},
        {"pad:a", "pad:a"},
        {"after:1 pad:A", "an after: is followed by a key"},
    };
    for (const auto& [script, named] : bad) {
        try {
            parseScript(script);
            ADD_FAILURE() << script << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

// Whatever the window can type, a recording can write: every key reads back as itself.
TEST(Script, WritesEveryKeyAsATokenThatReadsBackAsIt) {
    std::vector<KeyEvent> keys;
    for (int byte = 0; byte < 256; ++byte) {
        keys.push_back({Key::character, static_cast<std::uint8_t>(byte)});
    }
    // Counts through the enumerators by value, so a named key is covered only if it lies between
    // Key::up and Key::f10.
    for (int key = static_cast<int>(Key::up); key <= static_cast<int>(Key::f10); ++key) {
        keys.push_back({static_cast<Key>(key), 0});
    }
    for (const KeyEvent& key : keys) {
        const std::string token = keyToken(key);
        const Script read = parseScript(token);
        // A space or # written as it stands would fail here: the parser takes them as a separator
        // and the start of a comment, which leaves no token.
        ASSERT_EQ(read.tokens.size(), 1U) << token;
        EXPECT_EQ(read.tokens[0].key.key, key.key) << token;
        EXPECT_EQ(read.tokens[0].key.character, key.character) << token;
    }
    // Reading back would also pass if x were written as \x78, so the spellings themselves are
    // pinned here.
    EXPECT_EQ(keyToken({Key::character, 'x'}), "x");
    EXPECT_EQ(keyToken({Key::character, ' '}), "Space");
    EXPECT_EQ(keyToken({Key::character, 0x9A}), "\\x9A");
}

// A script written back token by token: each kind as the reader takes it, so that what reads
// scripts through the program sees every token it can hold.
TEST(Script, WritesEveryTokenAsItReadsBack) {
    const std::pair<const char*, const char*> scripts[] = {
        {"time:08:15:00.250 # the start\r\nLeft\tEnter   # a comment Right\n\n",
         "time:08:15:00.25\nLeft\nEnter\n"},
        {"wait:1.50 after:0.125 \\x41 wait:3 after:2 Space",
         "wait:1.5\nafter:0.125\nA\nwait:3\n"
         "after:2\nSpace\n"},
        {"j \\x23 \\x84 F10 PageDown Esc", "j\n\\x23\n\\x84\nF10\nPageDown\nEsc\n"},
        {"shot:a#b.png shot:title.png", "shot:a#b.png\nshot:title.png\n"},
        {"click:0,0 rclick:639,349 move:052,30", "click:0,0\nrclick:639,349\nmove:52,30\n"},
        {"pad:A pad:B pad:X pad:Y pad:Start pad:Up pad:Down pad:Left pad:Right",
         "pad:A\npad:B\npad:X\npad:Y\npad:Start\npad:Up\npad:Down\npad:Left\npad:Right\n"},
        {"# nothing but a comment", ""},
    };
    for (const auto& [script, written] : scripts) {
        EXPECT_EQ(scriptText(parseScript(script)), written) << script;
        EXPECT_EQ(scriptText(parseScript(written)), written) << "read back: " << written;
    }
}

TEST(Script, WritesTimesAsShortDecimalsThatReadBackExactly) {
    // 1e-7 must come out in plain decimals, without an exponent.
    const std::pair<double, const char*> seconds[] = {
        {0, "0"}, {12, "12"}, {1.5, "1.5"}, {0.001, "0.001"}, {1e-7, "0.0000001"}};
    for (const auto& [value, text] : seconds) {
        EXPECT_EQ(secondsText(value), text);
    }
    // 12:34:56.5 is 43200 + 2040 + 56.5 = 45296.5 s; the last pair lies a millisecond before
    // midnight.
    const std::pair<double, const char*> times[] = {
        {0, "00:00:00"}, {29700, "08:15:00"}, {45296.5, "12:34:56.5"}, {86399.999, "23:59:59.999"}};
    for (const auto& [value, text] : times) {
        EXPECT_EQ(timeOfDayText(value), text);
        EXPECT_EQ(readTimeOfDay(text), value) << text;
    }
    for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "12:00:00.", "1:00:00",
                            "12:00:00.5x", "12:00:+5", " 2:00:00", "12:00"}) {
        EXPECT_FALSE(readTimeOfDay(bad)) << bad;
    }
}

TEST(Script, ChoosesTheShortestDelayIntoTheGap) {
    // A delay counted from from_s must end after after_s and no later than by_s, within
    // tolerance_s of near_s; a tolerance of 1e9 leaves the whole gap open. In the first case 2.3
    // would end on 12.3 itself and 2.4 past 12.355, so two decimals are needed and 2.31 is the
    // first that fits. In the second the ideal 1.23456 is 0.00044 from 1.235 but 0.00456 from
    // 1.23.
    const struct {
        double from_s, after_s, by_s, near_s, tolerance_s;
        double delay_s;
    } cases[] = {
        {10, 12.3, 12.355, 12.3, 1e9, 2.31},   // anywhere in the gap: fewest decimals
        {10, 9, 13, 11.23456, 0.0005, 1.235},  // near a moment: to the millisecond
        {10, 12, 12.0004, 12, 1e9, 2.0001},    // a narrow gap takes more decimals
        {10, 12, 13, 5, 0.0005, 2.0001},       // near a moment before the gap: its start
        {10, 9, 1e300, 10, 1e9, 0},            // a gap without end: at once
        {10, 10.5, 1e300, 10.5, 1e9, 1},       // ... or the first whole second after
    };
    for (const auto& test : cases) {
        EXPECT_DOUBLE_EQ(
            delayInto(test.from_s, test.after_s, test.by_s, test.near_s, test.tolerance_s),
            test.delay_s)
            << test.from_s << " " << test.after_s << " " << test.by_s;
    }
}

// The delay must land in its gap exactly as a script adds it, or a replay would type a key at
// another look at the keyboard than the one that found it.
TEST(Script, DelaysLandInTheirGapsExactly) {
    // The fixed seed makes a failing trial number lead to the same values on the next run.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> time(0, 20000);
    std::uniform_real_distribution<double> gap(1e-12, 0.1);
    for (int trial = 0; trial < 20000; ++trial) {
        const double from_s = time(random);
        // The gap opens up to 0.05 s before or after from_s, so both a delay of zero and a
        // positive one get their turn.
        const double after_s = from_s + gap(random) - 0.05;
        // The end is counted from the later of the two moments, since a gap that closed before
        // from_s could not be reached by a delay of zero or more.
        const double by_s = std::max(from_s, after_s) + gap(random);
        const double delay_s = delayInto(from_s, after_s, by_s, after_s, trial % 2 ? 0.0005 : 1e9);
        ASSERT_GE(delay_s, 0);
        // The sum is formed in doubles as a replay forms it: its rounding alone could put the key
        // on the wrong side of a narrow gap.
        ASSERT_GT(from_s + delay_s, after_s) << trial;
        ASSERT_LE(from_s + delay_s, by_s) << trial;
        // The delay also has to survive being written as text, or the replay would add another
        // number than the one checked above.
        ASSERT_EQ(parseScript("wait:" + secondsText(delay_s)).tokens.at(0).seconds, delay_s);
    }
}

}  // namespace
}  // namespace kolumbra
