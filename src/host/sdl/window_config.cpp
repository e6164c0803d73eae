/*
 * Reads, merges and writes the window's shape kept between runs. loadWindowConfig checks the file,
 * reads a bounded amount of it and hands the text to parseWindowConfig; withKeptShape then fills
 * the shape into what the command line asked for. After the run, shapeToKeep works out what to
 * keep and saveWindowConfig writes the text from formatWindowConfig. Saving does not look at
 * leaveAlone, so the caller has to heed it.
 */
#include "host/sdl/window_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "host/files/output_file.h"
#include "host/system/os.h"
#include "host/system/printable.h"

namespace kolumbra {

namespace {

// Larger than any file this program writes by far; a larger one is not its own.
constexpr std::uintmax_t largestFile_bytes = 4096;

// The result points into `text`. Blank text is answered early, since substr would throw when given
// npos as its start.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string quoted(std::string_view text) {
    constexpr std::size_t quotedBytes = 40;
    return "'" + printable(text, quotedBytes) + "'";
}

std::string systemError(int number) {
    return std::generic_category().message(number);
}

}  // namespace

// The first problem ends the reading and drops what was read so far, so a file counts whole or not
// at all. Text without settings is no problem and gives the default shape.
WindowConfigRead parseWindowConfig(std::string_view text) {
    WindowShape shape;
    bool fullScreenSeen = false;
    bool sizeSeen = false;
    int lineNumber = 0;
    const auto problem = [&](std::string what) {
        return WindowConfigRead{std::nullopt, lineNumber, std::move(what)};
    };
    // Left in place, the mark would stick to the first line and make its name unknown or hide its
    // #.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    while (!text.empty()) {
        ++lineNumber;
        // A last line without an ending gives npos, which becomes text.size(). With "a\r\nb", end
        // is 1 and three characters are removed, leaving "b"; at least one goes each time, so the
        // loop ends.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        // CR, LF and CR LF each end a line.
        text.remove_prefix(std::min(text.size(), end + (text.substr(end, 2) == "\r\n" ? 2 : 1)));
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return problem("expected NAME=VALUE, not " + quoted(line));
        }
        // Only the first = splits the line: "fullscreen=yes=no" has the value "yes=no" and is
        // refused. Spaces around the = do not matter.
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (name == "fullscreen") {
            // A second line is refused even when it repeats the same value.
            if (fullScreenSeen) {
                return problem("fullscreen is given twice");
            }
            if (value != "yes" && value != "no") {
                return problem("fullscreen is yes or no, not " + quoted(value));
            }
            fullScreenSeen = true;
            shape.fullScreen = value == "yes";
        } else if (name == "size") {
            if (sizeSeen) {
                return problem("size is given twice");
            }
            const auto sides = readWindowSize(value);
            if (!sides) {
                return problem("size is WIDTHxHEIGHT, " + windowSizes().string() + ", not " +
                               quoted(value));
            }
            sizeSeen = true;
            shape.width_px = sides->first;
            shape.height_px = sides->second;
        } else {
            return problem("no setting is called " + quoted(name) +
                           " (there are fullscreen and size)");
        }
    }
    return {shape, 0, {}};
}

std::string formatWindowConfig(const WindowShape& shape) {
    std::string text = "# Kolumbra's window as it was left; rewritten when the window closes.\n";
    text += std::string("fullscreen=") + (shape.fullScreen ? "yes" : "no") + "\n";
    // Without a full size the line is left out, because the parser has no way to say "none";
    // reading the file back then leaves the default size.
    if (shape.width_px > 0 && shape.height_px > 0) {
        text +=
            "size=" + std::to_string(shape.width_px) + "x" + std::to_string(shape.height_px) + "\n";
    }
    return text;
}

std::optional<std::filesystem::path> windowConfigPath() {
    const std::optional<std::filesystem::path> folder = os::settingsFolder();
    return folder ? std::optional(*folder / "window.conf") : std::nullopt;
}

