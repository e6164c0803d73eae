/*
 * Walks the token list with one index, next_, and turns tokens into keys and inputs while it moves
 * the host's clock. wait() takes steps until a key or an input is ready, the script is over or
 * time_s is reached. nextKey() hands the key over and empties typed_; until then, further waits
 * for input return at once.
 */
#include "host/script/script_feed.h"

#include <algorithm>
#include <utility>

namespace kolumbra {

bool ScriptFeed::closing() const {
    return next_ + 1 == tokens_.size() && tokens_[next_].kind == ScriptToken::Kind::after;
}

bool ScriptFeed::typedAhead() const {
    return next_ + 1 < tokens_.size() && tokens_[next_].kind == ScriptToken::Kind::after;
}

double ScriptFeed::effectTime() const {
    if (next_ < tokens_.size() && tokens_[next_].kind == ScriptToken::Kind::after) {
        // With a wait that lasts until 5 s, the last key at 3 s and after:1, this gives max(5, 4)
        // = 5.
        return std::max(quietUntil_s_, lastKey_s_ + tokens_[next_].seconds);
    }
    return quietUntil_s_;
}

bool ScriptFeed::wait(double now_s, double time_s, Wake wake, const Advance& advance) {
    const auto moveTo = [&](double to_s) {
        if (to_s > now_s) {
            advance(to_s);
            now_s = to_s;
        }
    };
    if (wake == Wake::atDeadline) {
        // No token is taken here: a key that falls due meanwhile is left for nextKey(), and just a
        // closing after: can cut the wait short.
        if (closing() && effectTime() <= time_s) {
            moveTo(effectTime());
            return false;
        }
        moveTo(time_s);
        return true;
    }
    // The program waits for input: the script goes on from here.
    while (!typed_ && inputs_.empty()) {
        const double due_s = std::max(now_s, effectTime());
        if (due_s > time_s) {
            moveTo(time_s);
            return true;
        }
        moveTo(due_s);
        if (next_ == tokens_.size() || closing()) {
            return false;
        }
        takeStep(now_s);
    }
    return true;
}

void ScriptFeed::takeStep(double now_s) {
    const ScriptToken& token = tokens_[next_++];
    switch (token.kind) {
        case ScriptToken::Kind::key:
            typed_ = token.key;
            lastKey_s_ = now_s;
            break;
        case ScriptToken::Kind::wait:
            quietUntil_s_ = now_s + token.seconds;
            break;
        case ScriptToken::Kind::after:
            // Counts from the moment the key was due, not from now_s, so that a late pickup does
            // not delay later keys: after a key at 2 s, after:1 taken at 3.5 s sets 3.
            lastKey_s_ = std::max(quietUntil_s_, lastKey_s_ + token.seconds);
            typed_ = tokens_[next_++].key;
            break;
        case ScriptToken::Kind::input:
            inputs_.push(token.input);
            lastKey_s_ = now_s;
            break;
        case ScriptToken::Kind::shot:
            if (shoot_) {
                shoot_(token.path);
            }
            break;
    }
}

std::optional<KeyEvent> ScriptFeed::nextKey(double now_s) {
    if (!typed_ && typedAhead() && effectTime() <= now_s) {
        takeStep(now_s);
    }
    return std::exchange(typed_, std::nullopt);
}

}  // namespace kolumbra
