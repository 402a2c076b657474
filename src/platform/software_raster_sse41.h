// software_raster_sse41.h -- the software rasterizer four pixels at a time (SSE4.1): the whole span in
// that build, the short ends of spans in the wider ones
#pragma once
#include <immintrin.h>

namespace {

// The tint on 16-bit lanes for two pixels; an untextured quad is just this colour.
using Tint = Lanes128;

RASTER_INLINE Tint MakeTint(uint32_t colour)
{
    return Tint{_mm_unpacklo_epi8(_mm_set1_epi32((int)colour), _mm_setzero_si128())};
}

// What a span needs to know about the quad's texture.
struct SpanTexture {
    const uint32_t* texels = nullptr;
    int width = 1, height = 1;
    Lanes128 maxU, maxV;            // last texel column and row
    Lanes128 maxFirstU, maxFirstV;  // last first-of-a-pair column and row, for filtering
    Lanes128 pitchAndOne;           // 16-bit pairs (1, width) for the index multiply-add
};

SpanTexture MakeSpanTexture(const uint32_t* texels, int width, int height)
{
    SpanTexture t;
    t.texels = texels;
    t.width = width;
    t.height = height;
    t.maxU = Lanes128::Splat32(width - 1);
    t.maxV = Lanes128::Splat32(height - 1);
    t.maxFirstU = Lanes128::Splat32(std::max(width - 2, 0));
    t.maxFirstV = Lanes128::Splat32(std::max(height - 2, 0));
    t.pitchAndOne = Lanes128::Splat32((width << 16) | 1);
    return t;
}

// Four nearest texels for pixel centres at U, V (texel units). Truncation instead of floor only
// differs below 0, where the clamp decides anyway.
RASTER_INLINE Lanes128 FetchNearest(__m128 u, __m128 v, const SpanTexture& t)
{
    const Lanes128 zero = Lanes128::Zero();
    Lanes128 iu = Min32(Max32(Lanes128{_mm_cvttps_epi32(u)}, zero), t.maxU);
    Lanes128 iv = Min32(Max32(Lanes128{_mm_cvttps_epi32(v)}, zero), t.maxV);
    __m128i index = TexelIndex(iu, iv, t.pitchAndOne).v;
    const uint32_t* tx = t.texels;
    __m128i r = _mm_cvtsi32_si128((int)tx[_mm_cvtsi128_si32(index)]);
    r = _mm_insert_epi32(r, (int)tx[_mm_extract_epi32(index, 1)], 1);
    r = _mm_insert_epi32(r, (int)tx[_mm_extract_epi32(index, 2)], 2);
    return Lanes128{_mm_insert_epi32(r, (int)tx[_mm_extract_epi32(index, 3)], 3)};
}

// Each pixel's 32-bit weight spread over the four 16-bit lanes of its channels: pixels 0 and 1 in lo,
// 2 and 3 in hi.
RASTER_INLINE void SpreadWeights(Lanes128 w, Lanes128& lo, Lanes128& hi)
{
    __m128i w16 = _mm_packs_epi32(w.v, w.v);        // w0 w1 w2 w3 w0 w1 w2 w3
    __m128i pairs = _mm_unpacklo_epi16(w16, w16);  // w0 w0 w1 w1 w2 w2 w3 w3
    lo = Lanes128{_mm_unpacklo_epi32(pairs, pairs)};
    hi = Lanes128{_mm_unpackhi_epi32(pairs, pairs)};
}

// Left and right texel of two pixels' horizontal pairs, on 16-bit lanes.
RASTER_INLINE void SplitPairs(const uint32_t* a, const uint32_t* b, Lanes128& left, Lanes128& right)
{
    __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)a), _mm_loadl_epi64((const __m128i*)b));
    both = _mm_shuffle_epi32(both, _MM_SHUFFLE(3, 1, 2, 0));  // left a, left b, right a, right b
    Texels<Lanes128> texels = Widen(Lanes128{both});
    left = texels.lo;
    right = texels.hi;
}