// A missing file gives no shape with leaveAlone false, so a later save may create it; a file
// passed over sets leaveAlone.
KeptWindow loadWindowConfig(const std::filesystem::path& path, std::ostream& warnings) {
    const std::string named = printablePath(path.string());
    const auto passOver = [&](const std::string& problem) {
        warnings << "kolumbra: " << problem
                 << "; the window opens as it does by default, and the file is left as it is "
                    "(mend or remove it)\n";
        return KeptWindow{std::nullopt, true};
    };
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Tested before `error`, which may be set for a missing file too. status follows links, so a
    // link to nothing also arrives here and needs symlink_status to be told apart.
    if (status.type() == std::filesystem::file_type::not_found) {
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
            return passOver(named + " is a symbolic link to nothing");
        }
        // Other reasons stay unsaid here, as saveWindowConfig asks again. The case is recognised
        // by its wording, so the phrase must stay in step with whyUnwritable.
        if (const std::optional<std::string> why = whyUnwritable(path.string())) {
            // A file where its folder should be, which would also stop the saving.
            if (why->find("where a folder should be") != std::string::npos) {
                return passOver("cannot read " + named + ": " + *why);
            }
        }
        return {};
    }
    if (error) {
        const std::optional<std::string> why = whyUnwritable(path.string());
        return passOver("cannot read " + named + ": " + why.value_or(systemError(error.value())));
    }
    // Checked before opening, since opening a named pipe could wait for a writer.
    if (!std::filesystem::is_regular_file(status)) {
        return passOver("cannot read " + named + ": it is not a regular file");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return passOver("cannot read " + named + ": " + systemError(errno));
    }
    // One byte more than the limit is enough to tell: a file of 4096 bytes passes, one of 5000
    // yields 4097 and is refused without reading the rest.
    std::string text(largestFile_bytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eofbit and failbit, so only bad() points to a failed
    // read.
    if (file.bad()) {
        return passOver("cannot read " + named);
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > largestFile_bytes) {
        return passOver("cannot read " + named + ": it is larger than window settings can be");
    }
    const WindowConfigRead read = parseWindowConfig(text);
    if (!read.shape) {
        return passOver(named + ":" + std::to_string(read.problemLine) + ": " + read.problem);
    }
    return {read.shape, false};
}

void saveWindowConfig(const std::filesystem::path& path, const WindowShape& shape,
                      std::ostream& warnings) {
    const auto cannot = [&](const std::string& why) {
        warnings << "kolumbra: cannot keep the window settings in " << printablePath(path.string())
                 << ": " << why << "\n";
    };
    // An error from creating the folders is held until whyUnwritable has had its say, and is
    // reported only if that finds no reason.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (const std::optional<std::string> why = whyUnwritable(path.string())) {
        cannot(*why);
        return;
    }
    if (error) {
        cannot(systemError(error.value()));
        return;
    }
    try {
        writeFileReplacing(path.string(), formatWindowConfig(shape));
    } catch (const std::runtime_error& failure) {
        warnings << failure.what() << "; the window settings are not kept\n";
    }
}

// Compares closing with opening, not with what was kept. With 1280x960 kept and a run opened at
// 800x600, closing at 800x600 keeps 1280x960, while closing at 900x675 keeps 900x675. Width and
// height are replaced as a pair.
WindowShape shapeToKeep(const std::optional<WindowShape>& kept, const WindowShape& opened,
                        const WindowShape& closed) {
    WindowShape keep = kept.value_or(WindowShape{});
    if (closed.fullScreen != opened.fullScreen) {
        keep.fullScreen = closed.fullScreen;
    }
    if (closed.width_px != opened.width_px || closed.height_px != opened.height_px) {
        keep.width_px = closed.width_px;
        keep.height_px = closed.height_px;
    }
    return keep;
}

// A width above 0 means a size was asked for, and then nothing kept applies, full screen included.
// Otherwise the kept shape can turn full screen on but not off, and its size is taken even when
// full screen was asked for.
WindowSettings withKeptShape(WindowSettings asked, const std::optional<WindowShape>& kept) {
    if (!kept || asked.width_px > 0) {
        return asked;
    }
    asked.fullScreen = asked.fullScreen || kept->fullScreen;
    asked.width_px = kept->width_px;
    asked.height_px = kept->height_px;
    return asked;
}

}  // namespace kolumbra
