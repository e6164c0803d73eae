// kolumbra: four in a row against the computer, in a window or as a scripted headless run.

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "app/run_report.h"
#include "host/headless/headless_host.h"
#include "host/paced_host.h"
#include "host/playback_host.h"
#include "host/png_writer.h"
#include "host/printable.h"
#include "host/script.h"
#include "host/script_recorder.h"
#include "host/sdl/sdl_host.h"
#include "host/speaker_synth.h"
#include "host/startup_signals.h"
#include "host/wav_writer.h"
#include "platform/machine.h"

namespace kolumbra {

namespace {

constexpr int wavSampleRate_hz = 44100;
constexpr double noon_s = 12 * 3600.0;

// A problem with what the command line names (a script, a file to record to): status 2.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Script readScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // A folder opens as a file but reads as nothing.
    if (!file || std::filesystem::is_directory(path)) {
        throw BadInput("kolumbra: cannot read the script " + printable(path) +
                       "; give a readable file to --script");
    }
    try {
        return parseScript(text.str());
    } catch (const std::runtime_error& error) {
        throw BadInput("kolumbra: " + printable(path) + ": " + error.what());
    }
}

// Why a file cannot be written there, or nothing: said before a run rather than after it.
std::optional<std::string> unwritable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        return "it is a folder";
    }
    const fs::path parent = fs::path(path).parent_path();
    const fs::path folder = parent.empty() ? fs::path(".") : parent;
    if (!fs::is_directory(folder, error)) {
        return "there is no folder " + printable(folder.string());
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return "the folder " + printable(folder.string()) + " is not writable";
    }
    return std::nullopt;
}

// Refuses outputs that the options and a script's shot: tokens name but cannot be written.
void refuseUnwritableOutputs(const Options& options, const std::vector<ScriptToken>& tokens) {
    std::vector<std::pair<std::string, std::string>> outputs{
        {"--screenshot", options.screenshotPath},
        {"--state", options.statePath},
        {"--tones", options.tonesPath},
        {"--wav", options.wavPath}};
    for (const ScriptToken& token : tokens) {
        if (token.kind == ScriptToken::Kind::shot) {
            outputs.emplace_back("the script's shot:", token.path);
        }
    }
    for (const auto& [what, path] : outputs) {
        if (const auto why = path.empty() ? std::nullopt : unwritable(path)) {
            throw BadInput("kolumbra: cannot write " + what + " " + printable(path) + ": " + *why +
                           "; give a file in a writable folder");
        }
    }
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("kolumbra: cannot write " + printable(path));
    }
}

// The picture and the state at the end of a run, as the command line asks.
void writeEndOfRun(const Options& options, Machine& machine) {
    if (!options.screenshotPath.empty()) {
        Frame frame;
        machine.ega().render(frame, true);
        writePng(options.screenshotPath, frame);
    }
    if (!options.statePath.empty()) {
        writeText(options.statePath, describeState(machine));
    }
}

std::vector<std::int16_t> renderSpeaker(const std::deque<ToneSegment>& tones, double end_s) {
    for (const ToneSegment& tone : tones) {
        end_s = std::max(end_s, tone.start_s + tone.duration_s);
    }
    SpeakerSynth synth(wavSampleRate_hz);
    for (const ToneSegment& tone : tones) {
        synth.add(tone);
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(end_s * wavSampleRate_hz));
    synth.render(0, samples);
    return samples;
}

void drawSnapshots(Machine& machine, auto& host) {
    host.setSnapshot([&machine](Frame& frame) { machine.ega().render(frame, true); });
}

int runHeadless(const Options& options) {
    Script script = readScript(options.scriptPath);
    refuseUnwritableOutputs(options, script.tokens);
    const double startOfDay_s = options.startOfDay_s.value_or(script.startOfDay_s.value_or(noon_s));
    HeadlessHost host(std::move(script.tokens), options.maxSeconds);
    Machine machine(host, startOfDay_s, 1.0 / 60);
    drawSnapshots(machine, host);
    playUntilEnd(machine);

    writeEndOfRun(options, machine);
    if (!options.tonesPath.empty()) {
        writeText(options.tonesPath, describeTones(host.tones()));
    }
    if (!options.wavPath.empty()) {
        writeWav(options.wavPath, renderSpeaker(host.tones(), host.now()), wavSampleRate_hz);
    }
    return 0;
}

std::optional<SdlHost> openWindow(const Options& options, std::optional<ScriptRecorder>& recorder) {
    try {
        return std::optional<SdlHost>(std::in_place, options.window);
    } catch (const std::runtime_error&) {
        if (recorder) {
            recorder->discard();
        }
        throw;
    }
}

int runWindow(const Options& options) {
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        script = readScript(options.scriptPath);
    }
    refuseUnwritableOutputs(options, script ? script->tokens : std::vector<ScriptToken>{});
    const double startOfDay_s = options.startOfDay_s.value_or(
        script && script->startOfDay_s ? *script->startOfDay_s : localTimeOfDay());
    // The file is made before the window opens, so that a bad name shows no window.
    std::optional<ScriptRecorder> recorder;
    if (!options.recordPath.empty()) {
        try {
            recorder.emplace(options.recordPath, options.force, startOfDay_s);
        } catch (const std::runtime_error& error) {
            throw BadInput(error.what());
        }
    }
    std::optional<SdlHost> window = openWindow(options, recorder);
    PacedHost paced(*window);
    if (recorder) {
        paced.record(*recorder);
    }
    std::optional<PlaybackHost> playback;
    if (script) {
        playback.emplace(std::move(script->tokens), paced, [] {
            std::cerr << "kolumbra: the script has been played; the keyboard is yours\n";
        });
    }
    Host& host = playback ? static_cast<Host&>(*playback) : paced;
    Machine machine(host, startOfDay_s, window->refreshInterval_s());
    if (playback) {
        drawSnapshots(machine, *playback);
    }
    if (playUntilEnd(machine) && recorder) {
        recorder->programEnded();
    }
    writeEndOfRun(options, machine);
    if (window->displayGone()) {
        // Nothing of the window can be closed any more: the process ends without it.
        std::cerr << "kolumbra: the display went away\n";
        std::_Exit(1);
    }
    return 0;
}

}  // namespace

}  // namespace kolumbra

// Before anything else of the program, even before main: a signal at any moment ends the window
// as it does once the window is open.
__attribute__((constructor)) static void noteStartupSignals() {
    kolumbra::startup_signals::note();
}

int main(int argc, char** argv) {
    using namespace kolumbra;
    Options options;
    try {
        const std::span<char*> words(argv, static_cast<std::size_t>(argc));
        options = parseOptions(std::vector<std::string>(words.begin() + 1, words.end()));
    } catch (const std::invalid_argument& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }
    if (options.version) {
        std::cout << "kolumbra " KOLUMBRA_VERSION "\n";
        return 0;
    }
    if (options.headless) {
        startup_signals::restoreDefaults();  // a scripted run ends by a signal as commands do
    }
    try {
        return options.headless ? runHeadless(options) : runWindow(options);
    } catch (const BadInput& error) {
        std::cerr << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
