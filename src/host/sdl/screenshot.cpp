/*
 * Writes a frame as a PNG under a time-stamped name in the current folder. Numbered names are
 * tried in turn: a taken one leads to the next, while an unwritable path or an exception ends the
 * attempt. Success and failure are both told on stderr.
 */
#include "host/sdl/screenshot.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "host/files/output_file.h"
#include "host/files/png_writer.h"
#include "host/sdl/window_picture.h"
#include "host/system/printable.h"

namespace kolumbra {

void saveScreenshot(const Frame& frame, bool raw) {
    const auto notSaved = [](const std::string& why) {
        std::cerr << "kolumbra: no screenshot saved: " << why << '\n';
    };
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp takes 15 characters and a terminator for a four-digit year.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) {
        notSaved("the folder the game runs in is gone (" + error.message() +
                 "); start it in a folder you can write to");
        return;
    }
    // Two shots within a second get a number rather than overwrite each other.
    constexpr int mostCopies = 1000;
    // Copy 1 has no suffix, so the second shot ends in -2 and the last name tried in -1000.
    for (int copy = 1; copy <= mostCopies; ++copy) {
        const std::string path =
            (folder / ("kolumbra-" + std::string(stamp) +
                       (copy > 1 ? "-" + std::to_string(copy) : std::string()) + ".png"))
                .string();
        // The status of the link itself is asked for, so a dangling link also counts as taken.
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            continue;
        }
        if (const std::optional<std::string> why = whyUnwritable(path, OverExisting::refuse)) {
            notSaved(printablePath(path) + ": " + *why);
            return;
        }
        try {
            // A false result tries the next number without a message.
            const bool saved = raw ? writePng(path, frame, OverExisting::refuse)
                                   : writePng(path, windowPicture(frame), OverExisting::refuse);
            if (saved) {
                std::cerr << "kolumbra: screenshot saved to " << printablePath(path) << '\n';
                return;
            }
        } catch (const std::exception& failure) {
            // notSaved writes this prefix itself, so "kolumbra: disk full" is cut to "disk full".
            constexpr std::string_view prefix = "kolumbra: ";
            const std::string_view what = failure.what();
            notSaved(std::string(what.starts_with(prefix) ? what.substr(prefix.size()) : what));
            return;
        }
    }
    notSaved("a thousand screenshots of this second are there already");
}

}  // namespace kolumbra
