// software_raster_avx512.cpp -- the software rasterizer sixteen pixels at a time, for x86 processors
// with AVX-512 F, BW and VL (compiled with those flags, called only where the processor has them)
#if defined(__x86_64__) || defined(__i386__)
#define RASTER_LEVEL 3
#include "software_raster_impl.h"

void DrawBandAvx512(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                    const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom)
{
    DrawBandWith(target, textures, textureCount, vertices, batches, batchCount, top, bottom);
}
#endif
