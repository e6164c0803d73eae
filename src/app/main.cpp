// kolumbra: four in a row against the computer, in a window or as a scripted headless run.

#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/input_adapter.h"
#include "app/options.h"
#include "app/playing_guide.h"
#include "app/program.h"
#include "app/run_report.h"
#include "app/window_icon.h"
#include "host/headless/headless_host.h"
#include "host/os.h"
#include "host/output_file.h"
#include "host/paced_host.h"
#include "host/playback_host.h"
#include "host/png_writer.h"
#include "host/printable.h"
#include "host/script.h"
#include "host/script_recorder.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_config.h"
#include "host/speaker_synth.h"
#include "host/startup_signals.h"
#include "host/wav_writer.h"
#include "platform/machine.h"

namespace kolumbra {

namespace {

constexpr int wavSampleRate_hz = 44100;
constexpr double noon_s = 12 * 3600.0;
// Within what a WAV file holds at that rate, with room for the tone that sounds at the end.
constexpr double longestWav_s = 48000;
static_assert((longestWav_s + 600) * wavSampleRate_hz < wavMostSamples);

// A problem with what the command line names (a script, a file to record to): status 2.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Script readScript(const std::string& path) {
    std::string text;
    try {
        text = readScriptFile(path);
    } catch (const std::runtime_error& error) {
        throw BadInput(std::string("kolumbra: ") + error.what());
    }
    try {
        return parseScript(text);
    } catch (const std::runtime_error& error) {
        throw BadInput("kolumbra: " + printable(path) + ": " + error.what());
    }
}

// Every file the run writes, and the script it reads: refused before the run when an output
// cannot be written, or when two of them name one file.
void refuseUnusableFiles(const Options& options, const std::vector<ScriptToken>& tokens) {
    struct Named {
        std::string what;
        std::string path;
    };
    std::vector<Named> outputs{{"--screenshot", options.screenshotPath},
                               {"--state", options.statePath},
                               {"--tones", options.tonesPath},
                               {"--wav", options.wavPath}};
    for (const ScriptToken& token : tokens) {
        if (token.kind == ScriptToken::Kind::shot) {
            outputs.push_back({"the script's shot:", token.path});
        }
    }
    std::erase_if(outputs, [](const Named& output) { return output.path.empty(); });
    for (const auto& [what, path] : outputs) {
        if (const auto why = whyUnwritable(path)) {
            throw BadInput("kolumbra: cannot write " + what + " " + printable(path) + ": " + *why +
                           "; name a regular file in a folder you can write to");
        }
    }
    outputs.push_back({"--record", options.recordPath});
    outputs.push_back({"--script", options.scriptPath});
    std::erase_if(outputs, [](const Named& output) { return output.path.empty(); });
    for (std::size_t one = 0; one < outputs.size(); ++one) {
        for (std::size_t other = one + 1; other < outputs.size(); ++other) {
            if (sameFile(outputs[one].path, outputs[other].path)) {
                throw BadInput("kolumbra: " + outputs[one].what + " " +
                               printable(outputs[one].path) + " and " + outputs[other].what + " " +
                               printable(outputs[other].path) +
                               " name the same file; give each its own");
            }
        }
    }
    if (!options.wavPath.empty() && options.maxSeconds > longestWav_s) {
        throw BadInput("kolumbra: --wav holds at most " + secondsText(longestWav_s) +
                       " seconds of sound; give --max-seconds " + secondsText(longestWav_s) +
                       " or less");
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
        writeFileReplacing(options.statePath, describeState(machine));
    }
}

// The speaker's sound until end_s, or until its last tone ends, as a WAV file.
void writeSpeaker(const std::string& path, const std::deque<ToneSegment>& tones, double end_s) {
    for (const ToneSegment& tone : tones) {
        end_s = std::max(end_s, tone.start_s + tone.duration_s);
    }
    SpeakerSynth synth(wavSampleRate_hz);
    for (const ToneSegment& tone : tones) {
        synth.add(tone);
    }
    std::uint64_t rendered = 0;
    writeWav(path, static_cast<std::uint64_t>(end_s * wavSampleRate_hz), wavSampleRate_hz,
             [&](std::span<std::int16_t> block) {
                 synth.render(static_cast<double>(rendered) / wavSampleRate_hz, block);
                 rendered += block.size();
             });
}

void drawSnapshots(Machine& machine, auto& host) {
    host.setSnapshot([&machine](Frame& frame) { machine.ega().render(frame, true); });
}

int runHeadless(const Options& options) {
    Script script = readScript(options.scriptPath);
    refuseUnusableFiles(options, script.tokens);
    const double startOfDay_s = options.startOfDay_s.value_or(script.startOfDay_s.value_or(noon_s));
    HeadlessHost host(std::move(script.tokens), options.maxSeconds);
    InputAdapter adapter(host, host.inputs());
    Machine machine(adapter, startOfDay_s, 1.0 / 60);
    drawSnapshots(machine, host);
    playUntilEnd(machine);

    writeEndOfRun(options, machine);
    if (!options.tonesPath.empty()) {
        writeFileReplacing(options.tonesPath, describeTones(host.tones()));
    }
    if (!options.wavPath.empty()) {
        writeSpeaker(options.wavPath, host.tones(), host.now());
    }
    return 0;
}

int runWindow(const Options& options) {
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        script = readScript(options.scriptPath);
    }
    refuseUnusableFiles(options, script ? script->tokens : std::vector<ScriptToken>{});
    const double startOfDay_s = options.startOfDay_s.value_or(
        script && script->startOfDay_s ? *script->startOfDay_s : localTimeOfDay());
    // The recording is made before the window opens, so that a bad name shows no window, and
    // takes its name once the window is open, so that a file it replaces stays until then.
    std::optional<ScriptRecorder> recorder;
    const auto recording = [&](const auto& step) {
        try {
            step();
        } catch (const std::runtime_error& error) {
            throw BadInput(error.what());
        }
    };
    if (!options.recordPath.empty()) {
        recording([&] { recorder.emplace(options.recordPath, options.force, startOfDay_s); });
    }
    // The window opens as it was left, unless the command line says otherwise.
    const std::optional<std::filesystem::path> keptShape = windowConfigPath();
    SdlHost window(withKeptShape(
        options.window, keptShape ? loadWindowConfig(*keptShape, std::cerr) : std::nullopt));
    window.showIcon(windowIcon());
    // Below the paced host, so that the keys the mouse and the pad type are recorded as keys.
    InputAdapter windowInputs(window, window.inputs());
    PacedHost paced(windowInputs);
    if (recorder) {
        recording([&] { recorder->begin(); });
        paced.record(*recorder);
    }
    std::optional<PlaybackHost> playback;
    if (script) {
        window.setTitleNote(
            "playing back " +
            printable(std::filesystem::path(options.scriptPath).filename().string()));
        playback.emplace(std::move(script->tokens), paced, [&window] {
            window.setTitleNote("");
            std::cerr << "kolumbra: the script has been played; the keyboard is yours\n";
        });
    }
    std::optional<InputAdapter> scriptInputs;
    if (playback) {
        scriptInputs.emplace(*playback, playback->inputs());
    }
    Host& host = scriptInputs ? static_cast<Host&>(*scriptInputs) : paced;
    Machine machine(host, startOfDay_s, window.refreshInterval_s());
    if (playback) {
        drawSnapshots(machine, *playback);
    }
    if (playUntilEnd(machine) && recorder) {
        recorder->programEnded();
    }
    if (keptShape) {
        saveWindowConfig(*keptShape, window.shape(), std::cerr);
    }
    writeEndOfRun(options, machine);
    if (window.displayGone()) {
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
    os::prepareProgram();
    Options options;
    try {
        const std::span<char*> words(argv, static_cast<std::size_t>(argc));
        options = parseOptions(std::vector<std::string>(words.begin() + 1, words.end()));
    } catch (const std::invalid_argument& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    if (options.help) {
        std::cout << usage() << playingGuide;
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
