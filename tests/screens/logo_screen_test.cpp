// The start-up logo screen: its cells, its tune and its wait.
#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/services.h"
#include "screens/logo_screen.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

// Both end columns are included, so 26 to 57 gives 32 characters, leading and trailing blanks
// among them.
std::string rowText(const Ega& ega, int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) {
        text.push_back(static_cast<char>(ega.cell(row, column).character));
    }
    return text;
}

TEST(LogoScreen, DrawsTheBlockLogoTheEmblemAndTheBannerWhileItWaits) {
    testing::ScriptedMachine pc;
    EXPECT_THROW(showLogoScreen(), ScriptEnded);  // stopped in its wait, the picture complete
    const Ega& ega = pc.ega();

    EXPECT_EQ(ega.cell(8, 20).character, 0xDB) << "the logo starts at column 20";
    // Column 19 has to be blank, which also rules out a shadow line in column 20, since a shadow
    // needs a full block (0xDB) directly to its left. The limit of column 63 follows from 20 + 44
    // - 1.
    for (int row = 8; row <= 12; ++row) {
        EXPECT_EQ(ega.cell(row, 19).character, ' ');
        for (int column = 20; column <= 80; ++column) {
            const TextCell& cell = ega.cell(row, column);
            const int character = cell.character;
            ASSERT_TRUE(character == 0xDB || character == 0xB3 || character == ' ');
            if (character == 0xDB) {
                EXPECT_LE(column, 63) << "the logo is at most 44 characters wide";
                EXPECT_EQ(cell.foreground, 1);
                const int next = ega.cell(row, column + 1).character;
                EXPECT_TRUE(next == 0xDB || next == 0xB3 || next == ' ');
            }
            if (character == 0xB3) {
                EXPECT_EQ(ega.cell(row, column - 1).character, 0xDB)
                    << "a shadow line follows the right-hand stroke";
            }
        }
    }

    struct Expected {
        int row, column, character, colour;
    };
    // The half blocks 0xDC (lower) and 0xDF (upper) let a cell show colour in only half its
    // height. The foreground is compared for blanks too, as at row 16, column 22, although it
    // cannot be seen there.
    const Expected emblem[] = {
        {14, 22, 0xDC, 2},  {14, 23, 0xDC, 2}, {15, 22, 0xDB, 2},  {15, 23, 0xDB, 14},
        {15, 24, 0xDB, 14}, {15, 25, 0xDC, 1}, {16, 22, ' ', 4},   {16, 23, 0xDF, 4},
        {16, 24, 0xDF, 4},  {16, 25, 0xDF, 1}, {16, 58, 0xDF, 14}, {16, 59, 0xDF, 4},
        {16, 60, 0xDF, 2},  {16, 61, 0xDF, 1}, {15, 58, '2', 15},  {15, 61, '0', 15},
    };
    for (const Expected& cell : emblem) {
        EXPECT_EQ(ega.cell(cell.row, cell.column).character, cell.character)
            << cell.row << "," << cell.column;
        EXPECT_EQ(ega.cell(cell.row, cell.column).foreground, cell.colour)
            << cell.row << "," << cell.column;
        EXPECT_EQ(ega.cell(cell.row, cell.column).background, 0);
    }
    EXPECT_EQ(rowText(ega, 16, 26, 57), "           QUILLOMAT            ");
    EXPECT_EQ(ega.cell(16, 30).foreground, 15);
    EXPECT_EQ(rowText(ega, 15, 58, 61), "2000");
}

TEST(LogoScreen, PlaysItsTuneStaccatoAndLeavesTheMusicStateBehind) {
    testing::ScriptedMachine pc;
    EXPECT_THROW(showLogoScreen(), ScriptEnded);
    const auto& tones = pc.host.tones();
    const int pitches[] = {98, 196, 392, 784, 392, 196, 175, 175, 196, 392};
    const double lengths_s[] = {0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.2, 0.2, 0.25, 0.05};
    // This has to stop the test on failure, because the loop uses the tone index on arrays of ten
    // entries.
    ASSERT_EQ(tones.size(), 10U);
    double start = 0;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency_hz, pitches[i]) << i;
        EXPECT_NEAR(tones[i].start_s, start, 1e-9) << i;
        // Staccato sounds a note for three quarters of its length and stays silent for the rest:
        // 0.05 s gives 0.0375 s of tone. The next note still starts after the full length, so the
        // starts add up the unshortened values.
        EXPECT_NEAR(tones[i].duration_s, lengths_s[i] * 3 / 4, 1e-9) << i;
        start += lengths_s[i];
    }
    EXPECT_EQ(pc.machine.musicState().articulation, Articulation::staccato);
    EXPECT_EQ(pc.machine.musicState().octave, 2);
    EXPECT_EQ(pc.machine.musicState().length, 40);
}

TEST(LogoScreen, StaysAboutThreeSecondsThenClearsTheScreen) {
    testing::ScriptedMachine pc("wait:10");
    showLogoScreen();
    // The first nine notes last 0.95 s together, so the tenth starts then, and the two-second wait
    // counts from there. The end is expected between 2.95 and 3.10 s.
    EXPECT_GT(pc.host.now(), 0.95 + 2);
    EXPECT_LT(pc.host.now(), 0.95 + 2 + 0.15);
    EXPECT_EQ(pc.ega().cell(16, 30).character, ' ');
    // The drawing test finds a full block in this cell, so a blank here shows that the logo was
    // cleared.
    EXPECT_EQ(pc.ega().cell(8, 20).character, ' ');
}

TEST(LogoScreen, AKeyEndsTheWaitAndIsConsumed) {
    testing::ScriptedMachine pc("Left");
    showLogoScreen();
    EXPECT_LT(pc.host.now(), 1.2) << "ends as soon as the tune has started its last note";
    // A key passed on would make readKey return its name, ending the loop without an exception and
    // failing the check.
    EXPECT_THROW(while (readKey().empty()){}, ScriptEnded) << "the key was not passed on";
}

TEST(LogoScreen, AWaitAcrossMidnightStillEnds) {
    // The clock starts one second before midnight and wraps to 0 during the wait. An end time
    // computed as 86399.95 + 2 = 86401.95 would never be reached by a clock that restarts at
    // 86400.
    testing::ScriptedMachine pc("wait:10", 86399.0);
    showLogoScreen();
    EXPECT_LT(pc.host.now(), 0.95 + 2 + 0.15);
    EXPECT_LT(secondsSinceMidnight(), 3);
}

}  // namespace
}  // namespace kolumbra
