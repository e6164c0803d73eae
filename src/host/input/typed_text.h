#pragma once

#include <string_view>
#include <vector>

#include "platform/host.h"

namespace kolumbra {

// Typed text as the game's keys: each character in code page 437. Control characters are
// dropped (they come from their keys, not as text), and so are characters code page 437 lacks,
// which could not be typed on the original machine either.
std::vector<KeyEvent> typedCharacters(std::string_view utf8);

}  // namespace kolumbra
