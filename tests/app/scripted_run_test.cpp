// The whole program in scripted headless runs: its outputs, its repeatability and its answers to
// bad command lines; and the window's answer when there is no display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reading.h"
#include "support/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// What a test sees of a finished run besides the files it wrote: the exit status and all of the
// standard error, where the messages go.
struct RunResult {
    // An exit status read with WEXITSTATUS lies between 0 and 255, so -1 can never be mistaken for
    // one.
    int status = -1;
    std::string errors;
};

// Each test starts the built program through the shell and looks only at its exit status, its
// messages and its files. All of these lie in a folder that belongs to the one test, so tests do
// not see each other's files.
class ScriptedRun : public ::testing::Test {
  protected:
    // An empty name gives the folder itself with a slash at its end, which serves where an option
    // takes a folder.
    fs::path file(const std::string& name) const { return dir_ / name; }

    // The name is the same at each call, so a second script replaces the first, and a test that
    // needs both must run the first before it writes the second. The stream is a temporary that
    // closes at the end of its statement, so the text is on the disk before the path is returned.
    fs::path script(const std::string& text) const {
        const fs::path path = file("script.txt");
        std::ofstream(path) << text;
        return path;
    }

    // `environment` goes before the program, as in "env -u DISPLAY". A window's settings would
    // be kept in the test's folder, never in the user's.
    RunResult run(const std::string& arguments, const std::string& environment = "") const {
        // `environment` is shell text set before the `env`, so it can also be "cd FOLDER &&" or
        // "ulimit -f 64 &&", which hold for the program because the same shell goes on to start
        // it. `arguments` is shell text too: it needs its own quotes and may send the standard
        // output to a file.
        const std::string command =
            environment + " env XDG_CONFIG_HOME=" + file("config").string() + " " +
            KOLUMBRA_BINARY + " " + arguments + " 2>" + file("errors.txt").string();
        RunResult result;
        // std::system gives a wait status, not an exit status. WEXITSTATUS takes the exit status
        // out of it, so a program that returns 2 is seen as 2 and not as 512.
        result.status = WEXITSTATUS(std::system(command.c_str()));
        // The errors file is made by the shell even when nothing is written to it, so it counts
        // among the folder's files in the tests that count them.
        result.errors = read(file("errors.txt"));
        return result;
    }

    // Binary mode keeps every byte as it is, which the comparisons of pictures and sounds need. A
    // file that is not there reads as an empty string, so a test that compares two outputs must
    // also make sure that they are not both empty.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::map<std::string, std::string> state(const fs::path& path) {
        std::map<std::string, std::string> values;
        std::istringstream lines(read(path));
        for (std::string line; std::getline(lines, line);) {
            // Only the first equals sign divides the line, so a value may hold others.
            const auto equals = line.find('=');
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return values;
    }

