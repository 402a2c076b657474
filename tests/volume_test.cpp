// volume_test.cpp -- the volume curve: the master and a part's volume as the level a sound plays at
#include <gtest/gtest.h>

#include <climits>

#include "util/volume.h"

namespace {

// The default volumes play the sounds 6 dB down (a level of 0.5), full volume at their own level, and
// a volume of 0 in silence; a Setup.ini of any size of number gives a level the audio layer can clamp.
TEST(VolumeCurve, LevelsOfTheSliders)
{
    struct Case {
        int master, part;
        float level;
    } cases[] = {
        {50, 50, 0.5f}, {100, 100, 1.0f}, {100, 25, 0.5f}, {25, 64, 0.4f}, {100, 1, 0.1f},
        {0, 100, 0.0f}, {100, 0, 0.0f}, {400, 100, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VolumeLevel(c.master, c.part), c.level) << c.master << " x " << c.part;
    EXPECT_GT(VolumeLevel(INT_MAX, INT_MAX), 1.0f);
    EXPECT_EQ(VolumeLevel(-50, 50), 0.0f);
}

}  // namespace
