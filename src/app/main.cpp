// kolumbra: four in a row against the computer, in a window or as a scripted headless run.

#include <chrono>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_report.h"
#include "core/game_flow.h"
#include "host/headless/headless_host.h"
#include "host/png_writer.h"
#include "host/printable.h"
#include "host/sdl/sdl_host.h"
#include "host/speaker_synth.h"
#include "host/wav_writer.h"
#include "platform/failure.h"
#include "platform/machine.h"

namespace kolumbra {

namespace {

constexpr int wavSampleRate_hz = 44100;

// Runs the game until it ends, its window closes or its script is used up.
void play(Machine& machine) {
    const MachineInstallation installation(machine);
    try {
        runProgram();
    } catch (const ProgramEnding&) {
    } catch (const ControlSignal&) {
        throw std::logic_error("kolumbra: internal error: a control signal escaped the game");
    }
}

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds))
            .count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("kolumbra: cannot write " + printable(path));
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

int runHeadless(const Options& options) {
    std::ifstream file(options.scriptPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) {
        std::cerr << "kolumbra: cannot read the script " << printable(options.scriptPath)
                  << "; give a readable file to --script\n";
        return 2;
    }
    std::vector<ScriptToken> script;
    try {
        script = parseScript(text.str());
    } catch (const std::runtime_error& error) {
        std::cerr << "kolumbra: " << printable(options.scriptPath) << ": " << error.what() << '\n';
        return 2;
    }
    HeadlessHost host(std::move(script), options.maxSeconds);
    Machine machine(host, options.startOfDay_s, 1.0 / 60);
    host.setSnapshot([&machine](Frame& frame) { machine.ega().render(frame, true); });
    play(machine);

    if (!options.screenshotPath.empty()) {
        Frame frame;
        machine.ega().render(frame, true);
        writePng(options.screenshotPath, frame);
    }
    if (!options.statePath.empty()) {
        writeText(options.statePath, describeState(machine));
    }
    if (!options.tonesPath.empty()) {
        writeText(options.tonesPath, describeTones(host.tones()));
    }
    if (!options.wavPath.empty()) {
        writeWav(options.wavPath, renderSpeaker(host.tones(), host.now()), wavSampleRate_hz);
    }
    return 0;
}

int runWindow() {
    SdlHost host;
    Machine machine(host, localTimeOfDay(), host.refreshInterval_s());
    play(machine);
    return 0;
}

}  // namespace

}  // namespace kolumbra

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
    try {
        return options.headless ? runHeadless(options) : runWindow();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
