// kolumbra_differential: random scripts run with the machine's shortcuts and without; every
// output must be the same.
//
//   kolumbra_differential [--scripts N] [--seed S]

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "soak/command_line.h"
#include "soak/differential.h"

// Exits with 0 when every script agrees, 1 at the first that differs and 2 for arguments it cannot
// use.
int main(int argc, char** argv) {
    const std::string tool = "kolumbra_differential";
    std::uint64_t scripts = 100;
    std::uint64_t seed = 1;
    const std::vector<std::string> words(argv + 1, argv + argc);
    try {
        for (std::size_t i = 0; i < words.size(); ++i) {
            // An option counts only with a word after it, so a trailing --seed gets the usage text
            // like an unknown word. The extra ++i below skips the value, and a repeated option
            // keeps its last one.
            if (i + 1 < words.size() && words[i] == "--scripts") {
                scripts = kolumbra::soak::positiveOption(tool, words[i], words[i + 1]);
            } else if (i + 1 < words.size() && words[i] == "--seed") {
                seed = kolumbra::soak::positiveOption(tool, words[i], words[i + 1]);
            } else {
                std::cerr << "usage: kolumbra_differential [--scripts N] [--seed S]\n";
                return 2;
            }
            ++i;
        }
    } catch (const std::invalid_argument& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    // Each script depends on its own seed alone: --seed 5 --scripts 3 runs seeds 5, 6 and 7, and a
    // difference at 6 can be rerun without going through 5 first.
    for (std::uint64_t at = seed; at < seed + scripts; ++at) {
        const std::string script = kolumbra::soak::randomTimingScript(at);
        if (const auto difference = kolumbra::soak::shortcutsDiffer(script)) {
            std::cerr << "kolumbra_differential: script " << at << ": " << *difference
                      << "\nrerun it with --seed " << at << " --scripts 1; the script:\n"
                      << script << '\n';
            return 1;
        }
    }
    std::cout << "kolumbra_differential: " << scripts << " scripts from seed " << seed
              << " gave the same tones, frames and state with the shortcuts and without\n";
    return 0;
}
