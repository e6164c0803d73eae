/*
 * Turns script text into tokens and tokens back into text, and chooses the delays that such text
 * can carry. parseScript runs one ScriptReader over the text word by word, and the first word it
 * cannot read throws with its line number. The tables namedKeys, padButtons and pointerTokens
 * serve both reading and writing, so a changed entry changes both. delayInto reads its decimal
 * candidates with the reader's own parseNumber, so that the delay it returns is the one a script
 * gives.
 */
#include "host/script/script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <variant>

#include "host/input/named_keys.h"
#include "host/script/time_of_day_text.h"
#include "host/system/os.h"
#include "host/system/printable.h"
#include "platform/key_codes.h"

namespace kolumbra {

namespace {

// The keys a script names besides those it shares with browsers.
constexpr NamedKey namedKeys[] = {
    {"Left", {Key::left, 0}},
    {"Right", {Key::right, 0}},
    {"Up", {Key::up, 0}},
    {"Down", {Key::down, 0}},
    {"Esc", {Key::character, keyCodes::escape}},
    {"Space", {Key::character, keyCodes::space}},
};

// A character that stands for itself: printable, and not the comment sign.
bool plainCharacter(int c) {
    // A negative char, as a byte above 127 is where char is signed, fails the first comparison.
    // Space is left out because it separates words.
    return c > ' ' && c < 127 && c != '#';
}

// The whole text has to be the number: "1.5s" stops at the s and is refused, as are an empty text,
// "inf" and a value out of a double's range. from_chars ignores the locale, so the decimal sign is
// a point everywhere.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The pad's buttons as a script names them.
constexpr std::pair<std::string_view, PadButton> padButtons[] = {
    {"A", PadButton::a},       {"B", PadButton::b},         {"X", PadButton::x},
    {"Y", PadButton::y},       {"Start", PadButton::start}, {"Up", PadButton::up},
    {"Down", PadButton::down}, {"Left", PadButton::left},   {"Right", PadButton::right},
};

// The pointer's tokens, each with X,Y in the picture's pixels.
constexpr std::pair<std::string_view, PointerInput::Kind> pointerTokens[] = {
    {"click:", PointerInput::Kind::click},
    {"rclick:", PointerInput::Kind::rightClick},
    {"move:", PointerInput::Kind::move},
};

// A file name of its own that a shot may save under, in the folder the person running the script
// chose: no folder of its own, no way out of that one, a PNG by its name, and a name the system
// takes.
bool plainShotName(std::string_view name) {
    // The size must exceed 4 so that ".png" alone is refused. Two dots are refused wherever they
    // stand, so "a..b.png" is no name either.
    constexpr std::size_t longestName = 255;
    const bool controlFree = std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    return name.size() > 4 && name.size() <= longestName && name.ends_with(".png") &&
           name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           controlFree;
}

// The range is half open: with size 640, 639 passes and 640 does not.
std::optional<int> parseCoordinate(std::string_view text, int size) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value >= size) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseHexByte(std::string_view digits) {
    int value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.size() != 2 || error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Good for one read(), which moves script_ out. text_ and word_ are views, so the caller's text
// must outlive the reader; word_ and line_ always describe the word being taken, which is what
// fail quotes.
class ScriptReader {
  public:
    explicit ScriptReader(std::string_view text) : text_(text) {}

    Script read() {
        std::size_t at = 0;
        while (at < text_.size()) {
            const char c = text_[at];
            if (c == '\n' || c == '\r') {
                // CR, LF and CR LF each end a line.
                ++line_;
                at += text_.substr(at, 2) == "\r\n" ? 2 : 1;
            } else if (c == ' ' || c == '\t') {
                ++at;
            } else if (c == '#') {
                // Stops at the line end without consuming it, so the next turn counts the line. A
                // # is seen here only at the start of a word: "a#b" is one word, and is refused as
                // an unknown key.
                at = std::min(text_.find_first_of("\r\n", at), text_.size());
            } else {
                const std::size_t end = std::min(text_.find_first_of(" \t\r\n", at), text_.size());
                word_ = text_.substr(at, end - at);
                take();
                at = end;
            }
        }
        return std::move(script_);
    }

  private:
    [[noreturn]] void fail(std::string_view what) const {
        // Enough of a word to find it in the script by.
        constexpr std::size_t quotedBytes = 40;
        throw std::runtime_error("script line " + std::to_string(line_) + ": " + std::string(what) +
                                 " '" + printable(word_, quotedBytes) + "'");
    }

    double seconds(std::string_view number, std::string_view kind) const {
        const auto value = parseNumber(number);
        if (!value || *value < 0) {
            fail(std::string(kind) + " needs a number of seconds, not");
        }
        return *value;
    }

    // A time: word sets a field of the script and adds no token, so looking at the tokens alone
    // would let a second time: directly after the first through; hence the test of startOfDay_s as
    // well.
    void take() {
        if (word_.starts_with("time:")) {
            if (!script_.tokens.empty() || script_.startOfDay_s) {
                fail("time: comes once, before every other token:");
            }
            script_.startOfDay_s = readTimeOfDay(word_.substr(5));
            if (!script_.startOfDay_s) {
                fail("time needs a time of day HH:MM:SS or HH:MM:SS.sss, not");
            }
            return;
        }
        // Looked up before the push, while back() is still the previous token. "after:1 a" passes
        // and "after:1 wait:2" fails; an after: at the very end is never followed by a check, so
        // it stands.
        const bool afterWaiting =
            !script_.tokens.empty() && script_.tokens.back().kind == ScriptToken::Kind::after;
        ScriptToken token = readToken();
        if (afterWaiting && token.kind != ScriptToken::Kind::key) {
            fail("an after: is followed by a key or ends the script, not by");
        }
        script_.tokens.push_back(std::move(token));
    }

    // Prefixes are tried before keys, so a word such as "wait:x" gets the message about seconds
    // and not "unknown key". For a key, the kind stays as ScriptToken initialises it.
    ScriptToken readToken() const {
        ScriptToken token;
        if (word_.starts_with("wait:")) {
            token.kind = ScriptToken::Kind::wait;
            token.seconds = seconds(word_.substr(5), "wait");
        } else if (word_.starts_with("after:")) {
            token.kind = ScriptToken::Kind::after;
            token.seconds = seconds(word_.substr(6), "after");
        } else if (word_.starts_with("shot:")) {
            token.kind = ScriptToken::Kind::shot;
            token.path = std::string(word_.substr(5));
            if (!plainShotName(token.path)) {
                fail("shot needs a plain file name NAME.png (no / or .., at most 255 bytes), not");
            }
        } else if (const auto input = readInput()) {
            token.kind = ScriptToken::Kind::input;
            token.input = *input;
        } else {
            token.key = readKey();
        }
        return token;
    }

    // An empty result means that the word has none of these prefixes and may still be a key. Once
    // a prefix matches, a bad remainder fails here.
    std::optional<InputEvent> readInput() const {
        if (word_.starts_with("pad:")) {
            for (const auto& [name, button] : padButtons) {
                if (word_.substr(4) == name) {
                    return button;
                }
            }
            fail("pad needs a button A, B, X, Y, Start, Up, Down, Left or Right, not");
        }
        for (const auto& [prefix, kind] : pointerTokens) {
            if (!word_.starts_with(prefix)) {
                continue;
            }
            const std::string_view point = word_.substr(prefix.size());
            const std::size_t comma = point.find(',');
            // For "click:12,34" the comma is at 2, giving x from "12" and y from "34". Without a
            // comma, x is read from the whole text, and y has to be ruled out explicitly: npos + 1
            // wraps to 0, so "click:12" would otherwise become 12,12.
            const auto x = parseCoordinate(point.substr(0, comma), 640);
            const auto y = comma == std::string_view::npos
                               ? std::nullopt
                               : parseCoordinate(point.substr(comma + 1), 350);
            if (!x || !y) {
                fail(std::string(prefix) +
                     " needs X,Y in the 640 x 350 picture (0-639, 0-349), not");
            }
            return PointerInput{kind, *x, *y};
        }
        return std::nullopt;
    }

    // Names come first, then single characters, then bytes, so a lone backslash is the backslash
    // key while \x41 is the character A.
    KeyEvent readKey() const {
        if (const auto key = keyNamed(word_, namedKeys)) {
            return *key;
        }
        if (word_.size() == 1 && plainCharacter(word_[0])) {
            return {Key::character, static_cast<std::uint8_t>(word_[0])};
        }
        if (word_.starts_with("\\x")) {
            if (const auto byte = parseHexByte(word_.substr(2))) {
                return {Key::character, static_cast<std::uint8_t>(*byte)};
            }
            fail("a character byte is \\x and two hex digits, not");
        }
        fail("unknown key");
    }

    std::string_view text_;
    std::string_view word_;
    int line_ = 1;
    Script script_;
};

}  // namespace

Script parseScript(std::string_view text) {
    return ScriptReader(text).read();
}

// The file is closed before each refusal that follows a successful open, since refuse throws and
// nothing else owns the descriptor.
std::string readScriptFile(const std::string& path) {
    const auto refuse = [&](const std::string& why) {
        throw std::runtime_error("cannot read the script " + printablePath(path) + ": " + why);
    };
    // Not blocking, so that a pipe with no writer is refused instead of waited for.
    const int file = os::openForReading(path);
    if (file < 0) {
        refuse(std::string(std::strerror(errno)) + "; give a readable file to --script");
    }
    std::string text;
    struct stat status {};
    // If fstat fails, regular is false and the zeroed status is not used as a size; a file of
    // another type is never read from.
    const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && static_cast<std::size_t>(status.st_size) <= largestScript_bytes) {
        text.reserve(static_cast<std::size_t>(status.st_size));
        // Up to one byte more than allowed, which shows a file that grew meanwhile.
        std::vector<char> chunk(64 * 1024);
        // Ends at the end of the file or with the first read that takes the text past the limit,
        // so a file that keeps growing cannot hold the loop.
        while (text.size() <= largestScript_bytes) {
            const ssize_t count = ::read(file, chunk.data(), chunk.size());
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                // close may overwrite errno, so the read's error is kept for the message.
                const int error = errno;
                ::close(file);
                refuse(std::strerror(error));
            }
            if (count == 0) {
                break;
            }
            text.append(chunk.data(), static_cast<std::size_t>(count));
        }
    }
    ::close(file);
    if (!regular) {
        refuse("it is not a regular file; give a file to --script");
    }
    // The first test catches a file that grew while it was read, the second one that was too long
    // from the start, for which the reading was skipped and text is empty.
    if (text.size() > largestScript_bytes ||
        static_cast<std::size_t>(status.st_size) > largestScript_bytes) {
        refuse("it is longer than " + std::to_string(largestScript_bytes >> 20U) +
               " MiB; give a shorter script");
    }
    return text;
}

