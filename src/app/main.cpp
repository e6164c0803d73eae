// kolumbra: four in a row against the computer, in a window or as a scripted headless run.

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/input_translator.h"
#include "app/options.h"
#include "app/playing_guide.h"
#include "app/program.h"
#include "app/run_report.h"
#include "app/window_capture.h"
#include "app/window_icon.h"
#include "host/files/output_file.h"
#include "host/files/png_writer.h"
#include "host/files/temporary_files.h"
#include "host/files/wav_writer.h"
#include "host/headless/headless_host.h"
#include "host/script/paced_host.h"
#include "host/script/playback_host.h"
#include "host/script/script.h"
#include "host/script/script_link.h"
#include "host/script/script_recorder.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_config.h"
#include "host/sound/speaker_synth.h"
#include "host/system/os.h"
#include "host/system/printable.h"
#include "host/system/startup_signals.h"
#include "host/video/ffmpeg_encoder.h"
#include "host/video/filmed_host.h"
#include "host/video/video_format.h"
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

std::string readScriptText(const std::string& path) {
    try {
        return readScriptFile(path);
    } catch (const std::runtime_error& error) {
        throw BadInput(std::string("kolumbra: ") + error.what());
    }
}

Script readScript(const std::string& path) {
    const std::string text = readScriptText(path);
    try {
        return parseScript(text);
    } catch (const std::runtime_error& error) {
        throw BadInput("kolumbra: " + printablePath(path) + ": " + error.what());
    }
}

// The shots a script takes, each by its file name in the folder the command line chose.
std::vector<std::string> shotNames(const std::vector<ScriptToken>& tokens) {
    std::vector<std::string> names;
    for (const ScriptToken& token : tokens) {
        if (token.kind == ScriptToken::Kind::shot) {
            names.push_back(token.path);
        }
    }
    return names;
}

std::string shotPath(const Options& options, const std::string& name) {
    return options.shotsFolder + "/" + name;
}

[[noreturn]] void cannotUse(const std::string& what, const std::string& path,
                            const std::string& why) {
    throw BadInput("kolumbra: cannot write " + what + " " + printablePath(path) + ": " + why +
                   "; name a regular file in a folder you can write to");
}

// Every file the run writes, and the script it reads: refused before the run when an output
// cannot be written, or when two of them name one file (the window's settings among them).
// Temporary files that runs gone have left where this one writes are removed.
void refuseUnusableFiles(const Options& options, const std::vector<ScriptToken>& tokens,
                         const std::optional<std::filesystem::path>& windowSettings) {
    struct Named {
        std::string what;
        std::string path;
    };
    std::vector<Named> outputs{{"--screenshot", options.screenshotPath},
                               {"--state", options.statePath},
                               {"--tones", options.tonesPath},
                               {"--wav", options.wavPath},
                               {"--video", options.videoPath}};
    std::erase_if(outputs, [](const Named& output) { return output.path.empty(); });
    for (const auto& [what, path] : outputs) {
        if (const auto why = whyUnwritable(path)) {
            cannotUse(what, path, *why);
        }
    }
    std::vector<std::string> shots = shotNames(tokens);
    if (!shots.empty() && options.shotsFolder.empty()) {
        std::cerr << "kolumbra: the script's shot: pictures are not saved; give --shots FOLDER "
                     "to save them there\n";
    } else if (!shots.empty()) {
        std::sort(shots.begin(), shots.end());
        if (const auto twice = std::adjacent_find(shots.begin(), shots.end());
            twice != shots.end()) {
            throw BadInput("kolumbra: the script's shot:" + printable(*twice) +
                           " comes twice, and a shot never replaces a file; give each its own "
                           "name");
        }
        for (const std::string& name : shots) {
            const std::string path = shotPath(options, name);
            if (const auto why = whyUnwritable(path, OverExisting::refuse)) {
                throw BadInput("kolumbra: cannot save the script's shot:" + printable(name) +
                               " as " + printablePath(path) + ": " + *why +
                               "; give --shots a folder you can write to, without that file");
            }
            outputs.push_back({"the script's shot:", path});
        }
    }
    outputs.push_back({"--record", options.recordPath});
    outputs.push_back({"--script", options.scriptPath});
    if (windowSettings) {
        outputs.push_back({"the window settings", windowSettings->string()});
    }
    std::erase_if(outputs, [](const Named& output) { return output.path.empty(); });
    for (std::size_t one = 0; one < outputs.size(); ++one) {
        for (std::size_t other = one + 1; other < outputs.size(); ++other) {
            if (sameFile(outputs[one].path, outputs[other].path)) {
                throw BadInput("kolumbra: " + outputs[one].what + " " +
                               printablePath(outputs[one].path) + " and " + outputs[other].what +
                               " " + printablePath(outputs[other].path) +
                               " name the same file; give each its own");
            }
        }
    }
    if (!options.videoPath.empty() && !videoKindOf(options.videoPath)) {
        throw BadInput("kolumbra: --video " + printable(options.videoPath) +
                       ": name a file ending in " + std::string(videoSuffixes) +
                       ", which says what kind of video to write");
    }
    if (!options.videoPath.empty() && !findFfmpeg()) {
        throw BadInput(std::string("kolumbra: ") + ffmpegMissing);
    }
    if (!options.wavPath.empty() && options.maxSeconds > longestWav_s) {
        throw BadInput("kolumbra: --wav holds at most " + secondsText(longestWav_s) +
                       " seconds of sound; give --max-seconds " + secondsText(longestWav_s) +
                       " or less");
    }
    // Each folder once, however many of the outputs (a script's shots) it holds.
    std::set<std::string> folders;
    for (const auto& [what, path] : outputs) {
        if (what != "--script") {
            folders.insert(folderOf(path));
        }
    }
    for (const std::string& folder : folders) {
        removeStaleTemporaryFiles(folder);
    }
}

