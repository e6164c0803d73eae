// kolumbra_differential: random scripts run with the machine's shortcuts and without; every
// output must be the same.
//
//   kolumbra_differential [--scripts N] [--seed S]

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "soak/differential.h"

namespace {

std::uint64_t positive(const std::string& name, const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) {
        std::cerr << "kolumbra_differential: " << name << " needs a positive whole number, not '"
                  << text << "'\n";
        std::exit(2);
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t scripts = 100;
    std::uint64_t seed = 1;
    const std::vector<std::string> words(argv + 1, argv + argc);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i + 1 < words.size() && words[i] == "--scripts") {
            scripts = positive(words[i], words[i + 1]);
        } else if (i + 1 < words.size() && words[i] == "--seed") {
            seed = positive(words[i], words[i + 1]);
        } else {
            std::cerr << "usage: kolumbra_differential [--scripts N] [--seed S]\n";
            return 2;
        }
        ++i;
    }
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
