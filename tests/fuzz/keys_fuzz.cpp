// Any bytes as keys, waits and bursts for the whole program on the headless host: it goes on
// running with its invariants intact, and ends only by its script, its quit or its time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "soak/run.h"
#include "soak/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kolumbra::soak::Session session = kolumbra::soak::sessionFromBytes({data, size});
    const kolumbra::soak::SessionResult result = kolumbra::soak::runSession(session);
    if (!result.problems.empty()) {
        for (const std::string& problem : result.problems) {
            std::fprintf(stderr, "%s\n", problem.c_str());
        }
        std::fprintf(stderr, "script: %s\n", session.script.c_str());
        __builtin_trap();
    }
    return 0;
}