// Four bilinear samples for pixel centres at U, V: texel centres sit at +0.5, edges clamp. Each pixel
// reads two neighbouring texels of two rows as two 8-byte loads (textures are at least 2 x 2 here).
template <bool Clamp>
RASTER_INLINE Texels<Lanes128> FetchBilinear(__m128 u, __m128 v, const SpanTexture& t)
{
    const __m128 scale = _mm_set1_ps(128.0f), half = _mm_set1_ps(64.0f);
    Lanes128 fu{_mm_cvttps_epi32(_mm_sub_ps(_mm_mul_ps(u, scale), half))};
    Lanes128 fv{_mm_cvttps_epi32(_mm_sub_ps(_mm_mul_ps(v, scale), half))};
    Lanes128 u0, wu, v0, wv;
    if constexpr (Clamp) {
        SplitFiltered(fu, t.maxFirstU, u0, wu);
        SplitFiltered(fv, t.maxFirstV, v0, wv);
    } else {
        u0 = ShiftRight32<7>(fu);
        wu = And(fu, Lanes128::Splat32(127));
        v0 = ShiftRight32<7>(fv);
        wv = And(fv, Lanes128::Splat32(127));
    }
    alignas(16) int at[4];
    _mm_store_si128((__m128i*)at, TexelIndex(u0, v0, t.pitchAndOne).v);
    const uint32_t* tx = t.texels;
    const int pitch = t.width;
    Lanes128 topL01, topR01, botL01, botR01, topL23, topR23, botL23, botR23;
    SplitPairs(tx + at[0], tx + at[1], topL01, topR01);
    SplitPairs(tx + at[0] + pitch, tx + at[1] + pitch, botL01, botR01);
    SplitPairs(tx + at[2], tx + at[3], topL23, topR23);
    SplitPairs(tx + at[2] + pitch, tx + at[3] + pitch, botL23, botR23);
    Lanes128 wuLo, wuHi, wvLo, wvHi;
    SpreadWeights(wu, wuLo, wuHi);
    SpreadWeights(wv, wvLo, wvHi);
    Lanes128 lo = Lerp7(Lerp7(topL01, topR01, wuLo), Lerp7(botL01, botR01, wuLo), wvLo);
    Lanes128 hi = Lerp7(Lerp7(topL23, topR23, wuHi), Lerp7(botL23, botR23, wuHi), wvHi);
    return Texels<Lanes128>{lo, hi};
}

// Four pixels of a span, as Block8 (and exactly the same arithmetic, pixel for pixel).
template <int Blend, int Sample, bool Tinted, bool Masked>
RASTER_INLINE void Block4(uint32_t* dst, __m128 k, __m128 u0, __m128 v0, __m128 du, __m128 dv, const SpanTexture& tex,
                          Lanes128 tint, int inside)
{
    constexpr bool Textured = Sample != SampleNone;
    Texels<Lanes128> texels{Lanes128::Zero(), Lanes128::Zero()};
    if constexpr (Sample == SampleNearest)
        texels = Widen(FetchNearest(_mm_add_ps(u0, _mm_mul_ps(du, k)), _mm_add_ps(v0, _mm_mul_ps(dv, k)), tex));
    else if constexpr (Sample == SampleBilinear || Sample == SampleInside)
        texels = FetchBilinear<Sample == SampleBilinear || Masked>(_mm_add_ps(u0, _mm_mul_ps(du, k)),
                                                                   _mm_add_ps(v0, _mm_mul_ps(dv, k)), tex);
    if constexpr (!Masked) {
        Lanes128 d{_mm_loadu_si128((__m128i*)dst)};
        _mm_storeu_si128((__m128i*)dst, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
    } else {
#if RASTER_LEVEL >= 2
        __m128i keep = _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(inside));
        Lanes128 d{_mm_maskload_epi32((const int*)dst, keep)};
        _mm_maskstore_epi32((int*)dst, keep, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
#else
        alignas(16) uint32_t part[4] = {0, 0, 0, 0};
        for (int i = 0; i < inside; i++) part[i] = dst[i];
        Lanes128 d{_mm_load_si128((const __m128i*)part)};
        _mm_store_si128((__m128i*)part, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
        for (int i = 0; i < inside; i++) dst[i] = part[i];
#endif
    }
}

// Shades pixels [i, count) of a span four at a time: the whole span here, the short end of a span in
// the wider builds.
template <int Blend, int Sample, bool Tinted>
RASTER_INLINE void DrawSpan4(uint32_t* dst, int i, int count, float u, float du, float v, float dv,
                             const SpanTexture& tex, Lanes128 tint)
{
    const __m128 du4 = _mm_set1_ps(du), dv4 = _mm_set1_ps(dv);
    const __m128 u4 = _mm_set1_ps(u), v4 = _mm_set1_ps(v);
    __m128 k = _mm_add_ps(_mm_setr_ps(0, 1, 2, 3), _mm_set1_ps((float)i));
    const __m128 four = _mm_set1_ps(4);
    for (; i + 4 <= count; i += 4) {
        Block4<Blend, Sample, Tinted, false>(dst + i, k, u4, v4, du4, dv4, tex, tint, 4);
        k = _mm_add_ps(k, four);
    }
    if (i < count) Block4<Blend, Sample, Tinted, true>(dst + i, k, u4, v4, du4, dv4, tex, tint, count - i);
}

#if RASTER_LEVEL == 1
// What every span of a batch shares: the texture in the form the fetches want.
struct BatchTexture {
    SpanTexture narrow;
};

BatchTexture MakeBatchTexture(const uint32_t* texels, int width, int height, const uint32_t*)
{
    return BatchTexture{MakeSpanTexture(texels, width, height)};
}

// Shades count pixels of one row from dst on, U and V given at the first pixel's centre. No pixel
// outside the span is touched, so rows need no spare room and may be the window's own pixels.
template <int Blend, int Sample, bool Tinted>
void DrawSpan(uint32_t* dst, int count, float u, float du, float v, float dv, const BatchTexture& tex, Tint tint)
{
    DrawSpan4<Blend, Sample, Tinted>(dst, 0, count, u, du, v, dv, tex.narrow, tint);
}
#endif

}  // namespace
