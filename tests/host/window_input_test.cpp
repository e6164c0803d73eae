// What the window makes of the mouse and the game controller: the picture's pixel under the
// pointer, the stick's direction, a held direction's repeats.
#include <gtest/gtest.h>

#include "host/input/pad_inputs.h"
#include "host/sdl/window_canvas.h"

namespace kolumbra {
namespace {

TEST(WindowInput, APointOfTheWindowIsThePicturesPixelShownThere) {
    // The picture's 640 x 350 pixels fill the largest 4:3 area, centred, and fractions are cut
    // off. At 1600 x 900 that area is 1200 wide with bars of 200, so x 200 is column 0 and y 300
    // is 300 * 350 / 900 = 116.7, row 116. At 800 x 800 it is 600 high from row 100, so row 699 is
    // the last and 700 is already bar.
    const struct {
        const char* what;
        int x, y, width, height;
        std::optional<PicturePoint> point;
    } cases[] = {
        {"the top left corner, at twice the size", 0, 0, 1280, 960, PicturePoint{0, 0}},
        {"the bottom right corner", 1279, 959, 1280, 960, PicturePoint{639, 349}},
        {"a pixel of the picture is 2 x 2.74 of the window", 105, 140, 1280, 960,
         PicturePoint{52, 51}},
        {"a wide window: the bar on the left", 100, 300, 1600, 900, std::nullopt},
        {"a wide window: the picture's left edge", 200, 300, 1600, 900, PicturePoint{0, 116}},
        {"a wide window: the bar on the right", 1400, 300, 1600, 900, std::nullopt},
        {"a tall window: the bar above", 400, 50, 800, 800, std::nullopt},
        {"a tall window: the picture's last row", 799, 699, 800, 800, PicturePoint{639, 349}},
        {"a tall window: the bar below", 400, 700, 800, 800, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(picturePointAt(c.x, c.y, c.width, c.height), c.point) << c.what;
    }
}

TEST(WindowInput, TheStickPointsPastItsDeadZoneAndLetsGoNearTheMiddle) {
    using enum PadButton;
    const std::optional<PadButton> none;
    const struct {
        int x, y;
        // The direction in force before the call matters: 15000 (0.46) does not start one, yet
        // 12000 (0.37) keeps one going. A held direction also beats a stronger push on the other
        // axis, until it falls back far enough and the other takes over in the same call.
        std::optional<PadButton> held, direction;
    } cases[] = {
        {0, 0, none, none},
        // within the dead zone
        {15000, 0, none, none},
        {20000, 0, none, right},
        {-20000, 3000, none, left},
        {2000, 30000, none, down},
        {-5000, -32768, none, up},
        // held until nearly back in the middle
        {12000, 0, right, right},
        {9000, 0, right, none},
        // still pushed right while moving down
        {12000, 25000, right, right},
        {5000, 25000, right, down},
        {-20000, 0, right, left},
    };
    for (const auto& c : cases) {
        // Dividing by 32767 takes -32768 slightly past -1, which must still give a direction.
        EXPECT_EQ(stickDirection(c.x / 32767.0, c.y / 32767.0, c.held), c.direction)
            << c.x << "," << c.y << " held " << (c.held ? static_cast<int>(*c.held) : -1);
    }
}

TEST(WindowInput, AHeldDirectionRepeatsAfterADelayAtASteadyRateUntilLetGo) {
    // Times are passed in as seconds, so the test waits for no clock.
    HeldDirection held;
    EXPECT_FALSE(held.nextRepeat_s());
    held.press(PadButton::left, 10);
    EXPECT_FALSE(held.repeatDue(10.3));
    EXPECT_DOUBLE_EQ(*held.nextRepeat_s(), 10 + HeldDirection::delay_s);
    // Returning a repeat also moves the next one on, so the order of these calls matters: 10.4
    // gives one, 10.45 none, 10.5 the next.
    EXPECT_EQ(held.repeatDue(10.4), PadButton::left);
    EXPECT_FALSE(held.repeatDue(10.45));
    EXPECT_EQ(held.repeatDue(10.5), PadButton::left);
    EXPECT_EQ(held.repeatDue(11.25), PadButton::left) << "a late look gives one repeat";
    EXPECT_FALSE(held.repeatDue(11.28)) << "not the ones it overslept";
    held.release(PadButton::right);
    EXPECT_TRUE(held.nextRepeat_s()) << "another direction's release leaves it held";
    held.press(PadButton::down, 12);
    // Left was already replaced by down, so letting it go must not stop down, whose delay runs
    // from its own press at 12.
    held.release(PadButton::left);
    EXPECT_EQ(held.repeatDue(12.4), PadButton::down) << "the latest press is the one held";
    held.release(PadButton::down);
    EXPECT_FALSE(held.repeatDue(20));
    EXPECT_FALSE(held.nextRepeat_s());
}

}  // namespace
}  // namespace kolumbra
