#include "platform/machine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/failure.h"
#include "platform/key_codes.h"

namespace kolumbra {

namespace {

Machine* installed = nullptr;

// A drawing that costs less than this is added to the next one before the program sleeps.
constexpr double shortestSleep_s = 0.002;
// Blinking text alternates at about 1.9 Hz, as on the EGA.
constexpr double blinkPhase_s = 0.267;
// A tone scheduled to follow the last one starts exactly where it ended, as long as the program
// came back to the speaker within this time, so that melodies stay gapless on a busy host.
constexpr double speakerSlack_s = 0.05;
// The BIOS keyboard buffer held 15 keys.
constexpr std::size_t keyBufferSize = 15;
constexpr double lowestTone_hz = 37;
constexpr double highestTone_hz = 32767;

int scanCode(Key key) {
    using namespace keyCodes;
    // In the order of Key, from up to delete; the function keys follow them.
    static constexpr std::array<int, 10> editing{up,  down,   left,     right,  home,
                                                 end, pageUp, pageDown, insert, del};
    static_assert(static_cast<int>(Key::f1) - static_cast<int>(Key::up) == editing.size());
    const int index = static_cast<int>(key) - static_cast<int>(Key::up);
    return key >= Key::f1 ? f1 + index - static_cast<int>(editing.size())
                          : editing[static_cast<std::size_t>(index)];
}

std::string biosText(const KeyEvent& key) {
    if (key.key == Key::character) {
        return std::string(1, static_cast<char>(key.character));
    }
    return std::string{'\0', static_cast<char>(scanCode(key.key))};
}

std::uint64_t splitMix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27U)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31U);
}

}  // namespace

Machine::Machine(Host& host, double startTimeOfDay_s, double frameInterval_s)
    : host_(host), timeOfDay_(startTimeOfDay_s), frameInterval_s_(frameInterval_s) {}

Machine::~Machine() {
    assert(installed != this);
}

void Machine::boundary() {
    timer_.advance(tick());
    if (timerHandler_ == nullptr || !timer_.takeDelivery()) {
        return;
    }
    // A time-out leaves the handler by a signal; the event then stays held until it is enabled.
    timerHandler_();
    timer_.handlerReturned();
}

void Machine::spend(double seconds) {
    pictureChanged_ = true;
    const double now = host_.now();
    busyUntil_s_ = std::max(busyUntil_s_, now) + seconds;
    if (busyUntil_s_ - now >= shortestSleep_s) {
        sleepUntil(busyUntil_s_, Wake::atDeadline);
    }
}

void Machine::showColours(const ShownColours& shown) {
    shown_ = shown;
    pictureChanged_ = true;
}

void Machine::renderPicture(Frame& frame) const {
    ega_.render(frame, true, Frame::whole, shown_);
}

bool Machine::blinkOnAt(double time_s) {
    return std::fmod(time_s, 2 * blinkPhase_s) < blinkPhase_s;
}

void Machine::presentIfDue() {
    const double now = host_.now();
    if (ega_.hasBlinkingText()) {
        const bool blinkOn = blinkOnAt(now);
        pictureChanged_ = pictureChanged_ || blinkOn != blinkOnShown_;
        blinkOnShown_ = blinkOn;
    }
    if (!pictureChanged_ || now < lastPresent_s_ + frameInterval_s_) {
        return;
    }
    if (host_.showsPictures() && shortcuts_.renderChangedRows) {
        renderer_.render(ega_, blinkOnShown_, shown_, frame_);
    } else if (host_.showsPictures()) {
        ega_.render(frame_, blinkOnShown_, Frame::whole, shown_);
        frame_.changed = Frame::whole;
    }
    host_.present(frame_);
    pictureChanged_ = false;
    lastPresent_s_ = now;
}

void Machine::sleepUntil(double time_s, Wake wake) {
    for (;;) {
        presentIfDue();
        const double now = host_.now();
        if (now >= time_s) {
            return;
        }
        const double until =
            pictureChanged_ ? std::min(time_s, lastPresent_s_ + frameInterval_s_) : time_s;
        host_.waitUntil(std::max(until, now), wake);
        if (wake == Wake::onInput) {
            pollHost();
            if (!keys_.empty()) {
                return;
            }
        }
    }
}

void Machine::pollHost() {
    while (const auto key = host_.nextKey()) {
        // A full buffer drops further keys, so a held key never piles up a run of moves.
        if (keys_.size() < keyBufferSize) {
            keys_.push_back(*key);
        }
    }
}

std::int64_t Machine::tick() {
    return timeOfDay_.tickAt(host_.now());
}

double Machine::timeOfTick(std::int64_t tick) const {
    return timeOfDay_.hostTimeOfTick(tick);
}

bool Machine::timeDrivenDue() {
    return timer_.state() == SecondTimer::State::enabled || ega_.hasBlinkingText() ||
           host_.now() < speakerFree_s_;
}

