// Any bytes as a script: tokens that the headless host can use, or an error of one printable
// line naming where the script went wrong.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "host/headless/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const kolumbra::ScriptToken& token : kolumbra::parseScript(text).tokens) {
            switch (token.kind) {
                case kolumbra::ScriptToken::Kind::wait:
                case kolumbra::ScriptToken::Kind::after:
                    if (!(token.seconds >= 0 && std::isfinite(token.seconds))) {
                        __builtin_trap();
                    }
                    break;
                case kolumbra::ScriptToken::Kind::shot:
                    if (token.path.empty() ||
                        token.path.find_first_of(" \t\r\n") != std::string::npos) {
                        __builtin_trap();
                    }
                    break;
                case kolumbra::ScriptToken::Kind::key:
                    // Any code page 437 byte may be typed (as \xNN), any key the window knows.
                    if (token.key.key > kolumbra::Key::f10) {
                        __builtin_trap();
                    }
                    break;
                case kolumbra::ScriptToken::Kind::input:
                    // A point lies in the 640 x 350 picture; a pad button is one of the nine.
                    if (const auto* point = std::get_if<kolumbra::PointerInput>(&token.input)) {
                        if (point->x < 0 || point->x > 639 || point->y < 0 || point->y > 349) {
                            __builtin_trap();
                        }
                    } else if (std::get<kolumbra::PadButton>(token.input) >
                               kolumbra::PadButton::right) {
                        __builtin_trap();
                    }
                    break;
            }
        }
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        if (message.rfind("script line ", 0) != 0) {
            __builtin_trap();
        }
        for (const char c : message) {
            if (c < ' ' || c > '~') {
                __builtin_trap();
            }
        }
    }
    return 0;
}
