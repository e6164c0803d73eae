// Reading scripts, and the headless host's clock, keys and speaker record.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "host/headless/headless_host.h"
#include "platform/failure.h"

namespace kolumbra {
namespace {

TEST(Script, ReadsKeysWaitsShotsAndComments) {
    const auto tokens =
        parseScript("Left Enter # a comment Right\n  j wait:1.5\tshot:a.png\nF10 #");
    ASSERT_EQ(tokens.size(), 6U);
    EXPECT_EQ(tokens[0].key.key, Key::left);
    EXPECT_EQ(tokens[1].key.character, 13);
    EXPECT_EQ(tokens[2].key.character, 'j');
    EXPECT_EQ(tokens[3].kind, ScriptToken::Kind::wait);
    EXPECT_DOUBLE_EQ(tokens[3].seconds, 1.5);
    EXPECT_EQ(tokens[4].path, "a.png");
    EXPECT_EQ(tokens[5].key.key, Key::f10);
}

TEST(Script, NamesTheLineAndTokenItCannotRead) {
    const std::pair<const char*, const char*> bad[] = {
        {"Left\nEnter\nLeftt", "line 3"},
        {"wait:x", "wait:x"},
        {"wait:-1", "wait:-1"},
        {"shot:", "shot:"},
        {"ab", "'ab'"},
        {"F11", "F11"},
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

TEST(HeadlessHost, TypesKeysOnlyWhenTheProgramWaitsForInput) {
    HeadlessHost host(parseScript("x wait:2 y"));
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
        HeadlessHost host(parseScript(test.script), 10);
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
