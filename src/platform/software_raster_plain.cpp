// software_raster_plain.cpp -- the software rasterizer in plain C++, for any processor
#define RASTER_LEVEL 0
#include "software_raster_impl.h"

void DrawBandPlain(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                   const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom)
{
    DrawBandWith(target, textures, textureCount, vertices, batches, batchCount, top, bottom);
}
