#include "host/sdl/device_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace kolumbra {

namespace {

// When the watch tells again after a change, in ms after the one before.
constexpr std::array<int, 2> followUps_ms{250, 1250};

void drain(int fd) {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
}

}  // namespace

DeviceWatch::DeviceWatch(const std::filesystem::path& folder, const std::filesystem::path& fallback,
                         std::function<void()> notice)
    : notice_(std::move(notice)) {
    changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    constexpr std::uint32_t events =
        IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;
    if (changes_ < 0 || stop_ < 0 ||
        (inotify_add_watch(changes_, folder.c_str(), events) < 0 &&
         inotify_add_watch(changes_, fallback.c_str(), events) < 0)) {
        if (changes_ >= 0) {
            ::close(changes_);
            changes_ = -1;
        }
        return;
    }
    thread_ = std::thread([this] { run(); });
}

DeviceWatch::~DeviceWatch() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
        thread_.join();
    }
    if (changes_ >= 0) {
        ::close(changes_);
    }
    if (stop_ >= 0) {
        ::close(stop_);
    }
}

void DeviceWatch::run() {
    std::size_t followUp = followUps_ms.size();
    for (;;) {
        std::array<pollfd, 2> watched{pollfd{changes_, POLLIN, 0}, pollfd{stop_, POLLIN, 0}};
        const int timeout_ms = followUp < followUps_ms.size() ? followUps_ms[followUp] : -1;
        const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            drain(changes_);
            followUp = 0;
            notice_();
        } else if (ready == 0) {
            ++followUp;
            notice_();
        }
    }
}

}  // namespace kolumbra
