/*
 * Joins the game's clock, waits, input, picture and sound to the browser page. Events come in
 * through the keydown callback and the exported functions at the end, which queue what they yield
 * and then wake the page's sleep, so that waitUntil finds it when it looks again. Going out,
 * present converts and passes on the changed pixels, and sound renders each tone at the audio
 * context's rate. The host's own times are seconds since its construction, while pointer and
 * gamepad events carry milliseconds that are passed on unconverted.
 */
#include "host/web/web_host.h"

#include <emscripten/em_macros.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "host/input/page_keys.h"
#include "host/sound/speaker_synth.h"
#include "host/system/printable.h"
#include "host/web/page.h"

namespace kolumbra {

namespace {

// Longer sleeps are taken in parts: browsers fire a timer of more than 2^31 ms at once.
constexpr double longestSleep_s = 3600;

// 0x00RRGGBB as the canvas's bytes R, G, B, A in a little-endian word.
std::uint32_t canvasPixel(std::uint32_t rgb) {
    // Swaps red and blue and makes the pixel opaque: 0x00112233 becomes 0xFF332211, in memory the
    // bytes 11 22 33 FF.
    return 0xFF000000U | ((rgb & 0xFFU) << 16U) | (rgb & 0xFF00U) | ((rgb >> 16U) & 0xFFU);
}

}  // namespace

// The window and the page keep this pointer from here on, so the host must stay at its address
// until the destructor takes it back.
WebHost::WebHost() : epoch_ms_(emscripten_get_now()), canvasPixels_(Frame::width * Frame::height) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                    &WebHost::onKeyDown);
    kolumbra_page_listen_for_inputs(this);
}

// Withdraws the pointer from all three sources of events, so that none calls into a destroyed
// host.
WebHost::~WebHost() {
    kolumbra_page_listen_for_palette(nullptr);
    kolumbra_page_listen_for_inputs(nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

double WebHost::now() {
    return (emscripten_get_now() - epoch_ms_) / 1000;
}

void WebHost::waitUntil(double time_s, Wake wake) {
    const bool wakeOnKey = wake == Wake::onInput;
    for (;;) {
        // Looked at before the time, so input already queued ends the wait at once, even without a
        // sleep. The queues are not emptied here: until their readers take the entries, each
        // further wait for input returns immediately. The colours flag has no other reader and is
        // cleared, so one change ends one wait.
        if (wakeOnKey && (!keys_.empty() || !inputs_.empty() || coloursChanged_)) {
            coloursChanged_ = false;
            return;
        }
        const double left_s = time_s - now();
        if (left_s <= 0) {
            return;
        }
        // May return early or after only a part of the time, hence the loop: 9000 s are slept as
        // 3600, 3600 and 1800.
        kolumbra_page_sleep(std::min(left_s, longestSleep_s) * 1000, wakeOnKey);
    }
}

std::optional<KeyEvent> WebHost::nextKey() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

void WebHost::present(const Frame& frame) {
    const PixelRect& area = frame.changed;
    if (area.empty()) {
        return;
    }
    // Only the changed rectangle is converted; the rest of canvasPixels_ still holds earlier
    // frames, so a change left out of frame.changed would not reach the canvas.
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto first = static_cast<std::ptrdiff_t>(y) * Frame::width + area.x;
        std::transform(frame.rgb.begin() + first, frame.rgb.begin() + first + area.width,
                       canvasPixels_.begin() + first, canvasPixel);
    }
    kolumbra_page_show_picture(canvasPixels_.data(), Frame::width, Frame::height, area.x, area.y,
                               area.width, area.height);
}

void WebHost::sound(const ToneSegment& segment) {
    const int sampleRate_hz = kolumbra_page_audio_sample_rate();
    if (sampleRate_hz == 0) {
        return;  // no audio context (yet)
    }
    const double now_s = now();
    // A segment replaces whatever was scheduled from its start on.
    kolumbra_page_cut_sound(segment.start_s);
    // A silent segment has done its work with the cut above: it ends the earlier tone and plays
    // nothing.
    if (segment.frequency_hz <= 0 || segment.duration_s <= 0) {
        return;
    }
    // The tone on its own, with the soft edges that reach a sample to either side; where tones
    // meet, the browser adds their edges as the window's synthesizer does.
    const double samplePeriod_s = 1.0 / sampleRate_hz;
    SpeakerSynth synth(sampleRate_hz);
    synth.add(segment);
    // One sample more at each end for the soft edges: 0.25 s at 48000 Hz are 12000 samples, so
    // 12002. Rendering and playing therefore both start one sample period before the segment.
    toneSamples_.resize(static_cast<std::size_t>(std::ceil(segment.duration_s * sampleRate_hz)) +
                        2);
    synth.render(segment.start_s - samplePeriod_s, toneSamples_);
    kolumbra_page_play_sound(now_s, segment.start_s - samplePeriod_s, toneSamples_.data(),
                             static_cast<int>(toneSamples_.size()));
}

int WebHost::onKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    // A key is the gesture that lets the page make sound.
    kolumbra_page_start_audio();
    const PageKeyDown press = translateDomKey(
        event->key,
        {.alt = event->altKey != 0, .ctrl = event->ctrlKey != 0, .meta = event->metaKey != 0});
    if (press.key) {
        host.keys_.push_back(*press.key);
        kolumbra_page_wake_for_key();
    }
    // Held keys repeat their event; without this test the page would flip in and out of full
    // screen.
    if (press.command == PageCommand::toggleFullScreen && event->repeat == 0) {
        kolumbra_page_toggle_full_screen();
    }
    // EM_TRUE suppresses the browser's own action for the key.
    return press.keptFromBrowser() ? EM_TRUE : EM_FALSE;
}

