// kolumbra in a web page: the game on the browser host. The page's ?time=HH:MM:SS starts the
// clock at that time of day, as a scripted run's --time does, so that both draw the same
// random numbers. A link's game (index.html#play=..., as kolumbra --link makes it) is played
// back at real speed, as the window plays a --script, and then the game is the player's.
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/input_adapter.h"
#include "app/program.h"
#include "host/paced_host.h"
#include "host/playback_host.h"
#include "host/script.h"
#include "host/session_record.h"
#include "host/time_of_day_text.h"
#include "host/web/page.h"
#include "host/web/web_host.h"
#include "platform/machine.h"

namespace {

using MallocText = std::unique_ptr<char, decltype(&std::free)>;

std::optional<std::string> text(MallocText value) {
    if (!value) {
        return std::nullopt;
    }
    return std::string(value.get());
}

std::optional<std::string> queryParameter(const char* name) {
    return text(MallocText(kolumbra_page_query(name), &std::free));
}

// The session's keys, handed to the page line by line as a script, for its Share control.
class PageSessionScript final : public kolumbra::SessionRecord {
  public:
    explicit PageSessionScript(double startOfDay_s) {
        kolumbra_page_session_line(
            ("time:" + kolumbra::timeOfDayText(startOfDay_s) + "\n").c_str());
    }
    void key(const kolumbra::ScriptToken& timing, const kolumbra::KeyEvent& key) override {
        kolumbra_page_session_line(kolumbra::keyLine(timing, key).c_str());
    }
    void reached(double) override {}
    void ended(double) override {}
    bool followsLongWaits() const override { return false; }
};

// The link's script, or none; one that does not read as a script is refused in a line.
std::optional<kolumbra::Script> linkedScript() {
    const std::optional<std::string> script =
        text(MallocText(kolumbra_page_linked_script(), &std::free));
    if (!script) {
        return std::nullopt;
    }
    try {
        return kolumbra::parseScript(*script);
    } catch (const std::runtime_error& error) {
        kolumbra_page_show_message(("This link's game cannot be played back (" +
                                    std::string(error.what()) + "): here is a new game instead.")
                                       .c_str());
        return std::nullopt;
    }
}

}  // namespace

int main() {
    using namespace kolumbra;
    try {
        const std::optional<std::string> time = queryParameter("time");
        std::optional<Script> linked = linkedScript();
        const double startOfDay_s =
            time ? parseTimeOfDay(*time, "?time")
                 : (linked && linked->startOfDay_s ? *linked->startOfDay_s : localTimeOfDay());
        WebHost host;
        InputAdapter adapter(host, host.inputs());
        // On the emulated machine's own time, as a scripted run, so that a link plays to the
        // tick and a session played here is a script that replays it.
        PacedHost paced(adapter);
        if (linked) {
            PlaybackHost playback(std::move(linked->tokens), paced, [] {});
            InputAdapter scriptInputs(playback, playback.inputs());
            Machine machine(scriptInputs, startOfDay_s, 1.0 / 60);
            playUntilEnd(machine);
        } else {
            PageSessionScript session(startOfDay_s);
            paced.record(session);
            Machine machine(paced, startOfDay_s, 1.0 / 60);
            playUntilEnd(machine);
        }
        kolumbra_page_show_message("The game has ended: reload the page to play again.");
    } catch (const std::exception& error) {
        kolumbra_page_show_message(error.what());
        return 1;
    }
    return 0;
}
