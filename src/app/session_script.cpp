#include "app/window_capture.h"

#include "host/script/script.h"
#include "host/script/time_of_day_text.h"

namespace kolumbra {

SessionScript::SessionScript(double startOfDay_s)
    : text_("time:" + timeOfDayText(startOfDay_s) + "\n") {}

void SessionScript::key(const ScriptToken& timing, const KeyEvent& key) {
    text_ += keyLine(timing, key);
}

}  // namespace kolumbra
