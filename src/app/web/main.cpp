// kolumbra in a web page: the game on the browser host, played again from the start whenever
// the player asks once it has ended. The page's ?time=HH:MM:SS starts the clock at that time of
// day, as a scripted run's --time does, so that both draw the same random numbers. A link's game
// (index.html#play=..., as kolumbra --link makes it) is played back at real speed, as the window
// plays a --script, and then the game is the player's.
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/input_translator.h"
#include "app/program.h"
#include "host/script/paced_host.h"
#include "host/script/playback_host.h"
#include "host/script/script.h"
#include "host/script/session_record.h"
#include "host/web/page.h"
#include "host/web/web_host.h"
#include "platform/machine.h"

namespace {

// A sleep that only the page's button ends is taken an hour at a time.
constexpr double longestSleep_ms = 3600 * 1000.0;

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
        kolumbra_page_session_line(kolumbra::timeLine(startOfDay_s).c_str());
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

// Plays the program once, from its start to its end: the link's game first where there is one,
// else a session of the player's, which the page's Share control can make a link of.
void playOnce(double startOfDay_s, std::optional<kolumbra::Script> linked) {
    using namespace kolumbra;
    WebHost host;
    InputTranslator pageInputs(host, host.inputs());
    // On the emulated machine's own time, as a scripted run, so that a link plays to the tick
    // and a session played here is a script that replays it.
    PacedHost paced(pageInputs);
    PageSessionScript session(startOfDay_s);
    std::optional<PlaybackHost> playback;
    std::optional<InputTranslator> scriptInputs;
    if (linked) {
        playback.emplace(std::move(linked->tokens), paced, [] {});
        scriptInputs.emplace(*playback, playback->inputs());
    } else {
        paced.record(session);
    }
    Machine machine(scriptInputs ? static_cast<Host&>(*scriptInputs) : paced, startOfDay_s,
                    1.0 / 60);
    host.showColoursThrough([&machine](const ShownColours& shown) { machine.showColours(shown); });
    playUntilEnd(machine);
}

}  // namespace

int main() {
    using namespace kolumbra;
    try {
        const std::optional<std::string> time = queryParameter("time");
        // A link's game is played back once; playing again starts a game of the player's.
        std::optional<Script> linked = linkedScript();
        for (;;) {
            const double startOfDay_s =
                time ? parseTimeOfDay(*time, "?time")
                     : (linked && linked->startOfDay_s ? *linked->startOfDay_s : localTimeOfDay());
            playOnce(startOfDay_s, std::exchange(linked, std::nullopt));
            kolumbra_page_offer_play_again();
            while (!kolumbra_page_play_again_chosen()) {
                kolumbra_page_sleep(longestSleep_ms, true);
            }
        }
    } catch (const std::exception& error) {
        kolumbra_page_show_message(error.what());
        return 1;
    }
}
