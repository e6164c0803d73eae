#pragma once

#include "host/script/script.h"
#include "platform/host.h"

namespace kolumbra {

// What a session on the machine's own time tells as it goes on, for a script that replays it:
// each key with the token that times it, and how far the session has come since the last key.
class SessionRecord {
  public:
    virtual ~SessionRecord() = default;
    // A key given to the program, typed in a script by `timing` (a wait: or an after:).
    virtual void key(const ScriptToken& timing, const KeyEvent& key) = 0;
    // The session has lasted this long after the last key (or the start).
    virtual void reached(double afterLastKey_s) = 0;
    // The window was closed this long after the last key.
    virtual void ended(double afterLastKey_s) = 0;
    // Whether a long wait is to be told as it goes on, a second at a time (a file that a kill
    // must leave replaying to where it came), rather than only at its start.
    virtual bool followsLongWaits() const { return true; }
};

}  // namespace kolumbra
