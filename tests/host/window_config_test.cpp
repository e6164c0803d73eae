/*
 * These tests cover the window's settings file from its text to the disk: parsing and writing the
 * text, joining what was kept with the command line, finding the path from the environment, and
 * loading and saving. The text functions are checked on strings alone, while the file tests work
 * in a temporary folder of their own. Loading and saving report trouble as a single line on the
 * stream they are given.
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
        std::optional<WindowShape> shape;
        // Counts from 1, and 0 means that the text was read without a problem.
        int problemLine;
        const char* problem;  // a part of it
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const WindowConfigRead read = parseWindowConfig(c.text);
        EXPECT_EQ(read.shape, c.shape);
        EXPECT_EQ(read.problemLine, c.problemLine);
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
        // loadWindowConfig puts the problem into a warning that has to stay one line, so the
        // problem itself may not break it.
        EXPECT_EQ(read.problem.find('\n'), std::string::npos) << read.problem;
    }
}

TEST(WindowConfig, ReadsWhatItWrites) {
    // The last shape has no size, which is how a file with only fullscreen=yes reads, and it has
    // to survive the round trip as well.
    for (const WindowShape shape :
         {WindowShape{false, 1280, 960}, WindowShape{true, 160, 120}, WindowShape{true, 0, 0}}) {
        EXPECT_EQ(parseWindowConfig(formatWindowConfig(shape)).shape, shape)
            << formatWindowConfig(shape);
    }
}

// --window gives the size and a window; --fullscreen gives full screen; the rest is kept.
TEST(WindowConfig, LeavesTheCommandLineTheLastWord) {
    struct Case {
        bool fullScreenAsked;
        int widthAsked, heightAsked;
        std::optional<WindowShape> kept;
        WindowShape opened;
    };
    // Asking for 640x480 over a kept full screen of 800x600 opens a 640x480 window, because a size
    // on the command line also settles that it is a window. Asking only for full screen keeps
    // 800x600 as the size.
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
        // Set to true so that a loss of either on the way through withKeptShape shows.
        asked.mute = true;
        asked.rawScreenshots = true;
        const WindowSettings opened = withKeptShape(asked, c.kept);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ((WindowShape{opened.fullScreen, opened.width_px, opened.height_px}), c.opened)
            << c.fullScreenAsked << " " << c.widthAsked << "x" << c.heightAsked;
        EXPECT_TRUE(opened.mute && opened.rawScreenshots) << "only the shape is kept";
    }
}

TEST(WindowConfig, LivesInTheUsersConfigFolder) {
    // Copies the value, since the pointer from getenv may not outlive a later setenv. An unset
    // variable stays distinct from an empty one, so that it can be put back exactly.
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
    // An empty or relative XDG_CONFIG_HOME counts as unset and HOME takes over. A relative HOME is
    // no use either, and then there is no path.
    const Case cases[] = {
        {"/x/conf", "/home/a", fs::path("/x/conf/kolumbra/window.conf")},
        {nullptr, "/home/a", fs::path("/home/a/.config/kolumbra/window.conf")},
        {"", "/home/a", fs::path("/home/a/.config/kolumbra/window.conf")},
        {"relative/conf", "/home/a", fs::path("/home/a/.config/kolumbra/window.conf")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    // The 1 makes setenv overwrite a value that is already there; without it the first case's
    // value would stay for the later ones.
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
        // An EXPECT and not an ASSERT, so that a failure still reaches the lines that restore the
        // environment.
        EXPECT_EQ(windowConfigPath(), c.path)
            << (c.config ? c.config : "unset") << ", " << (c.home ? c.home : "unset");
    }
    // The environment belongs to the whole process, and tests that run later would otherwise see
    // the last case's values.
    put("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

// Gives each test an empty folder, named after the process and the test so that runs side by side
// do not share one.
class WindowConfigFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kolumbra-window-config-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left a folder of the same name, if its process number
        // comes round again.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Lists files and folders below folder_ by relative path. Directory order is unspecified,
    // hence the sort before a comparison.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            found.push_back(fs::relative(entry.path(), folder_).string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
};

TEST_F(WindowConfigFile, IsMadeWithItsFolderAndReplacedWhole) {
    const fs::path path = folder_ / "kolumbra" / "window.conf";
    std::ostringstream warnings;
    EXPECT_EQ(loadWindowConfig(path, warnings), std::nullopt);
    EXPECT_EQ(warnings.str(), "") << "a missing file is no news";

    // The folder kolumbra does not exist yet, so this first save has to make it; the second one
    // finds a file to replace.
    saveWindowConfig(path, {false, 800, 600}, warnings);
    EXPECT_EQ(loadWindowConfig(path, warnings), (WindowShape{false, 800, 600}));
    saveWindowConfig(path, {true, 1024, 768}, warnings);
    EXPECT_EQ(loadWindowConfig(path, warnings), (WindowShape{true, 1024, 768}));
    // One stream serves each load and save above, so a warning from any of them shows here.
    EXPECT_EQ(warnings.str(), "");
    EXPECT_EQ(names(), (std::vector<std::string>{"kolumbra", "kolumbra/window.conf"}))
        << "no temporary file is left";
}

TEST_F(WindowConfigFile, ThatCannotBeUsedGetsOneLineNamingItAndTheLine) {
    const fs::path path = folder_ / "window.conf";
    struct Case {
        const char* name;
        // Puts the fault at path just before the load, once the previous case's has been cleared
        // away.
        std::function<void()> make;
        const char* said;
    };
    const std::string named = path.string();
    // The 100000 characters would be a single comment line if they were read, so it is the size
    // that gets the file refused.
    const Case cases[] = {
        {"malformed", [&] { std::ofstream(path) << "fullscreen=no\nsize=huge\n"; },
         ":2: size is WIDTHxHEIGHT"},
        {"a folder", [&] { fs::create_directory(path); }, "cannot read"},
        {"too large", [&] { std::ofstream(path) << std::string(100000, '#'); }, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder at path, and remove_all clears both.
        fs::remove_all(path);
        c.make();
        std::ostringstream warnings;
        EXPECT_EQ(loadWindowConfig(path, warnings), std::nullopt);
        const std::string said = warnings.str();
        // With the search held to position 0, this asks whether the message starts with the
        // prefix.
        EXPECT_EQ(said.rfind("kolumbra: ", 0), 0U) << said;
        EXPECT_NE(said.find(named), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The first newline is also the last character, so there is exactly one line.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
}

// Faults that stop even root: a folder where the file goes, a file where its folder goes.
TEST_F(WindowConfigFile, ThatCannotBeWrittenGetsOneLineAndLeavesWhatWasThere) {
    const fs::path folderInTheWay = folder_ / "window.conf";
    // With something inside, the folder's loss or replacement would show in the names checked at
    // the end.
    fs::create_directories(folderInTheWay / "inside");
    const fs::path fileInTheWay = folder_ / "file";
    std::ofstream(fileInTheWay) << "kept";
    for (const fs::path& path : {folderInTheWay, fileInTheWay / "window.conf"}) {
        SCOPED_TRACE(path);
        std::ostringstream warnings;
        saveWindowConfig(path, {true, 640, 480}, warnings);
        const std::string said = warnings.str();
        EXPECT_EQ(said.rfind("kolumbra: cannot keep the window settings in " + path.string(), 0),
                  0U)
            << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    // Neither failed save may add a name or take one away, and the file in the way keeps its
    // contents.
    EXPECT_EQ(names(), (std::vector<std::string>{"file", "window.conf", "window.conf/inside"}))
        << "no temporary file is left";
    EXPECT_EQ(read(fileInTheWay), "kept");
}

}  // namespace
}  // namespace kolumbra
