#pragma once

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kolumbra::soak {

// The value of a soak tool's option that counts something: a whole number above zero. Throws
// std::invalid_argument, naming the tool and the option, for anything else.
inline std::uint64_t positiveOption(const std::string& tool, const std::string& name,
                                    const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0) {
        throw std::invalid_argument(tool + ": " + name + " needs a positive whole number, not '" +
                                    text + "'");
    }
    return value;
}

}  // namespace kolumbra::soak