std::string Machine::readKey() {
    pollHost();
    if (idleRule_.poll(IdleRule::Poll::keyboard, !keys_.empty())) {
        // Unless something runs on time, nothing changes before the next key.
        sleepUntil(
            timeDrivenDue() ? timeOfTick(tick() + 1) : std::numeric_limits<double>::infinity(),
            Wake::onInput);
    }
    if (keys_.empty()) {
        return {};
    }
    const KeyEvent key = keys_.front();
    keys_.pop_front();
    return biosText(key);
}

void Machine::otherService() {
    idleRule_.otherService();
}

std::int64_t Machine::readClock(std::optional<ClockWait> wait) {
    std::int64_t now = tick();
    if (const auto idle = idleRule_.poll(IdleRule::Poll::clock, now != lastTickRead_)) {
        std::int64_t wake = now + 1;
        // Nothing but the loop's own end is due before it, so only a key can come sooner.
        if (wait && shortcuts_.sleepThroughWaits && !timeDrivenDue()) {
            wake = std::max(
                wake,
                TimeOfDay::firstTickPast(wait->startOfDay, wait->seconds, now).value_or(wake));
        }
        // A loop that also polls the keyboard waits for input meanwhile.
        sleepUntil(timeOfTick(wake),
                   *idle == IdleRule::Loop::clock ? Wake::atDeadline : Wake::onInput);
        now = tick();
    }
    lastTickRead_ = now;
    return now;
}

double Machine::secondsSinceMidnight() {
    return TimeOfDay::secondsOfTick(readClock(std::nullopt));
}

bool Machine::withinSeconds(double startOfDay, double seconds) {
    const std::int64_t now = readClock(ClockWait{startOfDay, seconds});
    return TimeOfDay::elapsed(startOfDay, TimeOfDay::secondsOfTick(now)) <= seconds;
}

double Machine::clockReading() {
    return TimeOfDay::secondsOfTick(tick());
}

double Machine::randomUnit() {
    // xorshift64*, the top 53 bits as a fraction of one.
    randomState_ ^= randomState_ >> 12U;
    randomState_ ^= randomState_ << 25U;
    randomState_ ^= randomState_ >> 27U;
    const std::uint64_t bits = randomState_ * 0x2545F4914F6CDD1DULL;
    return static_cast<double>(bits >> 11U) * 0x1.0p-53;
}

void Machine::seedRandom(double seed) {
    if (!std::isfinite(seed)) {
        throw Failure("random seed is not a number");
    }
    randomState_ = splitMix(std::bit_cast<std::uint64_t>(seed));
    if (randomState_ == 0) {
        randomState_ = 1;
    }
}

void Machine::armSecondTimer(double period_s, void (*handler)()) {
    if (handler == nullptr || !std::isfinite(period_s)) {
        throw Failure("timer armed without a handler or a period");
    }
    timer_.arm(static_cast<std::int64_t>(std::floor(period_s * clockTicksPerSecond)));
    timerHandler_ = handler;
}

void Machine::enableSecondTimer() {
    timer_.enable(tick());
}

void Machine::disableSecondTimer() {
    timer_.disable();
}

double Machine::speakerStart() {
    const double now = host_.now();
    if (now < speakerFree_s_) {
        sleepUntil(speakerFree_s_, Wake::atDeadline);
        return speakerFree_s_;
    }
    return now - speakerFree_s_ < speakerSlack_s ? speakerFree_s_ : now;
}

void Machine::startSound(double start_s, double duration_s, double frequency_hz) {
    host_.sound(ToneSegment{start_s, duration_s, frequency_hz});
}

void Machine::playTone(double frequency_hz, double duration_ticks) {
    if (duration_ticks == 0) {
        speakerFree_s_ = host_.now();
        startSound(speakerFree_s_, 0, 0);
        return;
    }
    if (!(frequency_hz >= lowestTone_hz && frequency_hz <= highestTone_hz)) {
        throw Failure("tone frequency outside 37-32767 Hz");
    }
    if (!(duration_ticks > 0 && std::isfinite(duration_ticks))) {
        throw Failure("tone duration is negative or not a number");
    }
    const double start = speakerStart();
    const double duration_s = duration_ticks / clockTicksPerSecond;
    startSound(start, duration_s, frequency_hz);
    speakerFree_s_ = start + duration_s;
}

void Machine::playMusic(std::string_view text) {
    for (const MusicEvent& event : parseMusic(text, music_)) {
        const double start = speakerStart();
        if (event.frequency_hz > 0) {
            startSound(start, event.sound_s, event.frequency_hz);
        }
        speakerFree_s_ = start + event.total_s;
    }
}

Machine& machine() {
    assert(installed != nullptr);
    return *installed;
}

MachineInstallation::MachineInstallation(Machine& machine) : previous_(installed) {
    installed = &machine;
}

MachineInstallation::~MachineInstallation() {
    installed = previous_;
}

}  // namespace kolumbra
