/*
 * Turns a session into script text: the timeLine opens it, each key appends a keyLine.
 */
#include "app/window_capture.h"

#include "host/script/script.h"

namespace kolumbra {

SessionScript::SessionScript(double startOfDay_s) : text_(timeLine(startOfDay_s)) {}

void SessionScript::key(const ScriptToken& timing, const KeyEvent& key) {
    text_ += keyLine(timing, key);
}

}  // namespace kolumbra
