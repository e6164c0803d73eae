/*
 * Sleeps in poll on a thread of its own until inotify reports a change or the destructor signals
 * stop_. takeChanges drains the reports and renews the folder's watch, and run gathers them into a
 * burst that ends in one call of notice_. After the constructor starts the thread, only that
 * thread touches the watch descriptors, so they need no lock.
 */
#include "host/sdl/device_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kolumbra {

namespace {

using Clock = std::chrono::steady_clock;

// A burst is told once the folder has been quiet this long, or this long after it began at the
// latest, so that a folder that never settles is still told of.
constexpr std::chrono::milliseconds quietAfterBurst{250};
constexpr std::chrono::milliseconds longestBurst{1000};

constexpr std::uint32_t folderEvents =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM | IN_ONLYDIR;
constexpr std::uint32_t parentEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM;

}  // namespace

DeviceWatch::DeviceWatch(std::filesystem::path folder, std::function<void()> notice)
    : folder_(std::move(folder)), notice_(std::move(notice)) {
    changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The thread stays unstarted, so watching() is false; the destructor closes whichever
    // descriptor was opened.
    if (changes_ < 0 || stop_ < 0) {
        return;
    }
    // The folder above is watched first, so that a folder made meanwhile is seen either way.
    parentWatch_ = inotify_add_watch(changes_, folder_.parent_path().c_str(), parentEvents);
    watchFolderIfThere();
    if (parentWatch_ >= 0 || folderWatch_ >= 0) {
        thread_ = std::thread([this] { run(); });
    }
}

DeviceWatch::~DeviceWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
        // Joined before the descriptors are closed, since run still polls them. A notice under way
        // is waited for, so notice_ must not destroy the watch.
        thread_.join();
    }
    if (changes_ >= 0) {
        ::close(changes_);
    }
    if (stop_ >= 0) {
        ::close(stop_);
    }
}

void DeviceWatch::watchFolderIfThere() {
    // Gives -1 while the folder is missing. For a folder already watched, inotify returns the same
    // descriptor, so a repeated call does no harm.
    folderWatch_ = inotify_add_watch(changes_, folder_.c_str(), folderEvents);
}

bool DeviceWatch::takeChanges() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    const std::string name = folder_.filename().string();
    bool devicesChanged = false;
    for (;;) {
        const ssize_t got = ::read(changes_, buffer.data(), buffer.size());
        // The descriptor does not block: once the queue is empty, read fails and the loop ends.
        if (got <= 0) {
            return devicesChanged;
        }
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            // The kernel pads names with null bytes up to event.len, so the name ends at the first
            // of them; an event about the folder itself has no name.
            const std::string_view named(buffer.data() + at + sizeof event,
                                         ::strnlen(buffer.data() + at + sizeof event, event.len));
            at += static_cast<ssize_t>(sizeof event + event.len);
            // IN_IGNORED is the last event of a watch, whose descriptor is dead afterwards.
            if (event.wd == folderWatch_ && (event.mask & IN_IGNORED) != 0) {
                // The folder went (with its last device) or was replaced: look for it anew.
                watchFolderIfThere();
                devicesChanged = true;
            } else if (event.wd == folderWatch_) {
                devicesChanged = true;
            } else if (event.wd == parentWatch_ && named == name) {
                watchFolderIfThere();
                devicesChanged = true;
            }
        }
    }
}

void DeviceWatch::run() {
    bool inBurst = false;
    Clock::time_point burstBegan;
    Clock::time_point lastChange;
    // One change at 0 ms is due at 250 ms; changes every 100 ms keep moving that on, until the
    // limit of 1000 ms holds.
    const auto burstDue = [&] {
        return std::min(lastChange + quietAfterBurst, burstBegan + longestBurst);
    };
    for (;;) {
        int timeout_ms = -1;
        if (inBurst) {
            // Rounded up, so that 0.4 ms left waits 1 ms rather than spinning at 0. A moment
            // already past must become 0, since poll takes a negative timeout as no limit.
            timeout_ms = static_cast<int>(std::max<long long>(
                0,
                std::chrono::ceil<std::chrono::milliseconds>(burstDue() - Clock::now()).count()));
        }
        std::array<pollfd, 2> watched{pollfd{changes_, POLLIN, 0}, pollfd{stop_, POLLIN, 0}};
        const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        // Looked at before the burst, so a stop drops a notice still pending.
        if ((watched[1].revents & POLLIN) != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) != 0 && takeChanges()) {
            lastChange = Clock::now();
            if (!inBurst) {
                inBurst = true;
                burstBegan = lastChange;
            }
        }
        if (inBurst && Clock::now() >= burstDue()) {
            inBurst = false;
            notice_();
        }
    }
}

}  // namespace kolumbra
