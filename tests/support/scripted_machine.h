#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "host/headless/headless_host.h"
#include "platform/machine.h"

namespace kolumbra::testing {

// Stands in front of a headless host to do what a script cannot: type a burst of keys at once,
// or fail the way a broken service would, at a key, in the middle of a drawing or a tune.
class TestHost final : public Host {
  public:
    explicit TestHost(HeadlessHost& inner) : inner_(inner) {}

    // Keys that arrive all at once at the next poll of the keyboard.
    void typeAtOnce(std::initializer_list<KeyEvent> keys) { burst_.insert(burst_.end(), keys); }
    // Runs before each key the script types; a throw there strikes inside the keyboard service.
    void beforeEachKey(std::function<void()> hook) { beforeKey_ = std::move(hook); }
    // Runs before each wait for time to pass while the program is busy (drawing, a tune, a
    // pause); a throw there strikes inside the service that waits.
    void beforeEachBusyWait(std::function<void()> hook) { beforeBusyWait_ = std::move(hook); }
    // Runs before each sound starts; a throw there strikes inside the speaker service.
    void beforeEachSound(std::function<void(const ToneSegment&)> hook) {
        beforeSound_ = std::move(hook);
    }

    double now() override { return inner_.now(); }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override { inner_.present(frame); }
    void sound(const ToneSegment& segment) override;
    bool showsPictures() const override { return inner_.showsPictures(); }

  private:
    HeadlessHost& inner_;
    std::deque<KeyEvent> burst_;
    std::function<void()> beforeKey_;
    std::function<void()> beforeBusyWait_;
    std::function<void(const ToneSegment&)> beforeSound_;
};

// An emulated machine on a headless host, installed for the fixture's lifetime, fed with a
// script of keys and waits, and the shared state as it is before the program starts. When the
// script is used up and the program waits for a key, the running procedure ends with ScriptEnded.
class ScriptedMachine {
  public:
    explicit ScriptedMachine(std::string_view script = "", double startOfDay_s = 12 * 3600.0);

    HeadlessHost host;
    TestHost front{host};
    Machine machine;

    const Ega& ega() const { return machine.ega(); }

  private:
    MachineInstallation installation_;
};

}  // namespace kolumbra::testing
