// kolumbra: four in a row against the computer, in a window or as a scripted headless run.

#include <deque>
#include <fstream>
#include <iostream>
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
#include "host/png_writer.h"
#include "host/printable.h"
#include "host/script.h"
#include "host/sdl/sdl_host.h"
#include "host/speaker_synth.h"
#include "host/wav_writer.h"
#include "platform/machine.h"

namespace kolumbra {

namespace {

constexpr int wavSampleRate_hz = 44100;
constexpr double noon_s = 12 * 3600.0;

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
    Script script;
    try {
        script = parseScript(text.str());
    } catch (const std::runtime_error& error) {
        std::cerr << "kolumbra: " << printable(options.scriptPath) << ": " << error.what() << '\n';
        return 2;
    }
    const double startOfDay_s = options.startOfDay_s.value_or(script.startOfDay_s.value_or(noon_s));
    HeadlessHost host(std::move(script.tokens), options.maxSeconds);
    Machine machine(host, startOfDay_s, 1.0 / 60);
    host.setSnapshot([&machine](Frame& frame) { machine.ega().render(frame, true); });
    playUntilEnd(machine);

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
    SdlHost window;
    PacedHost host(window);
    Machine machine(host, localTimeOfDay(), window.refreshInterval_s());
    playUntilEnd(machine);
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
