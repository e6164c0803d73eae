#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace kolumbra {

// Tells when a device node comes, goes or changes in a folder (the input devices'), so that a
// program that sleeps until its next event notices a game controller plugged in meanwhile
// without waking up every few seconds to look. The folder appears with the first device and may
// go with the last: while it is missing, the watch looks in the folder above it for it to come
// back. A burst of changes (a node, then the device manager's changes to it) is told once, when
// the folder has been quiet for a moment, since the device manager announces a device only once
// it is done with it. The notices come on a thread of the watch's own; none comes once the watch
// is destroyed.
class DeviceWatch {
  public:
    // Without the folder or the folder above it, the watch tells nothing.
    DeviceWatch(std::filesystem::path folder, std::function<void()> notice);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    bool watching() const { return thread_.joinable(); }

  private:
    void run();
    // Reads what changed, and watches the folder anew when it came or went; true if any of it
    // concerns the devices.
    bool takeChanges();
    void watchFolderIfThere();

    std::filesystem::path folder_;
    int changes_ = -1;  // inotify
    int stop_ = -1;     // an eventfd the destructor signals
    int folderWatch_ = -1;
    int parentWatch_ = -1;
    std::function<void()> notice_;
    std::thread thread_;
};

}  // namespace kolumbra
