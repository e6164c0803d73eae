// A script played back in the window at its own pace, and the keyboard handed over after it.
#include "host/script/playback_host.h"

#include <gtest/gtest.h>

#include "host/script/paced_host.h"
#include "support/wall_clock_host.h"

namespace kolumbra {
namespace {

TEST(PlaybackHost, PlaysTheScriptAtRealSpeedPassingThePlayerOverThenHandsTheKeyboardOn) {
    testing::WallClockHost wall({{0.5, {Key::character, 'z'}}, {3, {Key::character, 'y'}}});
    PacedHost paced(wall);
    int handedOver = 0;
    PlaybackHost playback(parseScript("wait:1 x").tokens, paced, [&] { ++handedOver; });

    playback.waitUntil(10, Wake::onInput);
    EXPECT_EQ(playback.now(), 1);
    EXPECT_DOUBLE_EQ(wall.now(), 1) << "the script's second took a second";
    EXPECT_EQ(playback.nextKey()->character, 'x');
    EXPECT_FALSE(playback.nextKey()) << "the player's key during the script is passed over";
    EXPECT_EQ(handedOver, 0);

    playback.waitUntil(10, Wake::onInput);
    EXPECT_EQ(handedOver, 1);
    EXPECT_DOUBLE_EQ(playback.now(), 3) << "the rest of the wait is the player's";
    EXPECT_EQ(playback.nextKey()->character, 'y');
}

}  // namespace
}  // namespace kolumbra
