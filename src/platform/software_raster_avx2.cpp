// software_raster_avx2.cpp -- the software rasterizer eight pixels at a time, for x86 processors
// with AVX2 (compiled with -mavx2 -mfma, called only where the processor has both)
#if defined(__x86_64__) || defined(__i386__)
#define RASTER_LEVEL 2
#include "software_raster_impl.h"

void DrawBandAvx2(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                  const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom)
{
    DrawBandWith(target, textures, textureCount, vertices, batches, batchCount, top, bottom);
}
#endif
