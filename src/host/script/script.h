#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/input_event.h"
#include "platform/host.h"

namespace kolumbra {

// One token of a script: a key typed when the program waits for input, a stretch of time that
// passes with no key, a key typed (or the script ended) a time after the last key whether or not
// the program waits, a screenshot taken at that point, or a click, motion or pad button given
// when the program waits for input, for the input translator to turn into keys.
struct ScriptToken {
    enum class Kind : std::uint8_t { key, wait, after, shot, input };
    Kind kind = Kind::key;
    KeyEvent key;
    InputEvent input;
    double seconds = 0;  // of a wait or an after
    std::string path;    // of a shot: a plain file name, NAME.png
};

struct Script {
    std::optional<double> startOfDay_s;  // from a leading time: token
    std::vector<ScriptToken> tokens;
};

// Reads a script: tokens separated by white space, '#' to the end of the line a comment.
// Throws std::runtime_error naming the line and the token it cannot read.
Script parseScript(std::string_view text);

// A script is at most this long: sixteen times the longest recorded session so far.
inline constexpr std::size_t largestScript_bytes = 16 * 1024 * 1024;

// The text of the script file at `path`: a regular file of at most largestScript_bytes (not a
// pipe, a device or a folder, which may never end or never answer). Throws std::runtime_error
// with a one-line message naming the path, the cause and the mend.
std::string readScriptFile(const std::string& path);

// The token that types a key: its name, the character itself, or \xNN for its byte.
std::string keyToken(const KeyEvent& key);

// The token as a script writes it, which parseScript reads back as the same token.
std::string tokenText(const ScriptToken& token);

// The script as parseScript read it: its time: first if it has one, then one token a line,
// without its comments.
std::string scriptText(const Script& script);

// The line of a recorded script that types a key, timed by `timing` (a wait: or an after:).
std::string keyLine(const ScriptToken& timing, const KeyEvent& key);

// The time: line that starts a script at this time of day.
std::string timeLine(double startOfDay_s);

// Seconds as a script writes them: the shortest decimal that reads back as the same number.
std::string secondsText(double seconds);

// A delay of at least 0 that, added to from_s as a script adds it, lands after after_s and at
// most at by_s: the one with the fewest decimals among those within tolerance_s of near_s, so
// that a recorded script reads well and still replays to the exact moment. Needs a moment to
// land on (after_s < by_s, from_s <= by_s).
double delayInto(double from_s, double after_s, double by_s, double near_s, double tolerance_s);

}  // namespace kolumbra
