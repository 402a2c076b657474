// software_raster_sse41.cpp -- the software rasterizer four pixels at a time, for x86 processors
// with SSE4.1 (compiled with -msse4.1, called only where the processor has it), and for wasm SIMD through
// Emscripten's SSE headers
#if defined(__x86_64__) || defined(__i386__) || defined(__wasm_simd128__)
#define RASTER_LEVEL 1
#include "software_raster_impl.h"

void DrawBandSse41(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                   const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom)
{
    DrawBandWith(target, textures, textureCount, vertices, batches, batchCount, top, bottom);
}
#endif