// The outputs written at the end of a run, each whether or not one before it failed: every
// failure is said in its line, and the run ends with status 1.
class OutputWrites {
  public:
    void write(const std::function<void()>& step) {
        try {
            step();
        } catch (const std::runtime_error& error) {
            std::cerr << error.what() << '\n';
            failed_ = true;
        }
    }
    int status() const { return failed_ ? 1 : 0; }

  private:
    bool failed_ = false;
};

// The picture and the state at the end of a run, as the command line asks.
void writeEndOfRun(const Options& options, Machine& machine, OutputWrites& writes) {
    if (!options.screenshotPath.empty()) {
        writes.write([&] {
            Frame frame;
            machine.renderPicture(frame);
            writePng(options.screenshotPath, frame);
        });
    }
    if (!options.statePath.empty()) {
        writes.write([&] { writeFileReplacing(options.statePath, describeState(machine)); });
    }
}

// A script's shot: the picture at that point (the page with blinking text in its on phase), in
// the folder the command line chose, never over a file.
void takeShots(const Options& options, Machine& machine, OutputWrites& writes, auto& host) {
    if (options.shotsFolder.empty()) {
        return;
    }
    host.setShooter([&options, &machine, &writes](const std::string& name) {
        writes.write([&] {
            Frame frame;
            machine.renderPicture(frame);
            const std::string path = shotPath(options, name);
            if (!writePng(path, frame, OverExisting::refuse)) {
                throw std::runtime_error("kolumbra: shot:" + printable(name) +
                                         " not saved: " + printablePath(path) +
                                         " has come meanwhile, and a shot never replaces a file");
            }
        });
    });
}

// When a run that ended at end_s has sounded its last tone.
double soundEnd_s(const std::deque<ToneSegment>& tones, double end_s) {
    for (const ToneSegment& tone : tones) {
        end_s = std::max(end_s, tone.start_s + tone.duration_s);
    }
    return end_s;
}

