#pragma once

// The computer's three levels, each beside its name as levelName holds it, in code page 437.

#include <array>
#include <optional>
#include <string_view>

#include "platform/cp437.h"

namespace kolumbra {

enum class Level { beginner, skilled, expert };

struct NamedLevel {
    Level level;
    std::string_view name;
};

inline constexpr std::array<NamedLevel, 3> namedLevels{{
    {Level::beginner, "ANFÄNGER"_cp437},
    {Level::skilled, "KÖNNER"_cp437},
    {Level::expert, "EXPERTE"_cp437},
}};

constexpr std::string_view levelNameOf(Level level) {
    for (const NamedLevel& named : namedLevels) {
        if (named.level == level) {
            return named.name;
        }
    }
    return {};
}

// The level a name names; none for any other text.
constexpr std::optional<Level> levelNamed(std::string_view name) {
    for (const NamedLevel& named : namedLevels) {
        if (named.name == name) {
            return named.level;
        }
    }
    return std::nullopt;
}

}  // namespace kolumbra
