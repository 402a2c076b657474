// volume.cpp -- how loud a sound or the music plays under the master volume
#include "util/volume.h"

#include <cmath>
#include <cstdint>

// Each slider is the square root of its share (half way is 3 dB down, a tenth 10 dB), so the default
// volumes, master and part at 50, play the sounds 6 dB below their own level, at about -23 LUFS.
float VolumeLevel(int masterPercent, int partPercent)
{
    const int64_t product = int64_t(masterPercent) * partPercent;
    if (product <= 0)
        return 0.0f;
    return float(std::sqrt(double(product)) / 100.0);
}
