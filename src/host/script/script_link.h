#pragma once

#include <span>
#include <string>

#include "host/script/script.h"

namespace kolumbra {

// What the page's address holds after its name to play a script back: "#play=" and the
// script's tokens as a script writes them (the start time first, no shot:, which the page has no
// folder for), deflated (raw, as the browser's DecompressionStream("deflate-raw") reads it) and in
// base64url without padding, so that the link carries it whole in its fragment, which a browser
// never sends to a server.
std::string scriptLinkFragment(std::span<const ScriptToken> script, double startOfDay_s);

}  // namespace kolumbra
