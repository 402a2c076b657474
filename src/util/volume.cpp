// volume.cpp -- how loud a sound or the music plays under the master volume
#include "util/volume.h"

#include <cstdint>

float VolumeLevel(int masterPercent, int partPercent)
{
    const int64_t product = int64_t(masterPercent) * partPercent;
    return float(product) / 100.0f / 100.0f;
}