// The counterpart of readKey, with names tried first here too. A character without a name that is
// not plain is written as a byte: # would begin a comment when read back, so it becomes \x23.
std::string keyToken(const KeyEvent& key) {
    if (const auto name = nameOfKey(key, namedKeys)) {
        return std::string(*name);
    }
    if (plainCharacter(key.character)) {
        return std::string(1, static_cast<char>(key.character));
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", key.character);
    return escaped;
}

// Input tokens leave the switch and are told apart by what their variant holds. The table searches
// below are used without a check for a miss, so a new PadButton or pointer kind needs its entry in
// the table before it is written.
std::string tokenText(const ScriptToken& token) {
    switch (token.kind) {
        case ScriptToken::Kind::key:
            return keyToken(token.key);
        case ScriptToken::Kind::wait:
            return "wait:" + secondsText(token.seconds);
        case ScriptToken::Kind::after:
            return "after:" + secondsText(token.seconds);
        case ScriptToken::Kind::shot:
            return "shot:" + token.path;
        case ScriptToken::Kind::input:
            break;
    }
    if (const auto* const button = std::get_if<PadButton>(&token.input)) {
        const auto named = std::find_if(std::begin(padButtons), std::end(padButtons),
                                        [&](const auto& entry) { return entry.second == *button; });
        return "pad:" + std::string(named->first);
    }
    const auto& pointer = std::get<PointerInput>(token.input);
    const auto named =
        std::find_if(std::begin(pointerTokens), std::end(pointerTokens),
                     [&](const auto& entry) { return entry.second == pointer.kind; });
    return std::string(named->first) + std::to_string(pointer.x) + "," + std::to_string(pointer.y);
}

// The time line has to come first, because the reader refuses time: after any token. An after: and
// its key land on separate lines, which the reader takes like any other gap between words.
std::string scriptText(const Script& script) {
    std::string text;
    if (script.startOfDay_s) {
        text = timeLine(*script.startOfDay_s);
    }
    for (const ScriptToken& token : script.tokens) {
        text += tokenText(token) + "\n";
    }
    return text;
}

// An after: is written even for 0 seconds, since "after:0 a" types the key together with the one
// before, whereas a wait of 0 is dropped and leaves just "a".
std::string keyLine(const ScriptToken& timing, const KeyEvent& key) {
    std::string line;
    if (timing.kind == ScriptToken::Kind::after) {
        line = "after:" + secondsText(timing.seconds) + " ";
    } else if (timing.seconds > 0) {
        line = "wait:" + secondsText(timing.seconds) + " ";
    }
    return line + keyToken(key) + "\n";
}

std::string timeLine(double startOfDay_s) {
    return "time:" + timeOfDayText(startOfDay_s) + "\n";
}

// With no precision given, to_chars picks the fewest digits that read back as the same double; the
// fixed format keeps exponents out, so 1e-4 becomes 0.0001.
std::string secondsText(double seconds) {
    std::array<char, 64> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), seconds,
                                   std::chars_format::fixed)
                         .ptr;
    return std::string(digits.data(), end);
}

