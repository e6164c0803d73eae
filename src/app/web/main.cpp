// kolumbra in a web page: the game on the browser host, played again from the start whenever
// the player asks once it has ended. The page's ?time=HH:MM:SS starts the clock at that time of
// day, as a scripted run's --time does, so that both draw the same random numbers.
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/input_adapter.h"
#include "app/program.h"
#include "host/web/page.h"
#include "host/web/web_host.h"
#include "platform/machine.h"

namespace {

// A sleep that only the page's button ends is taken an hour at a time.
constexpr double longestSleep_ms = 3600 * 1000.0;

std::optional<std::string> queryParameter(const char* name) {
    const std::unique_ptr<char, decltype(&std::free)> value(kolumbra_page_query(name), &std::free);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value.get());
}

}  // namespace

int main() {
    using namespace kolumbra;
    try {
        const std::optional<std::string> time = queryParameter("time");
        for (;;) {
            const double startOfDay_s = time ? parseTimeOfDay(*time, "?time") : localTimeOfDay();
            {
                WebHost host;
                InputAdapter adapter(host, host.inputs());
                Machine machine(adapter, startOfDay_s, 1.0 / 60);
                host.showColoursThrough(
                    [&machine](const ShownColours& shown) { machine.showColours(shown); });
                playUntilEnd(machine);
            }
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
