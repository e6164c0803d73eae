#include "host/headless/headless_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "host/named_keys.h"
#include "host/png_writer.h"
#include "host/printable.h"
#include "platform/failure.h"
#include "platform/key_codes.h"

namespace kolumbra {

namespace {

constexpr NamedKey namedKeys[] = {
    {"Left", {Key::left, 0}},
    {"Right", {Key::right, 0}},
    {"Up", {Key::up, 0}},
    {"Down", {Key::down, 0}},
    {"Enter", {Key::character, keyCodes::enter}},
    {"Esc", {Key::character, keyCodes::escape}},
    {"Space", {Key::character, keyCodes::space}},
    {"Tab", {Key::character, keyCodes::tab}},
    {"Backspace", {Key::character, keyCodes::backspace}},
};

ScriptToken readToken(std::string_view word, int line) {
    const auto problem = [&](std::string_view what) {
        return std::runtime_error("script line " + std::to_string(line) + ": " + std::string(what) +
                                  " '" + printable(word) + "'");
    };
    ScriptToken token;
    if (word.starts_with("wait:")) {
        const std::string_view number = word.substr(5);
        double seconds = -1;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), seconds);
        if (error != std::errc{} || end != number.data() + number.size() || !(seconds >= 0) ||
            !std::isfinite(seconds)) {
            throw problem("wait needs a number of seconds, not");
        }
        token.kind = ScriptToken::Kind::wait;
        token.seconds = seconds;
        return token;
    }
    if (word.starts_with("shot:")) {
        token.kind = ScriptToken::Kind::shot;
        token.path = std::string(word.substr(5));
        if (token.path.empty()) {
            throw problem("shot needs a file name:");
        }
        return token;
    }
    const std::optional<KeyEvent> named = keyNamed(word, namedKeys);
    if (const auto key = named ? named : keyNamed(word, functionKeys)) {
        token.key = *key;
        return token;
    }
    if (word.size() == 1 && word[0] > ' ' && word[0] < 127) {
        token.key = KeyEvent{Key::character, static_cast<std::uint8_t>(word[0])};
        return token;
    }
    throw problem("unknown key");
}

}  // namespace

std::vector<ScriptToken> parseScript(std::string_view text) {
    std::vector<ScriptToken> tokens;
    int line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            ++line;
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == '#') {
            at = std::min(text.find('\n', at), text.size());
        } else {
            const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
            tokens.push_back(readToken(text.substr(at, end - at), line));
            at = end;
        }
    }
    return tokens;
}

HeadlessHost::HeadlessHost(std::vector<ScriptToken> script, double maxSeconds)
    : script_(std::move(script)), maxSeconds_(maxSeconds) {}

void HeadlessHost::advanceTo(double time_s) {
    if (time_s > maxSeconds_) {
        now_s_ = std::max(now_s_, maxSeconds_);
        throw ScriptEnded{};
    }
    now_s_ = std::max(now_s_, time_s);
}

void HeadlessHost::waitUntil(double time_s, Wake wake) {
    if (wake == Wake::atDeadline) {
        advanceTo(time_s);
        return;
    }
    // The program waits for input: the script goes on from here.
    while (!typed_) {
        if (quietUntil_s_ > now_s_) {
            advanceTo(std::min(time_s, quietUntil_s_));
            if (now_s_ < quietUntil_s_) {
                return;
            }
        }
        if (scriptUsedUp()) {
            throw ScriptEnded{};
        }
        takeScriptStep();
    }
}

void HeadlessHost::takeScriptStep() {
    const ScriptToken& token = script_[next_++];
    switch (token.kind) {
        case ScriptToken::Kind::key:
            typed_ = token.key;
            break;
        case ScriptToken::Kind::wait:
            quietUntil_s_ = now_s_ + token.seconds;
            break;
        case ScriptToken::Kind::shot: {
            Frame frame;
            if (snapshot_) {
                snapshot_(frame);
            }
            writePng(token.path, frame);
            break;
        }
    }
}

std::optional<KeyEvent> HeadlessHost::nextKey() {
    return std::exchange(typed_, std::nullopt);
}

void HeadlessHost::present(const Frame&) {
    ++framesPresented_;
}

void HeadlessHost::sound(const ToneSegment& segment) {
    tones_.add(segment);
}

}  // namespace kolumbra
