// The speaker's schedule, where a segment replaces whatever was scheduled from its start on.
#include <gtest/gtest.h>

#include "host/sound/speaker_timeline.h"

namespace kolumbra {
namespace {

TEST(SpeakerTimeline, FollowsTonesThatReplaceEachOther) {
    SpeakerTimeline sounding;
    sounding.add({1.0, 0.5, 440});
    sounding.add({2.0, 0.5, 440});
    sounding.add({1.2, 0, 0});    // stops the first tone early and cancels the second
    sounding.add({3.0, 0.1, 0});  // a rest is silence
    struct Probe {
        double from_s;
        double to_s;
        bool silent;
    };
    for (const auto [from_s, to_s, silent] :
         {Probe{0.9, 0.99, true}, Probe{0.9, 1.001, false}, Probe{1.1, 1.1, false},
          Probe{1.19, 1.3, false}, Probe{1.201, 1.9, true}, Probe{1.3, 2.3, true},
          Probe{3.0, 3.1, true}}) {
        EXPECT_EQ(sounding.silentBetween(from_s, to_s), silent) << from_s << " to " << to_s;
    }
    sounding.forgetEndedBy(1.5);
    EXPECT_TRUE(sounding.silentBetween(1.1, 1.1));
}

TEST(SpeakerTimeline, KeepsTonesInOrderCutShortByLaterOnes) {
    SpeakerTimeline timeline;
    timeline.add({0, 1, 440});
    timeline.add({1, 1, 880});
    timeline.add({1.25, 0, 0});
    timeline.add({1.25, 0.5, 0});  // a rest
    ASSERT_EQ(timeline.tones().size(), 2U);
    EXPECT_DOUBLE_EQ(timeline.tones()[0].duration_s, 1);
    EXPECT_DOUBLE_EQ(timeline.tones()[1].duration_s, 0.25);
    timeline.add({0.5, 0.1, 300});  // scheduled earlier than both ends: replaces what follows
    ASSERT_EQ(timeline.tones().size(), 2U);
    EXPECT_DOUBLE_EQ(timeline.tones()[0].duration_s, 0.5);
    EXPECT_EQ(timeline.tones()[1].frequency_hz, 300);
}

}  // namespace
}  // namespace kolumbra
