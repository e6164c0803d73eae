// The tone queue, melodies on the speaker's timeline, the keyboard's BIOS codes and the random
// source, as the game reaches them through the services.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <set>

#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

// Music and single tones share one queue. The melody's notes start at 0, 0.5 and 1.0 s, and the
// call returns at the last start, so the tone that follows still has 0.5 s to wait.
TEST(Speaker, ToneWaitsUntilEveryEarlierNoteHasFinished) {
    testing::ScriptedMachine pc;
    playMusic("T120L4cde");  // three quarter notes of 0.5 s each, normal articulation
    const double returned = pc.host.now();
    EXPECT_NEAR(returned, 1.0, 1e-9) << "returns once the last note has started";
    // Tone lengths are given in clock ticks, 18.2 to the second, so this one lasts 0.1 s.
    playTone(400, 0.1 * 18.2);
    ASSERT_EQ(pc.host.tones().size(), 4U);
    EXPECT_NEAR(pc.host.tones()[3].start_s, 1.5, 1e-9) << "waits for the last note's end";
    // A normal note sounds for 7/8 of its time, but the next one starts only after the silent
    // eighth as well.
    EXPECT_NEAR(pc.host.tones()[2].duration_s, 0.5 * 7 / 8, 1e-9);
    EXPECT_NEAR(pc.host.tones()[3].duration_s, 0.1, 1e-9);
    EXPECT_NEAR(pc.host.now(), 1.5, 1e-9) << "returns while the tone sounds";
}

TEST(Speaker, StopCutsTheSoundingToneAtOnce) {
    testing::ScriptedMachine pc;
    playTone(1000, 18.2);
    // The tone was asked for a full second; a quarter of it passes before the stop.
    pc.host.waitUntil(0.25, Wake::atDeadline);
    playTone(0, 0);
    // The stop itself adds no entry to the list, it only shortens the tone already there.
    ASSERT_EQ(pc.host.tones().size(), 1U);
    EXPECT_NEAR(pc.host.tones()[0].duration_s, 0.25, 1e-9);
    playTone(500, 1);
    EXPECT_NEAR(pc.host.tones()[1].start_s, 0.25, 1e-9) << "after a stop nothing is waited for";
}

TEST(Speaker, MusicSettingsCarryOverFromOneStringToTheNext) {
    testing::ScriptedMachine pc;
    playMusic("O1L50");
    playMusic("cdf");
    ASSERT_EQ(pc.host.tones().size(), 3U);
    EXPECT_EQ(pc.host.tones()[0].frequency_hz, 131);
    // At length 50 and tempo 120 the first note takes 0.04 s, so the second starts there.
    EXPECT_NEAR(pc.host.tones()[1].start_s, 240.0 / (50 * 120), 1e-9);
    EXPECT_EQ(pc.machine.musicState().octave, 1);
}

TEST(Speaker, BadArgumentsFailAndPlayNothing) {
    testing::ScriptedMachine pc;
    EXPECT_THROW(playTone(36, 1), Failure);
    EXPECT_THROW(playTone(32768, 1), Failure);
    EXPECT_THROW(playTone(440, -1), Failure);
    // The three valid notes before the X must stay silent too: the string has to be accepted whole
    // before the first note is played.
    EXPECT_THROW(playMusic("O4cdeX"), Failure);
    EXPECT_TRUE(pc.host.tones().empty());
    EXPECT_EQ(pc.machine.musicState().octave, 4) << "a failed string changes no setting";
}

TEST(Keyboard, GivesBiosCodes) {
    testing::ScriptedMachine pc("Up Down Left Right F1 F10 Enter Esc Space H j 4");
    // Cursor and function keys give two characters, a zero and a scan code. They are spelled as
    // lists of characters because a string literal starting with a zero would become an empty
    // string.
    const std::string expected[] = {{'\0', 72}, {'\0', 80}, {'\0', 75}, {'\0', 77},
                                    {'\0', 59}, {'\0', 68}, "\r",       "\x1B",
                                    " ",        "H",        "j",        "4"};
    for (const std::string& key : expected) {
        EXPECT_EQ(waitForKey(), key);
    }
    EXPECT_THROW(waitForKey(), ScriptEnded) << "the script is used up";
    // The scan code of cursor up and the character code of H are both 72, so keyCode gives the
    // same number for both.
    EXPECT_EQ(keyCode(expected[0]), 72);
    EXPECT_EQ(keyCode("H"), 72) << "the capital H acts like cursor up";
    EXPECT_EQ(keyCode(""), 0);
}

void noHandler() {}

// A loop that only waits for a key sleeps until the next clock tick while something runs on time,
// which must be seen and heard as it happens, and otherwise until the key itself.
TEST(Keyboard, WaitingForAKeySleepsUntilTheNextTickOrTheKey) {
    struct Case {
        const char* runningOnTime;
        void (*start)();
        bool wakesAtTicks;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"blinking text",
         [] {
             setColour(20);
             printText("x");
         },
         true},
        {"the once-a-second event",
         [] {
             armSecondTimer(100, noHandler);
             enableSecondTimer();
         },
         true},
        {"a tone", [] { playTone(440, 5 * 18.2); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.runningOnTime);
        testing::ScriptedMachine pc("wait:1");
        test.start();
        const double start = pc.host.now();
        // Counts the polls that returned; the one that ends in ScriptEnded is left out.
        int polls = 0;
        EXPECT_THROW(
            {
                for (;;) {
                    readKey();
                    ++polls;
                }
            },
            ScriptEnded);
        EXPECT_NEAR(pc.host.now() - start, 1, 1 / 18.2);
        if (test.wakesAtTicks) {
            // Sixteen empty polls lead to one sleep, and a second has about 18.2 ticks, which
            // makes about 291 polls. The bounds of 256 and 360 leave room for a tick or two at
            // either end.
            EXPECT_LT(polls, 20 * 18) << "the polling loop slept at the ticks instead of spinning";
            EXPECT_GT(polls, 16 * 18 - 32);
        } else {
            // The sixteenth poll sleeps and meets the end of the script, so at most fifteen
            // return.
            EXPECT_LT(polls, 16) << "the polling loop slept until the key";
        }
    }
}

