// The headless host: its clock, the moments it types a script's keys, its speaker record.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "host/headless/headless_host.h"
#include "platform/failure.h"

namespace kolumbra {
namespace {

TEST(HeadlessHost, TypesKeysOnlyWhenTheProgramWaitsForInput) {
    HeadlessHost host(parseScript("x wait:2 y").tokens);
    host.waitUntil(0.5, Wake::atDeadline);
    EXPECT_FALSE(host.nextKey()) << "busy waits type nothing";
    EXPECT_DOUBLE_EQ(host.now(), 0.5);
    host.waitUntil(0.6, Wake::onInput);
    EXPECT_DOUBLE_EQ(host.now(), 0.5) << "a key is typed at once, no time passes";
    EXPECT_EQ(host.nextKey()->character, 'x');
    host.waitUntil(0.6, Wake::onInput);
    EXPECT_FALSE(host.nextKey()) << "the wait token lets time pass with no key";
    EXPECT_DOUBLE_EQ(host.now(), 0.6);
    while (!host.nextKey()) {
        host.waitUntil(host.now() + 0.3, Wake::onInput);
    }
    EXPECT_DOUBLE_EQ(host.now(), 2.5);
    EXPECT_THROW(host.waitUntil(3, Wake::onInput), ScriptEnded);
}

// A click or a pad button is given at a wait for input, like a key, and the script goes on at
// a later wait once the input has been taken.
TEST(HeadlessHost, GivesClicksAndPadButtonsAtWaitsForInput) {
    HeadlessHost host(parseScript("wait:1 click:10,20 pad:B x").tokens);
    host.waitUntil(5, Wake::atDeadline);
    EXPECT_FALSE(host.inputs().next()) << "a busy wait is given nothing";
    host.waitUntil(10, Wake::onInput);
    EXPECT_DOUBLE_EQ(host.now(), 6) << "after the wait: token";
    EXPECT_EQ(host.inputs().next(), InputEvent(PointerInput{PointerInput::Kind::click, 10, 20}));
    EXPECT_FALSE(host.inputs().next()) << "one input at a wait";
    EXPECT_FALSE(host.nextKey());
    host.waitUntil(10, Wake::onInput);
    EXPECT_EQ(host.inputs().next(), InputEvent(PadButton::b));
    host.waitUntil(10, Wake::onInput);
    EXPECT_EQ(host.nextKey()->character, 'x');
    EXPECT_DOUBLE_EQ(host.now(), 6) << "no time passes between them";
}

// Keys typed ahead reach a busy program at its first look at the keyboard after their time; a
// program that waits for input gets them at that time.
TEST(HeadlessHost, TypesAnAfterKeyAheadOfTheProgram) {
    HeadlessHost busy(parseScript("after:0.25 x after:0.1 y after:1 z").tokens);
    busy.waitUntil(0.2, Wake::atDeadline);
    EXPECT_FALSE(busy.nextKey()) << "not before its time";
    busy.waitUntil(0.5, Wake::atDeadline);
    EXPECT_DOUBLE_EQ(busy.now(), 0.5) << "a busy wait runs its time out";
    EXPECT_EQ(busy.nextKey()->character, 'x');
    EXPECT_EQ(busy.nextKey()->character, 'y') << "0.1 s after x was typed, at 0.25 s";
    EXPECT_FALSE(busy.nextKey());
    busy.waitUntil(3, Wake::onInput);
    EXPECT_DOUBLE_EQ(busy.now(), 1.35) << "a wait for input ends when the key comes";
    EXPECT_EQ(busy.nextKey()->character, 'z');
}

// A closing after: ends the run at its moment, also in the middle of a busy wait; the clock
// stands there for the outputs.
TEST(HeadlessHost, EndsTheRunAtAClosingAfterBusyOrNot) {
    const struct {
        Wake wake;
        const char* script;
        double endsAt_s;
    } cases[] = {
        {Wake::atDeadline, "after:0.75", 0.75},
        {Wake::onInput, "after:0.75", 0.75},
        {Wake::atDeadline, "after:2 x after:0.5", 2.5},
    };
    for (const auto& test : cases) {
        HeadlessHost host(parseScript(test.script).tokens);
        try {
            for (int step = 1; step < 10; ++step) {
                host.waitUntil(step, test.wake);
                while (host.nextKey()) {
                }
            }
            ADD_FAILURE() << test.script << " did not end";
        } catch (const ScriptEnded&) {
            EXPECT_DOUBLE_EQ(host.now(), test.endsAt_s) << test.script;
        }
    }
}

TEST(HeadlessHost, EndsTheRunAfterItsLongestTime) {
    HeadlessHost host({}, 10);
    host.waitUntil(9, Wake::atDeadline);
    EXPECT_THROW(host.waitUntil(11, Wake::atDeadline), ScriptEnded);
}

// A program that waits for nothing but a key sleeps without a deadline: the script alone says
// when the wait ends.
TEST(HeadlessHost, AWaitForInputWithoutDeadlineFollowsTheScript) {
    constexpr double forever = std::numeric_limits<double>::infinity();
    const struct {
        const char* script;
        bool typed;
        double endsAt_s;
    } cases[] = {
        {"wait:2 x", true, 2},
        {"wait:5", false, 5},
        {"wait:20 x", false, 10},  // the run's longest time comes first
    };
    for (const auto& test : cases) {
        HeadlessHost host(parseScript(test.script).tokens, 10);
        if (test.typed) {
            host.waitUntil(forever, Wake::onInput);
            EXPECT_EQ(host.nextKey()->character, 'x') << test.script;
        } else {
            EXPECT_THROW(host.waitUntil(forever, Wake::onInput), ScriptEnded) << test.script;
        }
        EXPECT_EQ(host.now(), test.endsAt_s) << test.script;
    }
}

TEST(HeadlessHost, KeepsTheTonesTheSegmentsLeave) {
    HeadlessHost host({});
    host.sound({0, 1, 440});
    host.sound({1, 1, 880});
    host.sound({1.25, 0, 0});
    ASSERT_EQ(host.tones().size(), 2U);
    EXPECT_DOUBLE_EQ(host.tones()[1].duration_s, 0.25) << "the stop cut the second tone";
}

}  // namespace
}  // namespace kolumbra
