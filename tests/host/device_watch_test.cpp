#include "host/sdl/device_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace kolumbra {
namespace {

class DeviceWatchTest : public ::testing::Test {
  protected:
    DeviceWatchTest() { std::filesystem::create_directories(folder); }
    ~DeviceWatchTest() override { std::filesystem::remove_all(base); }

    std::function<void()> counter() {
        return [this] {
            const std::lock_guard lock(mutex);
            ++notices;
            told.notify_all();
        };
    }
    // Waits for a notice; the limit only keeps a broken watch from hanging the suite.
    bool noticeCame() {
        std::unique_lock lock(mutex);
        return told.wait_for(lock, std::chrono::seconds(30), [this] { return notices > 0; });
    }

    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("kolumbra-device-watch-" + std::to_string(getpid()));
    const std::filesystem::path folder = base / "input";
    std::mutex mutex;
    std::condition_variable told;
    int notices = 0;
};

TEST_F(DeviceWatchTest, ANodeThatComesOrGoesIsToldOf) {
    for (const bool removing : {false, true}) {
        SCOPED_TRACE(removing ? "removed" : "created");
        notices = 0;
        const DeviceWatch watch(folder, base, counter());
        ASSERT_TRUE(watch.watching());
        if (removing) {
            std::filesystem::remove(folder / "event3");
        } else {
            std::ofstream(folder / "event3") << "";
        }
        EXPECT_TRUE(noticeCame());
    }
}

TEST_F(DeviceWatchTest, WatchesTheFallbackUntilTheFolderExists) {
    std::filesystem::remove(folder);
    const DeviceWatch watch(folder, base, counter());
    ASSERT_TRUE(watch.watching());
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(noticeCame());
}

TEST_F(DeviceWatchTest, WithNeitherFolderItTellsNothing) {
    const DeviceWatch watch(base / "none", base / "neither", counter());
    EXPECT_FALSE(watch.watching());
}

// The follow-up notices are pending when the watch goes; a watch that did not stop its thread
// would hang the test here.
TEST_F(DeviceWatchTest, EndsWithNoticesPending) {
    const DeviceWatch watch(folder, base, counter());
    std::ofstream(folder / "js0") << "";
    ASSERT_TRUE(noticeCame());
}

}  // namespace
}  // namespace kolumbra
