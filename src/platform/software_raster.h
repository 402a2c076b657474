// software_raster.h -- what the software back end shares with its rasterizer builds
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render_backend.h"

// Gives memory mapped for the filter neighbourhoods back to the system.
struct UnmapWords {
    size_t bytes = 0;
    void operator()(uint32_t* words) const;
};

struct SoftTexture {
    bool used = false;
    bool filtered = false;
    int width = 0, height = 0;
    std::vector<uint32_t> texels;
    // For a filtered texture, every texel's filter neighbourhood (itself, the texel to its right, and
    // those two of the next row) in 16 bytes, each channel's left and right byte side by side and less
    // 128 (signed bytes for the multiply-adds): the widest rasterizer build fetches it with one load a
    // pixel. Null where that build is not in use, or the texture is not drawn from heavily.
    std::unique_ptr<uint32_t[], UnmapWords> quads;
    double drawnThisFrame = 0;  // pixels drawn from it since the last present, while it has none
};

// Makes the texture's neighbourhoods, or brings them up to date after its texels in [left, right) x
// [top, bottom) changed; empties them where the build in use does not fetch them.
void BuildFilterQuads(SoftTexture& texture, int left, int top, int right, int bottom);

struct RasterTarget {
    uint32_t* pixels;
    int width;       // pixels of a row drawn into: columns [left, width)
    int stride;      // pixels from one row to the next
    int left = 0;    // the first column drawn into (the picture's edge when bars flank it)
};

// Replays every batch into rows [top, bottom) of the target; texture id n is textures[n - 1]. One
// build per instruction set, each in its own file compiled with that set's flags; all draw the same
// picture. DrawBandSse41, DrawBandAvx2 and DrawBandAvx512 exist on x86 only, and may only be called where
// SoftwareRasterBest says the processor runs them.
using DrawBandFn = void (*)(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                            const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top,
                            int bottom);
void DrawBandPlain(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                   const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom);
void DrawBandSse41(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                   const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom);
void DrawBandAvx2(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                  const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom);
void DrawBandAvx512(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                    const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom);

// The builds of the rasterizer, from plain C++ up to the widest.
enum class RasterBuild { Plain, Sse41, Avx2, Avx512 };

// The widest build this processor runs.
RasterBuild SoftwareRasterBest();
// Which build the software back end draws with: the best one unless a test asks for a narrower one
// to check that it draws the same picture (a wider one than the best is not taken).
void SoftwareRasterUse(RasterBuild build);
RasterBuild SoftwareRasterInUse();
