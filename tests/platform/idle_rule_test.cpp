// The idle rule as a state machine: which polling loops may sleep, when, and waking on what.
#include "platform/idle_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace kolumbra {
namespace {

std::string repeat(const std::string& part, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i) {
        whole += part;
    }
    return whole;
}

// Calls: k an empty keyboard poll, K one that found a key, c a read of an unchanged clock, C one
// of a clock on a new tick, - any other service. The answer has one character per call: . to go
// on, or the loop that may sleep there: k keyboard, c clock, b both.
std::string verdicts(const std::string& calls) {
    IdleRule rule;
    std::string answer;
    for (const char call : calls) {
        if (call == '-') {
            rule.otherService();
            answer += '.';
            continue;
        }
        const bool keyboard = call == 'k' || call == 'K';
        const auto idle =
            rule.poll(keyboard ? IdleRule::Poll::keyboard : IdleRule::Poll::clock, call < 'a');
        if (!idle) {
            answer += '.';
        } else if (*idle == IdleRule::Loop::keyboard) {
            answer += 'k';
        } else {
            answer += *idle == IdleRule::Loop::clock ? 'c' : 'b';
        }
    }
    return answer;
}

// Where each sequence may sleep: the positions of the non-dots.
std::string sleeps(const std::string& calls) {
    const std::string answer = verdicts(calls);
    std::string where;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        if (answer[i] != '.') {
            where += std::to_string(i + 1) + answer[i] + ' ';
        }
    }
    return where;
}

TEST(IdleRule, SleepsAfterSixteenIdleRoundsOfOneLoop) {
    const std::pair<std::string, std::string> cases[] = {
        {repeat("k", 15), ""},
        {repeat("k", 33), "16k 32k "},
        {repeat("c", 16), "16c "},
        {repeat("kc", 16), "32b "},
        {repeat("ck", 17), "33b "},
        {repeat("k", 15) + "K" + repeat("k", 16), "32k "},
        {repeat("c", 15) + "C" + repeat("c", 16), "32c "},
    };
    for (const auto& [calls, expected] : cases) {
        EXPECT_EQ(sleeps(calls), expected) << calls;
    }
}

TEST(IdleRule, AnyOtherCallEndsTheLoopSoADiscardAfterItNeverSleeps) {
    const std::string discard = repeat("k", 8);
    const std::string cases[] = {
        repeat("k", 12) + "-" + discard,
        repeat("k", 12) + "c" + discard,
        repeat("c", 15) + discard,
        repeat("kc", 15) + discard,  // a loop of both, left by the clock
        repeat("kc", 15) + "-" + discard,
        repeat("k", 15) + "c" + "-" + discard,
    };
    for (const std::string& calls : cases) {
        EXPECT_EQ(sleeps(calls), "") << calls;
    }
}

// The new loop counts from the poll that broke the old one's pattern.
TEST(IdleRule, APollOutOfPatternStartsANewLoop) {
    EXPECT_EQ(sleeps(repeat("kc", 10) + repeat("k", 17)), "37k ");
    EXPECT_EQ(sleeps(repeat("k", 10) + repeat("ck", 16) + "c"), "43b ");
    EXPECT_EQ(sleeps(repeat("k", 15) + "-" + repeat("k", 16)), "32k ");
}

}  // namespace
}  // namespace kolumbra
