#pragma once

#include <string>
#include <string_view>

namespace kolumbra {

// Text from outside (a script's token, a command-line value, a file name) as it may appear in a
// message: bytes outside printable ASCII become \xNN, so that no control sequence reaches the
// terminal and a message stays one line.
std::string printable(std::string_view bytes);

}  // namespace kolumbra
