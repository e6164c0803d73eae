#include "host/sdl/device_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kolumbra {
namespace {

namespace fs = std::filesystem;

// What a test waits for comes at once on a quiet machine; the bound only keeps a broken watch
// from hanging the suite.
constexpr std::chrono::seconds noticeBound{10};

class DeviceWatchTest : public ::testing::Test {
  protected:
    DeviceWatchTest() { fs::create_directories(folder); }
    ~DeviceWatchTest() override { fs::remove_all(base); }

    std::function<void()> counter() {
        return [this] {
            const std::lock_guard lock(mutex);
            ++notices;
            told.notify_all();
        };
    }
    // Whether the notices reached `count` within the bound.
    bool noticesReach(int count, std::chrono::milliseconds bound = noticeBound) {
        std::unique_lock lock(mutex);
        return told.wait_for(lock, bound, [&] { return notices >= count; });
    }
    int noticesSoFar() {
        const std::lock_guard lock(mutex);
        return notices;
    }
    void plug(const std::string& node) { std::ofstream(folder / node) << ""; }

    const fs::path base =
        fs::temp_directory_path() / ("kolumbra-device-watch-" + std::to_string(getpid()));
    const fs::path folder = base / "input";
    std::mutex mutex;
    std::condition_variable told;
    int notices = 0;
};

TEST_F(DeviceWatchTest, ANodeThatComesGoesOrChangesIsToldOf) {
    const DeviceWatch watch(folder, counter());
    ASSERT_TRUE(watch.watching());
    plug("event3");
    EXPECT_TRUE(noticesReach(1)) << "a node came";
    fs::permissions(folder / "event3", fs::perms::owner_read);
    EXPECT_TRUE(noticesReach(2)) << "the device manager changed its mode";
    fs::remove(folder / "event3");
    EXPECT_TRUE(noticesReach(3)) << "the node went";
}

// Each step waits for its own notice before the next, so that every step after the watch lost
// or never had the folder must be seen in it.
TEST_F(DeviceWatchTest, FollowsTheFolderAsItComesAndGoes) {
    struct Step {
        const char* what;
        std::function<void()> make;
    };
    struct Case {
        const char* name;
        bool folderAtStart;
        std::vector<Step> steps;
    };
    const auto makeFolder = [this] { fs::create_directory(folder); };
    const auto plugged = [this] { plug("event5"); };
    const auto unplugged = [this] { fs::remove(folder / "event5"); };
    const auto lastUnplugged = [this] { fs::remove_all(folder); };
    const auto firstPlugged = [this] {
        fs::create_directory(folder);
        plug("event5");
    };
    const std::vector<Case> cases{
        {"the folder comes after the start",
         false,
         {{"the folder came", makeFolder},
          {"plugged", plugged},
          {"unplugged", unplugged},
          {"plugged again", plugged},
          {"unplugged again", unplugged}}},
        {"the first controller makes the folder",
         false,
         {{"plugged, with the folder", firstPlugged},
          {"unplugged", unplugged},
          {"plugged again", plugged},
          {"unplugged again", unplugged}}},
        {"the folder goes with the last controller",
         true,
         {{"plugged", plugged},
          {"unplugged, with the folder", lastUnplugged},
          {"plugged, with the folder", firstPlugged},
          {"unplugged", unplugged},
          {"plugged again", plugged}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        if (c.folderAtStart) {
            fs::create_directory(folder);
        }
        notices = 0;
        const DeviceWatch watch(folder, counter());
        ASSERT_TRUE(watch.watching());
        for (int count = 1; const Step& step : c.steps) {
            step.make();
            if (!noticesReach(count++)) {
                ADD_FAILURE() << "not told: " << step.what;
                break;  // the later steps would wait in vain
            }
        }
    }
}

TEST_F(DeviceWatchTest, ABurstOfChangesIsToldOnce) {
    const DeviceWatch watch(folder, counter());
    // A device as the kernel and the device manager make it: its nodes, then their modes.
    for (const char* node : {"event7", "js1"}) {
        plug(node);
        fs::permissions(folder / node, fs::perms::owner_read | fs::perms::group_read);
    }
    ASSERT_TRUE(noticesReach(1));
    // Notices told later of the same burst would come within this; none may.
    EXPECT_FALSE(noticesReach(2, std::chrono::milliseconds(2000)))
        << noticesSoFar() << " notices of one burst";
    plug("event8");
    EXPECT_TRUE(noticesReach(2)) << "a later change is told too";
}

TEST_F(DeviceWatchTest, WithNeitherTheFolderNorTheOneAboveItTellsNothing) {
    const DeviceWatch watch(base / "none" / "input", counter());
    EXPECT_FALSE(watch.watching());
}

// A notice is pending when the watch goes; a watch that did not stop its thread would hang the
// test here.
TEST_F(DeviceWatchTest, EndsWithANoticePending) {
    const DeviceWatch watch(folder, counter());
    plug("js0");
}

}  // namespace
}  // namespace kolumbra
