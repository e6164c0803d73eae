#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace kolumbra {

// Tells when a device node comes, goes or changes in a folder (the input devices'), so that a
// program that sleeps until its next event notices a game controller plugged in meanwhile
// without waking up every few seconds to look. It tells at once and twice more within a second
// and a half: the device manager announces a device some time after its node appears. The
// notices come on a thread of the watch's own; none comes once the watch is destroyed.
class DeviceWatch {
  public:
    // Watches `folder`, or `fallback` when there is no such folder (the input devices' folder
    // appears with the first of them). Without either the watch tells nothing.
    DeviceWatch(const std::filesystem::path& folder, const std::filesystem::path& fallback,
                std::function<void()> notice);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    bool watching() const { return changes_ >= 0; }

  private:
    void run();

    int changes_ = -1;  // inotify
    int stop_ = -1;     // an eventfd the destructor signals
    std::function<void()> notice_;
    std::thread thread_;
};

}  // namespace kolumbra