// A host at which keys arrive in bursts, as from a held key.
class BurstHost final : public Host {
  public:
    std::deque<KeyEvent> arriving;
    double now() override { return now_s_; }
    // Time never runs backwards here: a deadline already past leaves the clock where it is.
    void waitUntil(double time_s, Wake) override { now_s_ = std::max(now_s_, time_s); }
    std::optional<KeyEvent> nextKey() override {
        if (arriving.empty()) {
            return std::nullopt;
        }
        const KeyEvent key = arriving.front();
        arriving.pop_front();
        return key;
    }
    void present(const Frame&) override {}
    void sound(const ToneSegment&) override {}

  private:
    double now_s_ = 0;
};

TEST(Keyboard, HoldsFifteenKeysAndDropsFurtherOnes) {
    BurstHost host;
    Machine pc(host, 12 * 3600.0, 1.0 / 60);
    // readKey takes no machine as an argument; the installation makes it work on pc, so it must
    // outlive the calls below.
    const MachineInstallation installation(pc);
    const auto arrive = [&](char from, char to) {
        for (char c = from; c <= to; ++c) {
            host.arriving.push_back({Key::character, static_cast<std::uint8_t>(c)});
        }
    };
    const auto typedAhead = [] {
        std::string keys;
        for (std::string key; !(key = readKey()).empty();) {
            keys += key;
        }
        return keys;
    };
    // Twenty keys arrive at once. The buffer keeps a to o, fifteen of them, and p to t are lost.
    arrive('a', 't');
    EXPECT_EQ(readKey(), "a");
    EXPECT_EQ(typedAhead(), "bcdefghijklmno") << "the sixteenth key on was dropped";
    arrive('A', 'C');
    EXPECT_EQ(readKey(), "A");
    // B and C are still waiting, so of these seventeen keys only D to P fit, and Q to T are lost.
    arrive('D', 'T');
    EXPECT_EQ(typedAhead(), "BCDEFGHIJKLMNOP") << "once read, the buffer fills up to fifteen again";
}

// The polls of an earlier loop must not count towards the idle rule in a later one: a discard of
// typed-ahead keys that slept would let the script type its next key only to throw it away.
TEST(Keyboard, ADiscardAfterAnotherServiceNeverSleeps) {
    const std::pair<const char*, void (*)()> inBetween[] = {
        {"a clock read", [] { secondsSinceMidnight(); }},
        {"a drawing", [] { drawLine(0, 0, 9, 0, 15); }},
    };
    for (const auto& [name, service] : inBetween) {
        testing::ScriptedMachine pc("x");
        // Twelve polls stay below the sixteen that lead to a sleep. With the eight of the discard
        // they would make twenty, so a count that carried over would sleep in the middle of the
        // discard.
        for (int poll = 0; poll < 12; ++poll) {
            ASSERT_EQ(readKey(), "") << name;
        }
        service();
        const double before = pc.host.now();
        for (int discard = 0; discard < 8; ++discard) {
            ASSERT_EQ(readKey(), "") << name << ": a key was typed during the discard";
        }
        EXPECT_EQ(pc.host.now(), before) << name << ": the discard slept";
        EXPECT_EQ(waitForKey(), "x") << name;
    }
}

TEST(Presentation, FramesOnlyWhenThePictureChangedAndAtMostOncePerRefresh) {
    testing::ScriptedMachine pc("wait:10");
    // The colour changes with each box, so each one alters the picture. At 4 ms apiece they take
    // about 2.4 s, or some 144 refreshes at 60 a second.
    for (int i = 0; i < 600; ++i) {
        fillBox(0, 0, 99, 99, i % 16);  // each about 4 ms of emulated drawing
    }
    const double drawing_s = pc.host.now();
    const int drawn = pc.host.framesPresented();
    EXPECT_GT(drawn, drawing_s * 60 * 0.9) << "the drawing is seen as it happens";
    EXPECT_LE(drawn, drawing_s * 60 + 1) << "but never more often than the display refreshes";
    EXPECT_THROW(waitForKey(), ScriptEnded);
    // One more frame is allowed for the last box, which may not have been shown yet. Ten idle
    // seconds would otherwise add about 600.
    EXPECT_LE(pc.host.framesPresented(), drawn + 1) << "an unchanged picture is not presented";
}

TEST(RandomSource, IsUniformInTheUnitIntervalAndRepeatableForASeed) {
    testing::ScriptedMachine pc;
    seedRandom(43200.5);
    std::vector<double> first;
    std::array<int, 10> buckets{};
    for (int i = 0; i < 10000; ++i) {
        const double value = randomUnit();
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 1);
        ++buckets[static_cast<std::size_t>(value * 10)];
        first.push_back(value);
    }
    for (const int count : buckets) {
        // With 10000 values a bucket's count has a standard deviation of about 30, so 150 is five
        // of them.
        EXPECT_NEAR(count, 1000, 150);
    }
    seedRandom(43200.5);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(randomUnit(), first[static_cast<std::size_t>(i)]);
    }
    // A twentieth of a second more must give another sequence, so the seed's fraction counts.
    seedRandom(43200.55);
    EXPECT_NE(randomUnit(), first[0]);
}

}  // namespace
}  // namespace kolumbra