// The function is stored before takePalette runs, since that call hands it the current colours
// straight away.
void WebHost::showColoursThrough(std::function<void(const ShownColours&)> show) {
    showColours_ = std::move(show);
    kolumbra_page_listen_for_palette(this);
    takePalette();
}

void WebHost::takePalette() {
    // The page allocates the name with malloc, so it is released with free, on every way out.
    const std::unique_ptr<char, decltype(&std::free)> name(kolumbra_page_palette(), &std::free);
    const HostPalette* palette = hostPaletteNamed(name.get());
    if (palette == nullptr) {
        kolumbra_page_show_message(("No colours named '" + printable(name.get()) +
                                    "': the game shows the EGA's; choose " + hostPaletteNames() +
                                    ".")
                                       .c_str());
        palette = &hostPalettes().front();
    }
    if (showColours_) {
        showColours_(palette->colours);
    }
    // Set before the wake, as waitUntil checks the flag once its sleep ends; the other way round
    // it could go back to sleep.
    coloursChanged_ = true;
    kolumbra_page_wake_for_key();
}

double WebHost::takePointer(const PagePointer& event) {
    // A press or a tap is the gesture that lets the page make sound.
    if (event.phase == PointerPhase::down || event.phase == PointerPhase::up) {
        kolumbra_page_start_audio();
    }
    if (const auto input = gestures_.take(event)) {
        push(*input);
    }
    return gestures_.heldAfter_ms(event);
}

// One sample can yield several buttons or none, and each is queued as an input of its own.
void WebHost::takePad(const PadSample& sample) {
    for (const PadButton button : pad_.take(sample)) {
        push(button);
    }
}

void WebHost::push(const InputEvent& input) {
    inputs_.push(input);
    kolumbra_page_wake_for_key();
}

}  // namespace kolumbra

// The page's calls with its inputs, for the host it was given by kolumbra_page_listen_for_inputs.
extern "C" {

// The C linkage and EMSCRIPTEN_KEEPALIVE keep this name callable from JavaScript. The page's phase
// numbers must equal PointerPhase's values, as the cast does not check them.
EMSCRIPTEN_KEEPALIVE double kolumbra_web_pointer(kolumbra::WebHost* host, int phase, int touch,
                                                 int button, int x, int y, double time_ms) {
    return host->takePointer({.phase = static_cast<kolumbra::PointerPhase>(phase),
                              .touch = touch != 0,
                              .button = button,
                              .x = x,
                              .y = y,
                              .time_ms = time_ms});
}

EMSCRIPTEN_KEEPALIVE void kolumbra_web_palette_changed(kolumbra::WebHost* host) {
    host->takePalette();
}

EMSCRIPTEN_KEEPALIVE void kolumbra_web_pad(kolumbra::WebHost* host, unsigned pressed, double stickX,
                                           double stickY, double time_ms) {
    host->takePad({.pressed = pressed, .stickX = stickX, .stickY = stickY, .time_ms = time_ms});
}
}