// The speaker's sound until end_s, or until its last tone ends, as a WAV file.
void writeSpeaker(const std::string& path, const std::deque<ToneSegment>& tones, double end_s) {
    end_s = soundEnd_s(tones, end_s);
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

// A run's video, written beside its name as ffmpeg encodes it, which takes the name once complete.
class VideoRun {
  public:
    VideoRun(const Options& options, Host& run)
        : path_(options.videoPath),
          file_(attempt([&] { return ReplacingFile(options.videoPath); })),
          video_(attempt([&] {
              return FfmpegVideo(findFfmpeg().value_or("ffmpeg"), *videoKindOf(options.videoPath),
                                 options.videoWidth_px, options.videoHeight_px,
                                 folderOf(file_.partPath()));
          })),
          filmed_(run, video_, options.videoWidth_px, options.videoHeight_px, options.videoFrom_s) {
    }

    FilmedHost& host() { return filmed_; }
    void finish(double end_s) {
        attempt([&] {
            filmed_.finish(end_s);
            video_.finish(file_.partPath());
            file_.commit();
            return 0;
        });
    }

  private:
    template <typename Step>
    auto attempt(const Step& step) -> decltype(step()) {
        try {
            return step();
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            throw std::runtime_error(what.starts_with("kolumbra: ")
                                         ? what
                                         : "kolumbra: cannot write --video " + printable(path_) +
                                               ": " + what);
        }
    }

    std::string path_;
    ReplacingFile file_;
    FfmpegVideo video_;
    FilmedHost filmed_;
};

int runHeadless(const Options& options) {
    Script script = readScript(options.scriptPath);
    refuseUnusableFiles(options, script.tokens, std::nullopt);
    const double startOfDay_s = options.startOfDay_s.value_or(script.startOfDay_s.value_or(noon_s));
    if (options.tokens) {
        std::cout << scriptText(script);
    }
    if (options.link) {
        std::cout << "index.html" << scriptLinkFragment(script.tokens, startOfDay_s) << '\n';
    }
    HeadlessHost host(std::move(script.tokens), options.maxSeconds);
    std::optional<VideoRun> video;
    if (!options.videoPath.empty()) {
        video.emplace(options, host);
    }
    InputTranslator scriptInputs(video ? static_cast<Host&>(video->host()) : host, host.inputs());
    Machine machine(scriptInputs, startOfDay_s, 1.0 / 60);
    machine.showColours(options.shownColours);
    OutputWrites writes;
    takeShots(options, machine, writes, host);
    if (video) {
        video->host().film(machine);
    }
    playUntilEnd(machine);
    if (video) {
        writes.write([&] { video->finish(soundEnd_s(host.tones(), host.now())); });
    }

    writeEndOfRun(options, machine, writes);
    if (!options.tonesPath.empty()) {
        writes.write([&] { writeFileReplacing(options.tonesPath, describeTones(host.tones())); });
    }
    if (!options.wavPath.empty()) {
        writes.write([&] { writeSpeaker(options.wavPath, host.tones(), host.now()); });
    }
    return writes.status();
}

int runWindow(const Options& options) {
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        script = readScript(options.scriptPath);
    }
    // The window opens as it was left, unless the command line says otherwise.
    const std::optional<std::filesystem::path> keptShape = windowConfigPath();
    refuseUnusableFiles(options, script ? script->tokens : std::vector<ScriptToken>{}, keptShape);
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
    const KeptWindow kept = keptShape ? loadWindowConfig(*keptShape, std::cerr) : KeptWindow{};
    SdlHost window(withKeptShape(options.window, kept.shape));
    const WindowShape opened = window.shape();
    window.showIcon(windowIcon());
    // Below the paced host, so that the keys the mouse and the pad type are recorded as keys.
    InputTranslator windowInputs(window, window.inputs());
    PacedHost paced(windowInputs);
    if (recorder) {
        recording([&] { recorder->begin(); });
        paced.record(*recorder);
    }
    // Alt+F12 captures a stretch of a session played live, rendered from its keys.
    SessionScript sessionScript(startOfDay_s);
    WindowCapture capture(paced, sessionScript,
                          [&window](const std::string& note) { window.setTitleNote(note); });
    if (script) {
        window.onCaptureKey([] {
            std::cerr << "kolumbra: no capture while a script plays back; render one with "
                         "kolumbra --headless --script FILE --video OUT.mp4\n";
        });
    } else {
        paced.record(sessionScript);
        window.onCaptureKey([&capture] { capture.toggle(); });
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
    std::optional<InputTranslator> scriptInputs;
    if (playback) {
        scriptInputs.emplace(*playback, playback->inputs());
    }
    Host& host = scriptInputs ? static_cast<Host&>(*scriptInputs) : paced;
    Machine machine(host, startOfDay_s, window.refreshInterval_s());
    machine.showColours(options.shownColours);
    OutputWrites writes;
    if (playback) {
        takeShots(options, machine, writes, *playback);
    }
    if (playUntilEnd(machine) && recorder) {
        recorder->programEnded();
    }
    if (keptShape && !kept.leaveAlone) {
        const WindowShape keep = shapeToKeep(kept.shape, opened, window.shape());
        if (keep != kept.shape.value_or(WindowShape{})) {
            saveWindowConfig(*keptShape, keep, std::cerr);
        }
    }
    writeEndOfRun(options, machine, writes);
    if (window.displayGone()) {
        // Nothing of the window can be closed any more: the process ends without it.
        std::cerr << "kolumbra: the display went away\n";
        std::_Exit(1);
    }
    return writes.status();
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
        // A scripted run ends by a signal as commands do, leaving no temporary file behind.
        startup_signals::endBySignals(removeTemporaryFiles);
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
