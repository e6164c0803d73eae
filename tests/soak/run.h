#pragma once

// One session of the whole program on the headless host, in this process, with the invariants
// checked every time the program waits for a key and once more at the end.

#include <cstdint>
#include <string>
#include <vector>

#include "soak/session.h"

namespace kolumbra::soak {

// What the sessions went through, summed over many.
struct Coverage {
    std::uint64_t sessions = 0;
    std::uint64_t keys = 0;       // typed by scripts
    std::uint64_t burstKeys = 0;  // arrived in bursts
    double virtualSeconds = 0;
    std::uint32_t screens = 0;   // a bit for each Screen seen while a key was awaited
    std::uint32_t settings = 0;  // a bit for each level x think time x sound seen in a game
    std::uint64_t playerWins = 0;
    std::uint64_t computerWins = 0;
    std::uint64_t draws = 0;
    std::uint64_t timeOuts = 0;
    std::uint64_t quits = 0;
    std::uint64_t midnights = 0;  // sessions whose clock passed midnight

    void add(const Coverage& other);
};

inline constexpr int settingCombinations = 18;

struct SessionResult {
    std::vector<std::string> problems;  // empty when the session went as it must
    Coverage coverage;
    std::string endState;  // as --state writes it
};

// Runs a session from start-up until its script is used up, the program ends, or it runs away.
// With a screenshot path the final page is written there as --screenshot writes it.
SessionResult runSession(const Session& session, const std::string& screenshotPath = {});

}  // namespace kolumbra::soak
