/*
 * Checks how the window's shape, full screen or not plus a size, is read from text, written back,
 * combined with the command line and kept in a file. The table tests hand literal values to
 * functions that need no file, while the fixture's tests load and save real files in a folder of
 * their own. Reading gives either a shape or a problem with its line, and loading adds whether the
 * file must be left alone, which separates an unusable file from a missing one. A size of 0 x 0
 * stands for no size throughout.
 */
#include "host/sdl/window_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kolumbra {
namespace {

namespace fs = std::filesystem;

TEST(WindowConfig, ReadsTheShapeOrTheLineThatIsWrong) {
    struct Case {
        const char* text;
        // Empty text still gives a shape, the default one; nullopt is for text with a fault. One
        // bad line loses the whole shape, even when the lines before it were good.
        std::optional<WindowShape> shape;
        int problemLine;
        const char* problem;  // a part of it
    };
    // The limits are tried on both sides: 160x120 and 7680x4320 are taken, while 159, 119, 7681
    // and 4321 are each refused in a size whose other number is allowed.
    const Case cases[] = {
        {"", WindowShape{}, 0, ""},
        {"fullscreen=yes\nsize=800x600\n", WindowShape{true, 800, 600}, 0, ""},
        {"# a comment\n\n  size = 1024x768  \r\nfullscreen=no", WindowShape{false, 1024, 768}, 0,
         ""},
        {"size=160x120\n", WindowShape{false, 160, 120}, 0, ""},
        {"fullscreen=yes\n", WindowShape{true, 0, 0}, 0, ""},
        {"size=7680x4320\n", WindowShape{false, 7680, 4320}, 0, ""},
        {"fullscreen=yes\nsize=800x600\nsize=640x480\n", std::nullopt, 3, "size is given twice"},
        {"fullscreen=yes\nfullscreen=no\n", std::nullopt, 2, "fullscreen is given twice"},
        {"\n\nfullscreen=1\n", std::nullopt, 3, "yes or no, not '1'"},
        {"size=159x120\n", std::nullopt, 1, "not '159x120'"},
        {"size=160x119\n", std::nullopt, 1, "not '160x119'"},
        {"size=7681x600\n", std::nullopt, 1, "not '7681x600'"},
        {"size=800x4321\n", std::nullopt, 1, "not '800x4321'"},
        {"size=800\n", std::nullopt, 1, "WIDTHxHEIGHT"},
        {"size=800x600x2\n", std::nullopt, 1, "WIDTHxHEIGHT"},
        {"size=-800x600\n", std::nullopt, 1, "WIDTHxHEIGHT"},
        {"size=\n", std::nullopt, 1, "WIDTHxHEIGHT"},
        {"fullscreen=no\nmute=yes\n", std::nullopt, 2, "'mute'"},
        {"fullscreen=no\n\x01\x02 garbage\n", std::nullopt, 2, "expected NAME=VALUE"},
        // As the command line and scripts take them: an X, CR or CR LF line ends, a BOM.
        {"size=800X600\n", WindowShape{false, 800, 600}, 0, ""},
        {"fullscreen=yes\rsize=800x600\r", WindowShape{true, 800, 600}, 0, ""},
        {"fullscreen=yes\r\n\r\nsize=800x600\r\n", WindowShape{true, 800, 600}, 0, ""},
        {"\xEF\xBB\xBF"
         "fullscreen=yes\nsize=640x480\n",
         WindowShape{true, 640, 480}, 0, ""},
        {"fullscreen=no\r\rsize=big\r", std::nullopt, 3, "not 'big'"},
        {"size=800x600\xEF\xBB\xBF\n", std::nullopt, 1, "WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WindowConfigRead read = parseWindowConfig(c.text);
        EXPECT_EQ(read.shape, c.shape);
        EXPECT_EQ(read.problemLine, c.problemLine);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        // The message becomes part of a one-line warning when a file is loaded, so it must not
        // bring a line break from the text it quotes.
        EXPECT_EQ(read.problem.find('\n'), std::string::npos) << read.problem;
    }
}

TEST(WindowConfig, ReadsWhatItWrites) {
    // The last shape has no size, so the written text must read back as 0 x 0 although a size of
    // 0x0 is below the smallest one accepted.
    for (const WindowShape shape :
         {WindowShape{false, 1280, 960}, WindowShape{true, 160, 120}, WindowShape{true, 0, 0}}) {
        EXPECT_EQ(parseWindowConfig(formatWindowConfig(shape)).shape, shape)
            << formatWindowConfig(shape);
    }
}

// --window gives the size and a window; --fullscreen gives full screen; the rest is kept.
TEST(WindowConfig, LeavesTheCommandLineTheLastWord) {
    struct Case {
        // False means only that full screen was not asked for: with no size asked either, a kept
        // full screen still holds.
        bool fullScreenAsked;
        int widthAsked, heightAsked;
        std::optional<WindowShape> kept;
        WindowShape opened;
    };
    // A size asked for without full screen also decides the mode: 640x480 over a kept full screen
    // of 800x600 opens a 640x480 window. Full screen asked for alone turns the mode on and takes
    // over the kept 800x600.
    const Case cases[] = {
        {false, 0, 0, std::nullopt, {false, 0, 0}},
        {false, 0, 0, WindowShape{true, 800, 600}, {true, 800, 600}},
        {false, 0, 0, WindowShape{false, 800, 600}, {false, 800, 600}},
        {true, 0, 0, WindowShape{false, 800, 600}, {true, 800, 600}},
        {false, 640, 480, WindowShape{true, 800, 600}, {false, 640, 480}},
        {true, 640, 480, WindowShape{false, 800, 600}, {true, 640, 480}},
    };
    for (const Case& c : cases) {
        WindowSettings asked;
        asked.fullScreen = c.fullScreenAsked;
        asked.width_px = c.widthAsked;
        asked.height_px = c.heightAsked;
        // Set so that the last check can tell whether the settings outside the shape come through.
        asked.mute = true;
        asked.rawScreenshots = true;
        const WindowSettings opened = withKeptShape(asked, c.kept);
        EXPECT_EQ((WindowShape{opened.fullScreen, opened.width_px, opened.height_px}), c.opened)
            << c.fullScreenAsked << " " << c.widthAsked << "x" << c.heightAsked;
        EXPECT_TRUE(opened.mute && opened.rawScreenshots) << "only the shape is kept";
    }
}

TEST(WindowConfig, LivesInTheUsersConfigFolder) {
    // Copies the value, as the pointer from getenv may not outlive a later setenv. An unset
    // variable stays distinct from an empty one, so both can be put back as they were.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> config = saved("XDG_CONFIG_HOME");
    const std::optional<std::string> home = saved("HOME");
    struct Case {
        const char* config;  // nullptr: unset
        const char* home;
        std::optional<fs::path> path;
    };
    // An empty or relative XDG_CONFIG_HOME counts as unset and HOME is used instead. HOME must be
    // absolute too, otherwise there is no path at all.
    const Case cases[] = {
        {"/x/conf", "/home/a", fs::path("/x/conf/kolumbra/window.conf")},
        {nullptr, "/home/a", fs::path("/home/a/.config/kolumbra/window.conf")},
        {"", "/home/a", fs::path("/home/a/.config/kolumbra/window.conf")},
        {"relative/conf", "/home/a", fs::path("/home/a/.config/kolumbra/window.conf")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    // A null value has to go to unsetenv, since setenv needs a string. The 1 lets a case overwrite
    // what the case before it set.
    const auto put = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        put("XDG_CONFIG_HOME", c.config);
        put("HOME", c.home);
        EXPECT_EQ(windowConfigPath(), c.path)
            << (c.config ? c.config : "unset") << ", " << (c.home ? c.home : "unset");
    }
    // The checks above are EXPECT and not ASSERT, so a failed case still gets here; leaving early
    // would hand the last case's variables to the tests that follow.
    put("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

class WindowConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart, and the test's name keeps the
        // tests of one run apart.
        folder_ = fs::temp_directory_path() /
                  ("kolumbra-window-config-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, and its files would
        // show up in names().
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A file that cannot be opened reads as empty text, so a comparison with "kept" also fails
    // when the file is gone.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            found.push_back(fs::relative(entry.path(), folder_).string());
        }
        // Directories are walked in no particular order, so the names are sorted to compare with a
        // fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
};

TEST_F(WindowConfigFile, IsMadeWithItsFolderAndReplacedWhole) {
    // The folder "kolumbra" is not there yet; the first save has to make it.
    const fs::path path = folder_ / "kolumbra" / "window.conf";
    std::ostringstream warnings;
    EXPECT_EQ(loadWindowConfig(path, warnings).shape, std::nullopt);
    // Nothing is there to protect, so a save at the close may create the file.
    EXPECT_FALSE(loadWindowConfig(path, warnings).leaveAlone);
    EXPECT_EQ(warnings.str(), "") << "a missing file is no news";

    saveWindowConfig(path, {false, 800, 600}, warnings);
    EXPECT_EQ(loadWindowConfig(path, warnings).shape, (WindowShape{false, 800, 600}));
    saveWindowConfig(path, {true, 1024, 768}, warnings);
    EXPECT_EQ(loadWindowConfig(path, warnings).shape, (WindowShape{true, 1024, 768}));
    EXPECT_EQ(warnings.str(), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"kolumbra", "kolumbra/window.conf"}))
        << "no temporary file is left";
}

// Each is passed over with one line naming the file and what is wrong, and is to be left as it
// is rather than saved over at the close.
TEST_F(WindowConfigFile, ThatCannotBeUsedGetsOneLineNamingItAndIsLeftAlone) {
    const fs::path path = folder_ / "window.conf";
    struct Case {
        const char* name;
        // Run only when its case comes up, as the cases put different things at the same path.
        // Each temporary stream closes at the end of its statement, so the file is complete before
        // it is loaded.
        std::function<void()> make;
        fs::path file;
        const char* said;
    };
    // Lies below a path that this case makes a regular file, so it is the folder that is wrong and
    // not the file itself.
    const fs::path behindAFile = folder_ / "window.conf" / "window.conf";
    const Case cases[] = {
        {"malformed", [&] { std::ofstream(path) << "fullscreen=no\nsize=huge\n"; }, path,
         ":2: size is WIDTHxHEIGHT"},
        {"a folder", [&] { fs::create_directory(path); }, path, "not a regular file"},
        {"too large", [&] { std::ofstream(path) << std::string(100000, '#'); }, path,
         "larger than window settings can be"},
        {"a dangling link", [&] { fs::create_symlink(folder_ / "gone", path); }, path,
         "a symbolic link to nothing"},
        {"a file for its folder", [&] { std::ofstream(path) << "x"; }, behindAFile,
         "window.conf is a file where a folder should be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous case put there, be it file, folder or link; a link is
        // removed itself, not followed.
        fs::remove_all(path);
        c.make();
        std::ostringstream warnings;
        const KeptWindow kept = loadWindowConfig(c.file, warnings);
        EXPECT_EQ(kept.shape, std::nullopt);
        EXPECT_TRUE(kept.leaveAlone);
        const std::string said = warnings.str();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the program's name.
        EXPECT_EQ(said.rfind("kolumbra: ", 0), 0U) << said;
        EXPECT_NE(said.find(c.file.string()), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("the file is left as it is"), std::string::npos) << said;
        // The first line break is also the last character, so there is exactly one line. Empty
        // text would pass this too, as npos equals 0 - 1, but the checks above rule it out.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

// The command line's --window and --fullscreen hold for their run; what the person changed in
// the window is kept over what was kept before.
TEST(WindowConfig, KeepsWhatThePersonChangedNotWhatTheCommandLineChose) {
    const WindowShape kept{true, 800, 600};
    struct Case {
        const char* what;
        std::optional<WindowShape> kept;
        WindowShape opened, closed, keep;
    };
    // Mode and size are judged separately: a part that differs between opened and closed is taken
    // from closed, the other from what was kept. Resizing 640x480 to 700x500 under --window keeps
    // 700x500, but full screen stays true as kept because the mode never changed. With nothing
    // kept and nothing changed, no size is stored.
    const Case cases[] = {
        {"--window, untouched", kept, {false, 640, 480}, {false, 640, 480}, kept},
        {"--window, resized", kept, {false, 640, 480}, {false, 700, 500}, {true, 700, 500}},
        {"--fullscreen, untouched",
         WindowShape{false, 800, 600},
         {true, 800, 600},
         {true, 800, 600},
         {false, 800, 600}},
        {"--fullscreen, F11",
         WindowShape{false, 800, 600},
         {true, 800, 600},
         {false, 800, 600},
         {false, 800, 600}},
        {"as kept, F11", kept, kept, {false, 800, 600}, {false, 800, 600}},
        {"nothing kept, resized",
         std::nullopt,
         {false, 1280, 960},
         {false, 800, 600},
         {false, 800, 600}},
        {"nothing kept, --window untouched",
         std::nullopt,
         {false, 640, 480},
         {false, 640, 480},
         {false, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeToKeep(c.kept, c.opened, c.closed), c.keep) << c.what;
    }
}

// Faults that stop even root, each named: a folder where the file goes, a file where its folder
// goes, a read-only file, a link to nothing.
TEST_F(WindowConfigFile, ThatCannotBeWrittenGetsOneLineAndLeavesWhatWasThere) {
    const fs::path folderInTheWay = folder_ / "window.conf";
    // The folder inside shows in the list of names below that the save did not empty or replace
    // the one in its way.
    fs::create_directories(folderInTheWay / "inside");
    const fs::path fileInTheWay = folder_ / "file";
    std::ofstream(fileInTheWay) << "kept";
    const fs::path readOnly = folder_ / "read-only.conf";
    std::ofstream(readOnly) << "kept";
    // Root may write despite these permissions, and replacing a file by renaming needs only write
    // access to its folder, so the refusal cannot rest on a failed write.
    fs::permissions(readOnly, fs::perms::owner_read);
    const fs::path dangling = folder_ / "dangling.conf";
    fs::create_symlink(folder_ / "gone", dangling);
    const std::pair<fs::path, std::string> cases[] = {
        {folderInTheWay, "it is a folder"},
        {fileInTheWay / "window.conf",
         fileInTheWay.string() + " is a file where a folder should be"},
        {readOnly, "it is read-only"},
        {dangling, "it is a symbolic link to nothing"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        std::ostringstream warnings;
        saveWindowConfig(path, {true, 640, 480}, warnings);
        const std::string said = warnings.str();
        // Comparing the whole text also proves that there is one line and no more. For the file in
        // the folder's place, the reason names that file and not the path asked for.
        EXPECT_EQ(said, "kolumbra: cannot keep the window settings in " + path.string() + ": " +
                            why + "\n");
    }
    // "gone" is missing from the list, so nothing was written through the dangling link.
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling.conf", "file", "read-only.conf",
                                                 "window.conf", "window.conf/inside"}))
        << "no temporary file is left";
    EXPECT_EQ(read(fileInTheWay), "kept");
    EXPECT_EQ(read(readOnly), "kept");
}

}  // namespace
}  // namespace kolumbra
