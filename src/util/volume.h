// volume.h -- how loud a sound or the music plays under the master volume
#pragma once

// The master and a part's volume (percent each) as one level for the audio layer: 1 at full volume, 0.5
// at the defaults (50 each), the square root of their product; the product is taken in 64 bits, as
// Setup.ini may hold any size of number.
float VolumeLevel(int masterPercent, int partPercent);
