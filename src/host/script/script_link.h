#pragma once

#include <string>
#include <string_view>

namespace kolumbra {

// What the page's address holds after its name to play a script back: "#play=" and the
// script's tokens (the start time first, no comments, no shot:, which the page has no folder
// for), deflated (raw, as the browser's DecompressionStream("deflate-raw") reads it) and in
// base64url without padding, so that the link carries it whole in its fragment, which a browser
// never sends to a server.
std::string scriptLinkFragment(std::string_view script, double startOfDay_s);

}  // namespace kolumbra