    // Named after the test: the bad command line whose path nears the system's limit needs the
    // length.
    const kolumbra::testing::TemporaryFolder folder_{
        std::string("run-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // Members are made in the order they are declared, so folder_ must stay above this reference
    // to its path.
    const fs::path& dir_ = folder_.path();
};

TEST_F(ScriptedRun, AnEmptyScriptShowsTheLogoAndListsItsTune) {
    const fs::path emptyScript = script("");
    const RunResult result =
        run("--headless --script " + emptyScript.string() + " --screenshot " +
            file("logo.png").string() + " --tones " + file("logo.tsv").string() + " --state " +
            file("state.txt").string());
    ASSERT_EQ(result.status, 0) << result.errors;

    const std::string png = read(file("logo.png"));
    // The sizes read below end at byte 23. The check stops the test before it would read past the
    // end of a short file.
    ASSERT_GT(png.size(), 24U);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores its numbers with the highest byte first. The cast to unsigned char matters where
    // char is signed: a byte of 0x80 or more would otherwise become negative and fill the upper
    // bits with ones.
    const auto be32 = [&](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = (value << 8U) | static_cast<unsigned char>(png[at + i]);
        }
        return value;
    };
    // The width starts at byte 16, after the 8 bytes of the signature and the 4 bytes each of the
    // first chunk's length and name. The height follows at byte 20.
    EXPECT_EQ(be32(16), 640U);
    EXPECT_EQ(be32(20), 350U);

    // Each line of the tones file has a start, a frequency and a duration. Only the frequencies
    // are gathered for the tune; the times are checked on the first line below.
    std::istringstream tones(read(file("logo.tsv")));
    std::vector<std::string> frequencies;
    for (std::string start, frequency, duration; tones >> start >> frequency >> duration;) {
        frequencies.push_back(frequency);
    }
    const std::vector<std::string> tune{"98",  "196", "392", "784", "392",
                                        "196", "175", "175", "196", "392"};
    EXPECT_EQ(frequencies, tune);
    // The 20 characters cover the first tone and the start of the second: a tone of 0.0375 s from
    // 0.000, then one that begins at 0.05 s, so a short silence lies between them.
    EXPECT_EQ(read(file("logo.tsv")).substr(0, 20), "0.000\t98\t0.0375\n0.05");
    // The whole tune is listed although the script has no steps, and the run ends with the logo's
    // text screen still up. The next test shows the graphics screen that follows it.
    EXPECT_EQ(state(file("state.txt"))["screen"], "text");
}

TEST_F(ScriptedRun, AfterThreeSecondsTheLogoHasGone) {
    const RunResult result = run("--headless --script " + script("wait:3").string() + " --state " +
                                 file("state.txt").string());
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto values = state(file("state.txt"));
    EXPECT_EQ(values.at("screen"), "graphics");
    EXPECT_EQ(values.at("levelName"), "EXPERTE");
    EXPECT_EQ(values.at("thinkTime"), "15");
    EXPECT_EQ(values.at("soundOn"), "1");
    // The board is written as eight rows of eight cells with a slash between rows, so row r,
    // counted from 0, starts at character 9 * r.
    EXPECT_EQ(values.at("board"),
              "00000000/00000000/00000000/00000000/00000000/00000000/00000000/00000000");
    EXPECT_EQ(values.at("columnBlocked"), "00000000");
}

TEST_F(ScriptedRun, TheSameScriptAndTimeGiveTheSameBytes) {
    // The script is written once, before both runs, and the time of day is fixed, so nothing that
    // goes into the two runs differs but the names of the output files.
    const fs::path steps = script("wait:3.5 Right Enter wait:1 x Enter\n");
    const auto outputs = [&](const std::string& tag) {
        const RunResult result = run(
            "--headless --time 08:15:00 --script " + steps.string() + " --screenshot " +
            file(tag + ".png").string() + " --state " + file(tag + ".txt").string() + " --tones " +
            file(tag + ".tsv").string() + " --wav " + file(tag + ".wav").string());
        EXPECT_EQ(result.status, 0) << result.errors;
        return read(file(tag + ".png")) + read(file(tag + ".txt")) + read(file(tag + ".tsv")) +
               read(file(tag + ".wav"));
    };
    const std::string first = outputs("first");
    // Without this check two runs that wrote nothing would also compare equal.
    EXPECT_GT(first.size(), 1000U);
    EXPECT_EQ(first, outputs("second"));
}

// The mouse and the pad reach the game as keys typed where a script types them: a session played
// with them gives the bytes of the session that types those keys.
TEST_F(ScriptedRun, ClicksAndPadButtonsGiveTheBytesOfTheKeysTheyType) {
    // The keys can be followed input by input. In the first session the click at 300,200 passes
    // the logo with Enter, 300,170 goes from Start to its left neighbour with Left Enter, 150,175
    // leaves that page with Enter, and 500,175 returns to Start with Right Enter. Later
    // move:300,30 slides the stone from column 1 to 6 with five Rights, and move:60,300 brings it
    // back with five Lefts.
    const std::pair<const char*, const char*> sessions[] = {
        {"click:300,200 click:300,170 click:150,175 click:500,175 click:540,105 click:540,50 "
         "click:376,35 move:300,30 move:60,300 click:52,200 rclick:200,200 click:550,77",
         "Enter Left Enter Enter Right Enter Down Down Enter Up Up Enter J Right Right Right "
         "Right Right Left Left Left Left Left Down Esc Down Enter"},
        {"pad:A pad:Right pad:A pad:B pad:Left pad:A pad:X pad:Right pad:A pad:Start pad:Y pad:A",
         "Enter Right Enter Esc Left Enter J Right Enter Esc N Down"},
    };
    const auto outputs = [&](const std::string& steps, const std::string& tag) {
        const RunResult result =
            run("--headless --script " + script(steps).string() + " --screenshot " +
                file(tag + ".png").string() + " --state " + file(tag + ".txt").string() +
                " --tones " + file(tag + ".tsv").string());
        EXPECT_EQ(result.status, 0) << result.errors;
        return read(file(tag + ".png")) + read(file(tag + ".txt")) + read(file(tag + ".tsv"));
    };
    for (const auto& [inputs, keys] : sessions) {
        const std::string played = outputs(inputs, "inputs");
        EXPECT_EQ(played, outputs(keys, "keys")) << inputs;
        // Two sessions that both did nothing would give equal bytes as well, so the result is also
        // held against a run with an empty script.
        EXPECT_NE(played, outputs("", "nothing")) << "the inputs did something";
    }
}

// Another palette changes the colours of the picture, the screenshot's and the shots' alike, and
// nothing else: the state and the tones are the same, and each colour is replaced by one colour
// throughout, the player's green by the palette's.
TEST_F(ScriptedRun, APaletteChangesOnlyTheColoursOfThePicture) {
    const auto outputs = [&](const std::string& palette, const std::string& tag) {
        const fs::path shot = file(tag + "-shot.png");
        const RunResult result =
            run("--headless " + palette + " --shots " + file("").string() + " --script " +
                script("wait:4 Enter wait:1 Enter j Down wait:2 Right Down wait:2 shot:" +
                       shot.filename().string())
                    .string() +
                " --screenshot " + file(tag + ".png").string() + " --state " +
                file(tag + ".txt").string() + " --tones " + file(tag + ".tsv").string());
        EXPECT_EQ(result.status, 0) << result.errors;
        // The comparison is made inside EXPECT_TRUE so that a failure prints the sentence and not
        // two whole pictures of raw bytes.
        EXPECT_TRUE(read(shot) == read(file(tag + ".png"))) << "the shot and the screenshot differ";
        return file(tag + ".png");
    };
    const fs::path ega = outputs("", "ega");
    const fs::path colourBlind = outputs("--palette colour-blind", "colour-blind");
    EXPECT_EQ(read(file("ega.txt")), read(file("colour-blind.txt")));
    EXPECT_EQ(read(file("ega.tsv")), read(file("colour-blind.tsv")));
    const kolumbra::testing::PngRead before = kolumbra::testing::readPng(ega, PNG_FORMAT_RGB);
    const kolumbra::testing::PngRead after =
        kolumbra::testing::readPng(colourBlind, PNG_FORMAT_RGB);
    // The loop below uses the first picture's positions in both, so unequal sizes must end the
    // test here.
    ASSERT_EQ(before.bytes.size(), after.bytes.size()) << before.error << after.error;
    // For each colour of the first picture, all the colours found at the same places in the
    // second. One colour that turns into two, even at a single pixel, gives its set a second
    // member.
    std::map<std::uint32_t, std::set<std::uint32_t>> replaced;
    for (std::size_t at = 0; at < before.bytes.size(); at += 3) {
        const auto rgb = [at](const std::vector<unsigned char>& bytes) {
            // Packs the three bytes into one number such as 0x00AA00, red highest. The shift binds
            // more tightly than the bar, so no brackets are needed.
            return std::uint32_t{bytes[at]} << 16U | std::uint32_t{bytes[at + 1]} << 8U |
                   bytes[at + 2];
        };
        replaced[rgb(before.bytes)].insert(rgb(after.bytes));
    }
    for (const auto& [colour, by] : replaced) {
        EXPECT_EQ(by.size(), 1U) << std::hex << colour << " is shown in several colours";
    }
    // The next line takes the first member of this colour's set, and operator[] would make an
    // empty set for a colour that is missing, so the test has to stop before that.
    ASSERT_TRUE(replaced.contains(0x00AA00)) << "the player's stones are in the picture";
    EXPECT_EQ(*replaced[0x00AA00].begin(), 0x99FF33U);
    EXPECT_EQ(*replaced[0xAA0000].begin(), 0xAA0000U) << "the computer's red stays";
}

TEST_F(ScriptedRun, ALogoWaitAcrossMidnightEnds) {
    const RunResult result =
        run("--headless --time 23:59:58 --script " + script("wait:4").string() + " --state " +
            file("state.txt").string());
    ASSERT_EQ(result.status, 0) << result.errors;
    const auto values = state(file("state.txt"));
    EXPECT_EQ(values.at("screen"), "graphics");
    // The clock counts the seconds since midnight. Four seconds after 23:59:58 it stands near 2;
    // without the turn at midnight it would stand near 86402. The graphics screen shows that the
    // logo's wait ended although the clock had jumped back.
    EXPECT_LT(std::stod(values.at("clock")), 10);
}

TEST_F(ScriptedRun, BadCommandLinesAndScriptsGetOneLineAndStatusTwo) {
    // A correct command line for the cases that spoil just one thing about it, so the message can
    // only be about the part that was added.
    const std::string good = "--headless --script " + script("Left").string();
    std::ofstream(file("read-only.txt")) << "kept";
    fs::permissions(file("read-only.txt"), fs::perms::owner_read);
    // It ends in .png so that a shot may bear its name: the case then fails because a file stands
    // there and not because of the ending.
    std::ofstream(file("read-only.txt.png")) << "kept";
    // A second name for the script itself. The two paths differ as text, so the case is refused
    // only if the files are compared and not just their names.
    fs::create_hard_link(file("script.txt"), file("hard.txt"));
    // Opening a pipe for reading waits until someone writes to it. No one does here, so a program
    // that opened it without asking what it is would hang.
    ASSERT_EQ(::mkfifo(file("fifo.script").c_str(), 0600), 0);
    std::ofstream(file("long.script")).close();
    // One byte over the limit of 16 MiB that the message names. The size is set without writing
    // the bytes.
    fs::resize_file(file("long.script"), 16 * 1024 * 1024 + 1);
    const std::string badScript = "--headless --script " + file("bad.script").string();
    struct Case {
        std::string arguments;
        std::string named;      // what the message must name
        // The text is a std::string and not a plain C string, because one case has a zero byte in
        // the middle and gives its length of 10 so that the part after it is kept.
        std::string badScript;  // the text of bad.script, for the cases that read it
    };
    const Case bad[] = {
        {"--headless", "--script", ""},
        {"--frobnicate", "--frobnicate", ""},
        {"--headless --script " + file("missing.txt").string(), "missing.txt", ""},
        {"--headless --script " + dir_.string(), dir_.string(), ""},
        {badScript, "line 1: unknown key 'Lefty'", "Left Lefty"},
        {badScript, "line 3: unknown key 'F11'", "Left\n# a comment\nF11"},
        {badScript, "wait:", "wait:"},
        {badScript, "wait:-1", "wait:-1"},
        {badScript, "wait:1e999", "wait:1e999"},
        {badScript, "wait:nan", "wait:nan"},
        {badScript, "shot:", "shot:"},
        // A script names no more than a file of its own in the folder --shots gives.
        {badScript, "plain file name", "wait:3 Enter\nshot:" + file("notes.txt").string()},
        {badScript, "plain file name", "shot:../up.png"},
        {badScript, "plain file name", "shot:a/b.png"},
        {badScript, "plain file name", "shot:notes.txt"},
        {badScript, "plain file name", "shot:" + std::string(300, 'a') + ".png"},
        {badScript + " --shots " + file("no/such").string(), "there is no folder", "shot:a.png"},
        {badScript + " --shots " + dir_.string(), "a file stands there, which is never replaced",
         "shot:read-only.txt.png"},
        {badScript + " --shots " + dir_.string(), "shot:a.png comes twice",
         "shot:a.png Enter shot:a.png"},
        {"--shots " + dir_.string(), "--shots goes with --script", ""},
        {badScript, "line 2: click: needs X,Y", "Enter\nclick:700,10"},
        {badScript, "pad:Select", "pad:Select"},
        {badScript, "Left\\x00Right", std::string("Left\0Right", 10)},
        {badScript, "unknown key 'xxxxxxxx", std::string(4'000'000, 'x')},
        {"--headless --time 25:00:00 " + good, "25:00:00", ""},
        {"--headless --time 12:60:00 " + good, "12:60:00", ""},
        {"--headless --time 12:00:60 " + good, "12:00:60", ""},
        {"--headless --time 1:02:03 " + good, "1:02:03", ""},
        {"--headless --time -1:00:00 " + good, "-1:00:00", ""},
        {"--headless --time noon " + good, "noon", ""},
        {"--headless --max-seconds 0 " + good, "'0'", ""},
        {"--headless --max-seconds -3 " + good, "-3", ""},
        {"--headless --max-seconds inf " + good, "inf", ""},
        {"--headless --max-seconds nan " + good, "nan", ""},
        {"--headless --max-seconds 12s " + good, "12s", ""},
        {good + " --time", "--time", ""},
        {good + " --max-seconds", "--max-seconds", ""},
        {good + " --screenshot", "--screenshot", ""},
        {good + " --state", "--state", ""},
        {good + " --tones", "--tones", ""},
        {good + " --wav", "--wav", ""},
        {good + " --state " + file("no/such/state.txt").string(), "no/such", ""},
        {good + " --screenshot " + dir_.string(), "it is a folder", ""},
        {good + " --wav " + file("no/such.wav").string(), "no", ""},
        {"--tones a.tsv", "--tones is for scripted runs; add --headless", ""},
        {"--fullscreen " + good, "--fullscreen is for the window; leave out --headless", ""},
        {"--raw-screenshots " + good, "--raw-screenshots is for the window; leave out --headless",
         ""},
        {"--time 12:00", "'12:00'", ""},
        {"--window 800", "'800'", ""},
        {"--window 100x600", "'100x600'", ""},
        {"--window 800x600x2", "'800x600x2'", ""},
        {"--window x600", "'x600'", ""},
        {"--force", "--record", ""},
        {"--record a.script --script b.script", "not both", ""},
        {"--state " + file("no/such/state.txt").string(), "no/such", ""},
        // Outputs that cannot be written, or that name one file with another or the script.
        {good + " --state " + file("read-only.txt").string(), "read-only", ""},
        {good + " --tones /dev/null", "not a regular file", ""},
        {good + " --state " + file("script.txt").string(), "name the same file", ""},
        {good + " --wav " + file("hard.txt").string(), "name the same file", ""},
        {good + " --state " + file("out").string() + " --tones " + dir_.string() + "/./out",
         "name the same file", ""},
        {badScript + " --shots " + dir_.string() + " --screenshot " + file("end.png").string(),
         "name the same file", "shot:end.png"},
        {"--record " + file("config/kolumbra/window.conf").string(),
         "and the window settings " + file("config/kolumbra/window.conf").string() +
             " name the same file",
         ""},
        // Names the system would refuse only at the end of the run.
        {good + " --state " + dir_.string() + "/" + std::string(256, 's'),
         "its name is longer than 255 bytes", ""},
        {good + " --state " + dir_.string() + "/" + std::string(100'000, 's'), "longer than", ""},
        {good + " --tones " + dir_.string() + "/" +
             [] {
                 std::string folders;
                 // Adds "f/" 2000 times, 4000 characters in all. Each folder's name is a single
                 // letter, so the limit on one name is never met, and it is the length of the
                 // whole path that the case tests.
                 while (folders.size() < 4000) {
                     folders += "f/";
                 }
                 return folders;
             }() +
             "t.tsv",
         "is too long for the file written beside it", ""},
        {"--record " + dir_.string() + "/" + std::string(256, 'r'), "longer than 255 bytes", ""},
        {"--record " + file("same.script").string() + " --state " + file("same.script").string(),
         "name the same file", ""},
        {good + " --wav " + file("a.wav").string() + " --max-seconds 48001",
         "--wav holds at most 48000 seconds", ""},
        // Empty values, repeated options, values that look like options, sizes past the caps.
        {"--record ''", "--record needs FILE, not an empty word", ""},
        {good + " --screenshot ''", "--screenshot needs OUT.png, not an empty word", ""},
        {good + " --state ''", "--state needs OUT.txt, not an empty word", ""},
        {good + " --tones ''", "--tones needs OUT.tsv, not an empty word", ""},
        {"--headless --script ''", "--script needs FILE, not an empty word", ""},
        {good + " --script " + file("other.script").string(), "--script is given twice", ""},
        {good + " --time 12:00:00 --time 13:00:00", "--time is given twice", ""},
        {"--mute --mute", "--mute is given twice", ""},
        {"-h --help", "--help is given twice", ""},
        {good + " --screenshot --state " + file("state.txt").string(),
         "--screenshot needs OUT.png, not '--state', which looks like an option", ""},
        {"--headless --script -- -odd.script", "cannot read the script -odd.script", ""},
        {"--", "-- goes between an option and a value", ""},
        {"--window 16384x16384", "to 7680x4320", ""},
        {good + " --palette EGA", "--palette needs ega or colour-blind, not 'EGA'", ""},
        {"--window 7681x4320", "to 7680x4320", ""},
        {"--headless --max-seconds 86401 " + good, "up to 86400", ""},
        // Videos: a kind the name does not say, a place it cannot go, sizes and companions.
        {good + " --video " + file("clip.avi").string(), "ending in .mp4, .webm, .mkv or .webp",
         ""},
        {good + " --video " + file("no/such/clip.mp4").string(), "no/such", ""},
        {good + " --video " + file("read-only.txt").string(), "read-only", ""},
        {good + " --video " + file("script.txt").string(), "name the same file", ""},
        {"--video " + file("clip.mp4").string(), "--video is for scripted runs; add --headless",
         ""},
        {"--headless --video " + file("clip.mp4").string(), "--headless needs --script", ""},
        {good + " --video-size 1280x960", "--video-size goes with --video", ""},
        {good + " --video-from 3", "--video-from goes with --video", ""},
        {good + " --video " + file("clip.mp4").string() + " --video-from -1", "--video-from", ""},
        {good + " --video " + file("clip.mp4").string() + " --video-size 641x480", "even sides",
         ""},
        {good + " --video " + file("clip.mp4").string() + " --video-size 100x100", "even sides",
         ""},
        // Scripts that never end or never answer, and one too long.
        {"--headless --script " + file("fifo.script").string(), "not a regular file", ""},
        {"--headless --script /dev/zero", "not a regular file", ""},
        {"--headless --script " + file("long.script").string(), "longer than 16 MiB", ""},
    };
    for (const auto& [arguments, named, scriptText] : bad) {
        // Every case writes the file anew, also those that do not read it, so no case sees the
        // text of the one before. Binary mode passes the zero byte and the line ends on unchanged.
        std::ofstream(file("bad.script"), std::ios::binary) << scriptText;
        const RunResult result = run(arguments);
        // One script is four million characters long, so only its beginning goes into the text of
        // a failure.
        const std::string shown = arguments + " with " + scriptText.substr(0, 100);
        // Status 2 stands for a command line or script refused before the run. The tests of
        // failures during or after the start, such as a missing display or a failed write, expect
        // 1.
        EXPECT_EQ(result.status, 2) << shown;
        EXPECT_NE(result.errors.find(named), std::string::npos) << shown << ": " << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        // The limit matters for the long cases, among them the word of four million characters and
        // the name of 100,000: the message must shorten what it quotes.
        EXPECT_LT(result.errors.size(), 300U)
            << "a message of a few words, not the input: " << result.errors;
    }
    // Several cases name files below a folder "no" that does not exist. A program that made the
    // folder before it refused would leave it here.
    EXPECT_FALSE(fs::exists(file("no"))) << "nothing was written";
    EXPECT_FALSE(fs::exists(file("clip.avi")));
    EXPECT_FALSE(fs::exists(file("clip.mp4")));
}

// Where there is no ffmpeg program, a video is refused before the run, with how to get one.
TEST_F(ScriptedRun, AVideoWithoutFfmpegSaysHowToGetIt) {
    // An empty folder serves as the whole PATH, so no ffmpeg is found even on a machine that has
    // one.
    fs::create_directories(file("bare"));
    // The command is put together here because run() places an `env` of its own behind the given
    // text, and that one would be looked up in the empty folder and not be found. The single `env`
    // here is found by the shell, which still has its own PATH.
    const std::string command = "env PATH=" + file("bare").string() + " " + KOLUMBRA_BINARY +
                                " --headless --script " + script("Left").string() + " --video " +
                                file("clip.mp4").string() + " 2>" + file("errors.txt").string();
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
    const std::string errors = read(file("errors.txt"));
    EXPECT_NE(errors.find("apt install ffmpeg"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(fs::exists(file("clip.mp4")));
}

// After --, a value may begin with a dash.
TEST_F(ScriptedRun, AValueAfterTwoDashesMayBeginWithADash) {
    // The file's name has to begin with the dash, which a full path would not, so the program is
    // started inside the test's folder.
    const RunResult result =
        run("--headless --script " + script("wait:3").string() + " --state -- -end.txt",
            "cd " + dir_.string() + " &&");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(state(file("-end.txt")).at("screen"), "graphics");
}

// A script of many megabytes is read and played to its end like a small one.
TEST_F(ScriptedRun, AHugeScriptRunsToItsEnd) {
    std::string text = "wait:3 Enter Enter Enter j\n";
    for (int line = 0; line < 200'000; ++line) {
        // Each turn adds 63 characters with a comment, runs of blanks, tabs and both kinds of line
        // end. That makes about 12.6 million in all, above the 10 million checked below and still
        // under the 16 MiB a script may have. The waits are zero or tiny, so the size tests the
        // reading and not the game's time.
        text += "# what a long script   \n  wait:0   Tab F10 wait:0.00001 \t Tab\r\n";
    }
    text += "Down\n";
    ASSERT_GT(text.size(), 10'000'000U);
    const RunResult result = run("--headless --script " + script(text).string() + " --state " +
                                 file("state.txt").string());
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(result.errors.empty()) << result.errors;
    // Character 63 is the first cell of the last row, since seven rows of eight cells and their
    // slashes come before it. The stone lands there only if Down, the very last word of the
    // script, was played and nothing before it moved the stone from column 1.
    EXPECT_EQ(state(file("state.txt")).at("board")[63], '1') << "the last key dropped the stone";
}

// --tokens prints the script as the run reads it, and the run goes on as without it.
TEST_F(ScriptedRun, PrintsTheTokensTheRunReads) {
    // The backslash is doubled, so the script holds the four characters \x0D and the program has
    // to decode them. The output below shows the same step as Enter, the wait of 3.0 as 3 and no
    // comments.
    const fs::path played =
        script("# the logo passes\nwait:3.0 \\x0D\t# Start\nshot:menu.png Enter j Down");
    const auto stateAfter = [&](const std::string& option, const std::string& tag) {
        // The tokens go to the standard output, which each run keeps in a file of its own, while
        // run() keeps the errors apart.
        const RunResult result =
            run("--headless " + option + " --script " + played.string() + " --state " +
                file(tag + ".txt").string() + " > " + file(tag + ".out").string());
        EXPECT_EQ(result.status, 0) << result.errors;
        return read(file(tag + ".txt"));
    };
    const std::string plain = stateAfter("", "plain");
    EXPECT_EQ(stateAfter("--tokens", "tokens"), plain);
    EXPECT_EQ(read(file("tokens.out")), "wait:3\nEnter\nshot:menu.png\nEnter\nj\nDown\n");
    EXPECT_EQ(read(file("plain.out")), "");
    // An empty row followed by a row that starts with a stone: the game was really played, so the
    // two equal states are not both those of a run that stopped early.
    EXPECT_NE(plain.find("/00000000/1"), std::string::npos) << "the player's stone dropped";
}

TEST_F(ScriptedRun, TellsItsVersionAndListsEveryOption) {
    ASSERT_EQ(run("--version > " + file("version.txt").string()).status, 0);
    // Only the beginning is checked, so the test holds for every version whose number starts with
    // 1.
    EXPECT_TRUE(read(file("version.txt")).starts_with("kolumbra 1.")) << read(file("version.txt"));
    ASSERT_EQ(run("--help > " + file("help.txt").string()).status, 0);
    const std::string help = read(file("help.txt"));
    for (const char* option :
         {"--headless", "--script", "--time", "--screenshot", "--state", "--tones", "--wav",
          "--max-seconds", "--record", "--force", "--fullscreen", "--window", "--mute",
          "--raw-screenshots", "--palette", "colour-blind", "--tokens", "--help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

// A script may say when its run starts; --time, given as well, wins.
TEST_F(ScriptedRun, AScriptsTimeOfDayStartsTheRunUnlessTimeIsGiven) {
    const fs::path timed = script("time:08:15:00.5 wait:3\n");
    // Gives the clock at the end of the run in seconds since midnight. Both calls play the same
    // script, which itself asks for 08:15:00.5.
    const auto clock = [&](const std::string& time) {
        const RunResult result = run("--headless " + time + " --script " + timed.string() +
                                     " --state " + file("state.txt").string());
        EXPECT_EQ(result.status, 0) << result.errors;
        return std::stod(state(file("state.txt")).at("clock"));
    };
    // The start taken off is 29700.5 s for the script's time and 32400 s for the option's. What is
    // left is the length of each run, at least the three seconds of the wait. If the script's time
    // won over --time, the second length would come out about 2700 s too small and be negative.
    const double fromScript_s = clock("") - (8 * 3600 + 15 * 60 + 0.5);
    const double fromOption_s = clock("--time 09:00:00") - 9 * 3600;
    EXPECT_GE(fromScript_s, 3);
    EXPECT_NEAR(fromScript_s, fromOption_s, 0.06) << "the same run, a tick apart at most";
}

// The file is made before any window opens, and only where nothing is: an existing file, a
// link or anything but a regular file is left alone, --force or not.
TEST_F(ScriptedRun, RecordingRefusesToOverwriteOrFollowAndSaysWhy) {
    std::ofstream(file("taken.script")) << "Enter\n";
    fs::create_symlink(file("taken.script"), file("link.script"));
    const std::pair<std::string, std::string> refused[] = {
        {"--record " + file("taken.script").string(), "exists; give another name, or add --force"},
        {"--record " + file("link.script").string(), "exists"},
        {"--force --record " + file("link.script").string(), "is a symbolic link"},
        {"--force --record /dev/null", "is not a regular file"},
        {"--record " + file("no/such/folder.script").string(), "cannot be created"},
    };
    // All of these runs lack a display and still end with status 2 and the reason for the file.
    // The file is thus checked before the display, whose absence gives status 1 in the runs below.
    for (const auto& [arguments, why] : refused) {
        const RunResult result = run(arguments, "env -u DISPLAY -u WAYLAND_DISPLAY");
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.errors.find(why), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
    // One of the refused runs reached this file through the link, so its unchanged text also shows
    // that the link was not followed.
    EXPECT_EQ(read(file("taken.script")), "Enter\n");
    // Without a window to record, a new file is never made and one to replace stays as it is.
    for (const char* arguments : {"--record new.script", "--force --record taken.script"}) {
        // These two have names that could be recorded into, so they get as far as the display. The
        // names are relative, so the program runs inside the test's folder.
        const RunResult noWindow =
            run(arguments,
                "cd " + dir_.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_EQ(noWindow.status, 1) << noWindow.errors;
        EXPECT_NE(noWindow.errors.find("no display"), std::string::npos) << noWindow.errors;
    }
    EXPECT_FALSE(fs::exists(file("new.script")));
    EXPECT_EQ(read(file("taken.script")), "Enter\n");
    // The test never calls script(), so there is no script.txt to count. Any other file would be
    // one the program left behind, such as a recording it had begun.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3)
        << "taken.script, link.script and errors.txt, no file of the recorder's own";
}

// A file another session records into holds that session's lock: replacing it would leave two
// windows writing one file that replays neither.
TEST_F(ScriptedRun, RecordingRefusesAFileAnotherSessionRecordsInto) {
    std::ofstream(file("busy.script")) << "Enter\n";
    // Close-on-exec keeps the descriptor out of the program that run() starts, so the lock stays
    // with the test alone. An flock lock belongs to the one opening of the file, so the program,
    // which opens the file for itself, meets it as a stranger's.
    const int held = ::open(file("busy.script").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const RunResult result = run("--force --record " + file("busy.script").string(),
                                 "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    ::close(held);
    // Status 2 and not 1, although there is no display either: the lock is found while the command
    // line is still being checked. --force does not override it.
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_NE(result.errors.find("recorded into by another session"), std::string::npos)
        << result.errors;
    EXPECT_EQ(read(file("busy.script")), "Enter\n");
}

// Under a file-size limit a write fails rather than killing the program: the output is not
// written, what stood at its name stays, and the message says why.
TEST_F(ScriptedRun, AFileSizeLimitFailsTheWriteInOneLine) {
    std::ofstream(file("kept.wav")) << "kept";
    // The shell sets the limit, 64 blocks, on itself, and the program inherits it. The sound of a
    // run of three seconds is larger than that, so the write fails part of the way through.
    const RunResult result = run(
        "--headless --script " + script("wait:3").string() + " --wav " + file("kept.wav").string(),
        "ulimit -f 64 &&");
    // The command line was good and the run took place, so a failed write gives 1 and not the 2 of
    // a refusal.
    EXPECT_EQ(result.status, 1) << result.errors;
    // The words after the name are the system's own text for a write past the size limit. They can
    // be reported only if the program outlives the signal that such a write raises, which by
    // default ends a process.
    EXPECT_NE(result.errors.find("kolumbra: cannot write " + file("kept.wav").string() +
                                 ": File too large"),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    // The old text can only survive if the new sound is written under another name first and takes
    // this one when it is complete.
    EXPECT_TRUE(read(file("kept.wav")) == "kept") << "the file at the name was replaced";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3)
        << "kept.wav, script.txt and errors.txt, no part of the new file";
}

// An output that fails at the end costs only itself: the others are written, and each failure
// has its line.
TEST_F(ScriptedRun, WhenOutputsFailAtTheEndTheOthersAreWrittenAndEachFailureNamed) {
    // The limit of 4 blocks lies between the outputs: the state and the tones are short texts that
    // fit, the picture and the sound do not. The sound comes first on the command line, so a
    // failure among the first outputs must not keep the later ones from being written.
    const RunResult result =
        run("--headless --script " + script("wait:3").string() + " --wav " +
                file("a.wav").string() + " --screenshot " + file("a.png").string() + " --state " +
                file("a.txt").string() + " --tones " + file("a.tsv").string(),
            "ulimit -f 4 &&");
    EXPECT_EQ(result.status, 1) << result.errors;
    for (const char* failed : {"a.png: File too large", "a.wav: File too large"}) {
        EXPECT_NE(result.errors.find("kolumbra: cannot write " + file(failed).string()),
                  std::string::npos)
            << result.errors;
    }
    // One line for each of the two failures and none for the outputs that went well.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 2) << result.errors;
    EXPECT_EQ(state(file("a.txt")).at("screen"), "graphics");
    EXPECT_NE(read(file("a.tsv")), "");
    EXPECT_FALSE(fs::exists(file("a.png")) || fs::exists(file("a.wav")));
}

// A script's shot: saves in the folder --shots names, and nowhere without it: a shared script
// cannot choose where the program writes.
TEST_F(ScriptedRun, AShotSavesOnlyInTheFolderTheCommandLineGives) {
    const fs::path shots = file("shots");
    fs::create_directories(shots);
    const std::string steps = script("wait:3 shot:title.png").string();
    // The run starts inside the test's folder, so a picture saved to the current folder by mistake
    // would turn up as title.png there, which is looked for below.
    const RunResult without = run("--headless --script " + steps, "cd " + dir_.string() + " &&");
    EXPECT_EQ(without.status, 0) << without.errors;
    // The whole text is compared, so this is the only message. The status stays 0: a script with
    // shots still plays to its end, and only the pictures are left out.
    EXPECT_EQ(without.errors,
              "kolumbra: the script's shot: pictures are not saved; give --shots FOLDER to save "
              "them there\n");
    EXPECT_TRUE(fs::is_empty(shots));
    EXPECT_FALSE(fs::exists(file("title.png")));

    const RunResult with = run("--headless --script " + steps + " --shots " + shots.string() +
                               " --screenshot " + file("end.png").string());
    EXPECT_EQ(with.status, 0) << with.errors;
    EXPECT_EQ(with.errors, "");
    // The shot is the script's last step, so the picture at the end of the run is the same one.
    EXPECT_EQ(read(shots / "title.png"), read(file("end.png"))) << "the picture at that point";
}

// A run ended by SIGINT or SIGTERM while it writes removes its temporary file and ends as the
// signal would have it; a temporary file that a process gone left is removed by the next run there,
// and only such a one.
TEST_F(ScriptedRun, LeavesNoTemporaryFileWhenEndedBySignalsAndRemovesThoseLeftBefore) {
    // Lists the names ending in .part, which the program's temporary files bear. A folder gives
    // its entries in no fixed order, so they are sorted to be compared with a list.
    const auto temporaryFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().extension() == ".part") {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // A longer sound each time the write was over before the temporary file was seen.
        bool ended = false;
        for (int seconds = 2000; seconds <= 32000 && !ended; seconds *= 2) {
            // The program is started without run(), which would return only after its end, while a
            // signal has to be sent to it as it works. --max-seconds is one more than the wait, so
            // the limit does not cut the run short.
            const std::string command = std::string(KOLUMBRA_BINARY) + " --headless --script " +
                                        script("wait:" + std::to_string(seconds)).string() +
                                        " --max-seconds " + std::to_string(seconds + 1) +
                                        " --wav " + file("long.wav").string();
            const pid_t run = ::fork();
            ASSERT_GE(run, 0);
            // The `exec` makes the shell turn into the program, so the number fork() gave is the
            // program's own: the signal goes to it directly, and the status waited for is its own.
            // Should the shell not start, _exit ends the child at once, without running on through
            // the test as a second copy of it.
            if (run == 0) {
                ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), nullptr);
                ::_exit(127);
            }
            // The signal should fall into the writing, and the temporary file is the sign that it
            // has begun. The test looks about every half millisecond, up to 20000 times, which is
            // some ten seconds.
            for (int look = 0; look < 20000 && temporaryFiles().empty(); ++look) {
                int status = 0;
                if (::waitpid(run, &status, WNOHANG) == run) {
                    break;  // over before its temporary file was seen
                }
                ::usleep(500);
            }
            ::kill(run, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(run, &status, 0), run);
            // A program that cleaned up and then returned some exit status would not count: it has
            // to die of the signal, so that whoever started it sees that it was interrupted. If
            // the run finished by itself just before the signal came, `ended` stays false.
            if (WIFSIGNALED(status)) {
                ended = true;
                EXPECT_EQ(WTERMSIG(status), signal);
            }
            // A run that did finish leaves its sound here. Removing a file that is not there is no
            // error, so the line serves both outcomes.
            fs::remove(file("long.wav"));
        }
        EXPECT_TRUE(ended) << "no run was still writing when the signal came";
        EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    }

    // Linux gives out no process number above this value, so the value plus one belongs to no
    // process, now or while the test runs.
    std::ifstream pidMax("/proc/sys/kernel/pid_max");
    long largestPid = 0;
    pidMax >> largestPid;
    ASSERT_GT(largestPid, 0);
    const std::string gone = ".kolumbra-" + std::to_string(largestPid + 1) + "-0.part";
    // It bears the number of the same absent process, but the test holds a lock on it below. So
    // the number alone does not decide: a locked file is in use and must stay.
    const std::string goneButLocked = ".kolumbra-" + std::to_string(largestPid + 1) + "-1.part";
    const std::string running = ".kolumbra-1-0.part";  // PID 1 is always there
    // There is no process number where one should be, so the file cannot be told to be left over,
    // and it must stay.
    const std::string other = ".kolumbra-x.part";
    for (const std::string& name : {gone, goneButLocked, running, other}) {
        std::ofstream(file(name)) << "part";
    }
    const int lock = ::open(file(goneButLocked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // Any run that writes an output into the folder will do. The short state file is enough to
    // make the program clear away what was left there.
    const RunResult result = run("--headless --script " + script("").string() + " --state " +
                                 file("state.txt").string());
    ::close(lock);
    EXPECT_EQ(result.status, 0) << result.errors;
    // Of the four files only `gone` is missing: its process does not exist and nobody has locked
    // it. The list is sorted because temporaryFiles() sorts its own.
    std::vector<std::string> kept{goneButLocked, running, other};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(temporaryFiles(), kept);
}

// Bytes from outside reach the terminal quoted, never as themselves: a script of binary bytes
// could otherwise clear the screen or recolour it from inside an error message.
TEST_F(ScriptedRun, MessagesQuoteBytesOutsidePrintableAscii) {
    // After a good first word comes one made of bytes above 127, an escape sequence that clears a
    // terminal, and a control byte. The expected message shows the printable "[2J" as it is and
    // every other byte as \x with two digits.
    std::ofstream(file("binary.script"), std::ios::binary) << "Left \xEF\xBF\xBD\x1B[2J\x01 Enter";
    // In single quotes the shell passes every byte but the quote on as it is.
    const std::pair<std::string, std::string> bad[] = {
        {"--headless --script " + file("binary.script").string(),
         R"(unknown key '\xEF\xBF\xBD\x1B[2J\x01')"},
        {"--headless --time '\x1B[2J' --script " + file("binary.script").string(), R"('\x1B[2J')"},
        {"--headless --script '" + file("\amissing\xFF").string() + "'", R"(\x07missing\xFF)"},
        {"'--\x9B'", R"('--\x9B')"},
    };
    for (const auto& [arguments, quoted] : bad) {
        const RunResult result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.errors.find(quoted), std::string::npos) << result.errors;
        // back() and end() - 1 below have no meaning for an empty string, so an empty message must
        // end the test here.
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors.back(), '\n');
        // The last character, the line's end, is left out of the range. The two limits work for
        // either kind of char: a byte above 127 is negative where char is signed and fails the
        // first, and fails the second where it is not.
        EXPECT_TRUE(std::all_of(result.errors.begin(), result.errors.end() - 1, [](char c) {
            return c >= ' ' && c < 127;
        })) << result.errors;
    }
}

// Without a display SDL would open a window nobody can see or close, and the game would wait
// for a key for ever.
TEST_F(ScriptedRun, WithoutADisplayTheWindowSaysSoInOneLineAndEnds) {
    // The first case names no display at all. The second names one that should not answer, and
    // also takes away the folder where a Wayland display could be found without its variable, so
    // the program has to try the named display and fail.
    const std::pair<std::string, std::string> noDisplay[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "neither DISPLAY nor"},
        {"env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY=:65000",
         "DISPLAY=:65000"},
    };
    for (const auto& [environment, cause] : noDisplay) {
        // `timeout` ends a program that opens a window after all and waits for a key. It then
        // returns 124, so the check of the status fails and the test does not hang.
        const RunResult result = run("", "timeout 20 " + environment);
        EXPECT_EQ(result.status, 1) << environment << ": " << result.errors;
        EXPECT_NE(result.errors.find(cause), std::string::npos) << result.errors;
        // The message must also show a way to go on, a run that needs no display.
        EXPECT_NE(result.errors.find("--headless"), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
}

}  // namespace