// Finds a delay that lands from_s + delay after after_s and no later than by_s, near near_s, in as
// few decimals as tolerance_s allows. From 0 into the gap from 1 to 2, near 1.2344 with a
// tolerance of 0.0005, it passes over 2, 1.2 and 1.23 and returns 1.234, which is 0.0004 off; with
// an infinite tolerance it returns 2 at once. by_s must not be earlier than from_s or after_s, or
// the clamp has no valid range.
double delayInto(double from_s, double after_s, double by_s, double near_s, double tolerance_s) {
    // A year is as good as for ever, and keeps the counts of steps in range.
    constexpr double longest_s = 365.0 * 24 * 3600;
    // Callers may pass a very distant or infinite by_s. At nine decimals a year is about 3.2e16
    // steps, which a long long holds.
    by_s = std::min(by_s, std::max({from_s, after_s, near_s}) + longest_s);
    // Tests the rounded sum and not the difference, because the sum is what becomes the time on
    // the clock. The lower end is excluded and the upper one included.
    const auto lands = [&](double delay_s) {
        return delay_s >= 0 && from_s + delay_s > after_s && from_s + delay_s <= by_s;
    };
    // Within the gap, so that a decimal fine enough is always near enough.
    const double wanted_s =
        std::clamp(near_s - from_s, std::max(0.0, after_s - from_s), by_s - from_s);
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const double perSecond = std::pow(10.0, decimals);
        // Read back from its digits, as the script's reader will.
        const auto delay = [&](long long steps) {
            // Parsing "1234e-3" gives the double nearest to 1.234; multiplying 1234 by 0.001 could
            // give a neighbouring one.
            return *parseNumber(std::to_string(steps) + "e-" + std::to_string(decimals));
        };
        const auto steps = [&](double seconds) {
            return static_cast<long long>(std::floor(seconds * perSecond));
        };
        std::optional<double> best;
        // The rounded wish may fall just outside the gap, so the steps around both ends are tried
        // as well. From 0 into the gap from 1.04 to 1.26, near 1.26, one decimal rounds to 1.3,
        // which is too late, but the step below by_s gives 1.2. The extra steps on either side
        // allow for rounding in the floor and for the excluded lower end.
        const long long candidates[] = {std::llround(wanted_s * perSecond),
                                        steps(after_s - from_s),
                                        steps(after_s - from_s) + 1,
                                        steps(after_s - from_s) + 2,
                                        steps(by_s - from_s) + 1,
                                        steps(by_s - from_s),
                                        steps(by_s - from_s) - 1};
        for (const long long count : candidates) {
            // A negative count becomes -1, which lands refuses.
            const double delay_s = count >= 0 ? delay(count) : -1;
            if (lands(delay_s) &&
                (!best || std::abs(delay_s - wanted_s) < std::abs(*best - wanted_s))) {
                best = delay_s;
            }
        }
        // A landing that is too far off is not kept: the next round starts afresh with ten times
        // finer steps.
        if (best && std::abs(*best - wanted_s) <= tolerance_s) {
            return *best;
        }
    }
    // No decimal of nine places fits so narrow a gap: the exact difference, nudged into it.
    double delay_s = by_s - from_s;
    // Rounding in the subtraction can leave the sum just above by_s, so the delay goes down one
    // double at a time until the sum fits.
    while (from_s + delay_s > by_s) {
        delay_s = std::nextafter(delay_s, 0.0);
    }
    return delay_s;
}

}  // namespace kolumbra
