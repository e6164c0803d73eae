#include "core/think_time.h"

#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "core/state.h"
#include "platform/colours.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra {

void resetSecondsLeft() {
    secondsLeft = static_cast<std::int16_t>(std::nearbyint(thinkTime));
}

void paintConsumedTime() {
    fillBox(timeBarX, timeBarTop, timeBarRight, timeBarBottom, colour::cyan);
}

void thinkTimeTick() {
    --secondsLeft;
    if (timeBarX == 0) {
        timeBarX = timeBarRight;
    }
    // Each second takes 100 / thinkTime pixels, rounded at every step (ties to even). With 15
    // seconds the last step would reach 5 pixels past the bar's left end, across the trough's
    // frame, which nothing redraws: the bar stops at its left end.
    const float shortened =
        static_cast<float>(timeBarX) - static_cast<float>(timeBarRight - timeBarLeft) / thinkTime;
    timeBarX = static_cast<std::int16_t>(
        std::max(static_cast<float>(timeBarLeft), std::nearbyint(shortened)));
    paintConsumedTime();
    if (soundOn != 0) {
        playTone(200, 0.4);
    }
    if (secondsLeft > 0) {
        return;
    }
    if (soundOn != 0) {
        playTone(200, 6);
    }
    waitSeconds(2);
    resetSecondsLeft();
    gamePaused = 0;
    hatchContinueLabel();
    drawFullTimeBar();
    clearMessageStrip();
    disableSecondTimer();
    throw ThinkTimeOut{};
}

}  // namespace kolumbra
