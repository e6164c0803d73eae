#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "host/sdl/window_settings.h"

namespace kolumbra {

// The window's shape as it was left, kept in a small text file between runs of the window:
//   fullscreen=no
//   size=1280x960
// Blank lines and lines starting with # are passed over; lines end as a script's do (LF, CR or
// CR LF), a UTF-8 byte order mark may lead, and the size's x may be an X, as on the command
// line. Nothing of the game is kept.
struct WindowConfigRead {
    std::optional<WindowShape> shape;  // none: the problem below
    int problemLine = 0;               // 1 for the first line
    std::string problem;
};
WindowConfigRead parseWindowConfig(std::string_view text);
std::string formatWindowConfig(const WindowShape& shape);

// $XDG_CONFIG_HOME/kolumbra/window.conf, or ~/.config/kolumbra/window.conf (on Windows
// %APPDATA%\Kolumbra\window.conf); none when neither names an absolute folder.
std::optional<std::filesystem::path> windowConfigPath();

// What the file at `path` keeps: the shape, or none. A missing file says nothing; one that cannot
// be read or is malformed gets one line on `warnings`, naming the file (and the line) and what is
// wrong with it, and is passed over and left as it is: `leaveAlone` then says not to save over it.
struct KeptWindow {
    std::optional<WindowShape> shape;
    bool leaveAlone = false;
};
KeptWindow loadWindowConfig(const std::filesystem::path& path, std::ostream& warnings);
// Writes a temporary file beside `path` and renames it over it, so that the file is whole or
// as it was. A failure gets one line on `warnings`, naming what is wrong.
void saveWindowConfig(const std::filesystem::path& path, const WindowShape& shape,
                      std::ostream& warnings);

// The shape to keep after a run: what the person changed in the window (its size out of full
// screen, full screen itself) over what was kept before; what the command line chose held only
// for its run. `opened` is the window's shape as it opened, `closed` as it closed.
WindowShape shapeToKeep(const std::optional<WindowShape>& kept, const WindowShape& opened,
                        const WindowShape& closed);

// The window the command line asks for, with what it leaves open taken from the shape kept:
// --window gives the size (and a window, unless --fullscreen is given too), --fullscreen full
// screen.
WindowSettings withKeptShape(WindowSettings asked, const std::optional<WindowShape>& kept);

}  // namespace kolumbra
