// software_raster_impl.h -- the software rasterizer's inner loops, included once per build of them:
// software_raster_plain.cpp (plain C++, any processor), software_raster_sse41.cpp (four pixels at a
// time), software_raster_avx2.cpp (eight) and software_raster_avx512.cpp (sixteen). Each of those sets
// RASTER_LEVEL and is compiled with its own instruction-set flags; the back end picks one at run time
// from what the processor has.
//
// Quads are rasterized scanline by scanline: for each row the span between the polygon's left and right
// edges is found directly (pixel centres at +0.5, top-left rule), and the span is shaded a pixel, four,
// eight or sixteen pixels at a time. Texture coordinates are affine in screen space, which is exact for the
// parallelograms the front end produces; any other quad is split into two triangles. Blending follows
// the OpenGL functions the other back ends use, so all of them agree within rounding. The four builds
// do the same integer arithmetic on the same single-precision coordinates (their files are compiled
// without fused multiply-adds), so they draw exactly the same picture.
//
// The work is split by instruction set. software_raster_lanes.h gives each build's registers a few
// operations, and software_raster_shade.h writes the pixel arithmetic (tint, blend, filter) once over
// them. software_raster_plain.h, or software_raster_sse41.h, software_raster_avx2.h and
// software_raster_avx512.h, fetch texels and walk spans as each width does best, each wider build
// using the narrower ones for the short ends of its spans. software_raster_geometry.h turns quads into
// spans, the same in every build.
//
// Everything here has internal linkage, so the builds of it never mix.
#pragma once
#if !defined(RASTER_LEVEL)
#error "RASTER_LEVEL must be set: 0 plain, 1 SSE4.1, 2 AVX2, 3 AVX-512"
#endif
#if RASTER_LEVEL >= 1 && !defined(__SSE4_1__)
#error "the SSE4.1 rasterizer must be compiled with -msse4.1"
#endif
#if RASTER_LEVEL >= 2 && !defined(__AVX2__)
#error "the AVX2 rasterizer must be compiled with -mavx2"
#endif
#if RASTER_LEVEL >= 3 && !(defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__))
#error "the AVX-512 rasterizer must be compiled with -mavx512f -mavx512bw -mavx512vl"
#endif
#if RASTER_LEVEL >= 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "render.h"
#include "software_raster.h"

namespace {

// The helpers below make up one loop body; they must not become calls.
#define RASTER_INLINE inline __attribute__((always_inline))

// SampleInside is bilinear filtering for a quad whose texture coordinates all lie at least a texel
// inside the texture: no sample there can reach past an edge, so the clamping is left out (except in
// a span's last, partial block, whose unused lanes lie beyond the quad).
enum { SampleNone = 0, SampleNearest = 1, SampleBilinear = 2, SampleInside = 3 };

}  // namespace

#include "software_raster_lanes.h"
#include "software_raster_shade.h"
#if RASTER_LEVEL == 0
#include "software_raster_plain.h"
#else
#include "software_raster_sse41.h"
#if RASTER_LEVEL >= 2
#include "software_raster_avx2.h"
#endif
#if RASTER_LEVEL >= 3
#include "software_raster_avx512.h"
#endif
#endif
#include "software_raster_geometry.h"
