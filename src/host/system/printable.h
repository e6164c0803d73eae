#pragma once

#include <string>
#include <string_view>

namespace kolumbra {

// Text from outside (a script's token, a command-line value, a file name) as it may appear in a
// message: bytes outside printable ASCII become \xNN, so that no control sequence reaches the
// terminal and a message stays one line. Bytes past `most` are left out, marked by "...", so that
// a huge word makes no huge message.
std::string printable(std::string_view bytes, std::size_t most = std::string_view::npos);

// A path as it may appear in a message: printable, and a long one cut in its middle, keeping its
// start and its file name, so that a message stays a line however long the path.
std::string printablePath(std::string_view path);

}  // namespace kolumbra
