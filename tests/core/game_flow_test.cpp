// The error screen and the delay on the time of day.
#include <gtest/gtest.h>

#include "core/game_flow.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

std::string rowText(const Ega& ega, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        text.push_back(static_cast<char>(ega.cell(row, column).character));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(FailureHandler, ShowsTheErrorScreenAndWaitsForAKey) {
    testing::ScriptedMachine pc("Enter");
    setScreenMode(ScreenMode::graphics);
    failureHandler();
    const Ega& ega = pc.ega();
    EXPECT_EQ(ega.screenMode(), ScreenMode::text);
    EXPECT_EQ(rowText(ega, 1), "UNERWARTETER FEHLER AUFGETRETEN !!!");
    EXPECT_EQ(ega.cell(1, 1).foreground, 4);
    EXPECT_TRUE(ega.cell(1, 1).blink);
    EXPECT_EQ(rowText(ega, 2), "");
    EXPECT_EQ(rowText(ega, 3).rfind("Wenden Sie sich bitte an: ", 0), 0U);
    EXPECT_GT(rowText(ega, 3).size(), 27U) << "a contact address follows";
    EXPECT_EQ(ega.cell(3, 1).foreground, 7);
    EXPECT_EQ(rowText(ega, 4), "Beliebige Taste startet das Spiel neu...");
    ASSERT_EQ(pc.host.tones().size(), 4U) << "four Cs, whatever the sound setting";
    EXPECT_EQ(pc.host.tones()[0].frequency_hz, 1047);
}

TEST(FailureHandler, DiscardsKeysTypedBeforeTheScreenWasUp) {
    testing::ScriptedMachine pc("x");
    pc.host.waitUntil(0, Wake::onInput);  // the key is typed before the handler starts
    EXPECT_THROW(failureHandler(), ScriptEnded) << "the typed-ahead key was discarded";
}

TEST(WaitSeconds, EndsWithTheFirstClockStepPastTheTime) {
    testing::ScriptedMachine pc;
    const double start = secondsSinceMidnight();
    waitSeconds(0.5);
    EXPECT_NEAR(secondsSinceMidnight() - start, 10 / 18.2, 1e-9) << "nine steps are only 0.49 s";
}

}  // namespace
}  // namespace kolumbra
