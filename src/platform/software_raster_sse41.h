// software_raster_sse41.h -- the software rasterizer four pixels at a time (SSE4.1): the whole span in
// that build, the short ends of spans in the wider ones
#pragma once
#include <immintrin.h>

namespace {

// The tint on 16-bit lanes for two pixels; an untextured quad is just this colour.
using Tint = __m128i;

RASTER_INLINE Tint MakeTint(uint32_t colour)
{
    return _mm_unpacklo_epi8(_mm_set1_epi32((int)colour), _mm_setzero_si128());
}

// Exact round(x / 255) for 0 <= x <= 65025, on 16-bit lanes.
RASTER_INLINE __m128i Div255(__m128i x)
{
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha lane copied over its four lanes.
RASTER_INLINE __m128i SpreadAlpha(__m128i x)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

// Blends two source pixels (16-bit lanes, already tinted) over two destination pixels.
template <int Blend>
RASTER_INLINE __m128i BlendPair(__m128i src, __m128i dst)
{
    if constexpr (Blend == BlendSolid) {
        return src;
    } else if constexpr (Blend == BlendAlpha) {
        __m128i a = SpreadAlpha(src);
        __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return Div255(_mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, inv)));
    } else if constexpr (Blend == BlendMultiply) {
        return Div255(_mm_mullo_epi16(src, dst));
    } else {
        __m128i a = SpreadAlpha(src);
        return _mm_add_epi16(dst, Div255(_mm_mullo_epi16(src, a)));  // saturated by the pack
    }
}

// Texels of four pixels on 16-bit lanes: pixels 0 and 1 in lo, 2 and 3 in hi (as unpacking four
// destination pixels gives them).
struct Texels4 {
    __m128i lo, hi;
};

RASTER_INLINE Texels4 Widen(__m128i texels)
{
    return Texels4{_mm_unpacklo_epi8(texels, _mm_setzero_si128()), _mm_unpackhi_epi8(texels, _mm_setzero_si128())};
}

// Four texels (or the plain colour) tinted and blended over four destination pixels.
// An untinted quad (opaque white) leaves texels as they are, so the tint multiply is skipped for it.
template <int Blend, bool Textured, bool Tinted>
RASTER_INLINE __m128i Shade4(Texels4 texels, __m128i dst, __m128i tint)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i srcLo, srcHi;
    if constexpr (Textured && !Tinted) {
        srcLo = texels.lo;
        srcHi = texels.hi;
    } else if constexpr (Textured) {
        srcLo = Div255(_mm_mullo_epi16(texels.lo, tint));
        srcHi = Div255(_mm_mullo_epi16(texels.hi, tint));
    } else {
        srcLo = srcHi = tint;
    }
    __m128i lo = BlendPair<Blend>(srcLo, _mm_unpacklo_epi8(dst, zero));
    __m128i hi = BlendPair<Blend>(srcHi, _mm_unpackhi_epi8(dst, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32((int)0xFF000000));
}

// What a span needs to know about the quad's texture.
struct SpanTexture {
    const uint32_t* texels = nullptr;
    int width = 1, height = 1;
    __m128i maxU, maxV;            // last texel column and row
    __m128i maxFirstU, maxFirstV;  // last first-of-a-pair column and row, for filtering
    __m128i pitchAndOne;           // 16-bit pairs (1, width) for the index multiply-add
};

SpanTexture MakeSpanTexture(const uint32_t* texels, int width, int height)
{
    SpanTexture t;
    t.texels = texels;
    t.width = width;
    t.height = height;
    t.maxU = _mm_set1_epi32(width - 1);
    t.maxV = _mm_set1_epi32(height - 1);
    t.maxFirstU = _mm_set1_epi32(std::max(width - 2, 0));
    t.maxFirstV = _mm_set1_epi32(std::max(height - 2, 0));
    t.pitchAndOne = _mm_set1_epi32((width << 16) | 1);
    return t;
}

// Texel index v * width + u of four pixels, from coordinates already clamped to the texture
// (textures are at most MaxTextureSide wide, so both fit the 16-bit multiply-add).
RASTER_INLINE __m128i TexelIndex(__m128i u, __m128i v, __m128i pitchAndOne)
{
    return _mm_madd_epi16(_mm_or_si128(u, _mm_slli_epi32(v, 16)), pitchAndOne);
}

// Four nearest texels for pixel centres at U, V (texel units). Truncation instead of floor only
// differs below 0, where the clamp decides anyway.
RASTER_INLINE __m128i FetchNearest(__m128 u, __m128 v, const SpanTexture& t)
{
    __m128i iu = _mm_cvttps_epi32(u);
    __m128i iv = _mm_cvttps_epi32(v);
    iu = _mm_min_epi32(_mm_max_epi32(iu, _mm_setzero_si128()), t.maxU);
    iv = _mm_min_epi32(_mm_max_epi32(iv, _mm_setzero_si128()), t.maxV);
    __m128i index = TexelIndex(iu, iv, t.pitchAndOne);
    const uint32_t* tx = t.texels;
    __m128i r = _mm_cvtsi32_si128((int)tx[_mm_cvtsi128_si32(index)]);
    r = _mm_insert_epi32(r, (int)tx[_mm_extract_epi32(index, 1)], 1);
    r = _mm_insert_epi32(r, (int)tx[_mm_extract_epi32(index, 2)], 2);
    return _mm_insert_epi32(r, (int)tx[_mm_extract_epi32(index, 3)], 3);
}

// Two texel pairs blended by 7-bit weights: (a * (128 - w) + b * w) / 128, rounded, on 16-bit lanes.
// Worked as a + ((b - a) * w + 64) / 128 with the division rounding down, which is the same number:
// one multiply instead of two, and (b - a) * w still fits 16 bits.
RASTER_INLINE __m128i Lerp7(__m128i a, __m128i b, __m128i w)
{
    __m128i step = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), w), _mm_set1_epi16(64));
    return _mm_add_epi16(a, _mm_srai_epi16(step, 7));
}

// Splits a coordinate in 1/128 texels into the first of two neighbouring texels and the weight of the
// second, clamped to the edge: before the first texel the weight is 0, past the last it is 128.
RASTER_INLINE void SplitFiltered(__m128i fixed, __m128i maxFirst, __m128i& first, __m128i& weight)
{
    first = _mm_srai_epi32(fixed, 7);
    weight = _mm_and_si128(fixed, _mm_set1_epi32(127));
    __m128i before = _mm_cmplt_epi32(first, _mm_setzero_si128());
    __m128i past = _mm_cmpgt_epi32(first, maxFirst);
    weight = _mm_andnot_si128(before, weight);
    weight = _mm_blendv_epi8(weight, _mm_set1_epi32(128), past);
    first = _mm_min_epi32(_mm_max_epi32(first, _mm_setzero_si128()), maxFirst);
}

// Each pixel's 32-bit weight spread over the four 16-bit lanes of its channels: pixels 0 and 1 in lo,
// 2 and 3 in hi.
RASTER_INLINE void SpreadWeights(__m128i w, __m128i& lo, __m128i& hi)
{
    __m128i w16 = _mm_packs_epi32(w, w);          // w0 w1 w2 w3 w0 w1 w2 w3
    __m128i pairs = _mm_unpacklo_epi16(w16, w16); // w0 w0 w1 w1 w2 w2 w3 w3
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}

// Left and right texel of two pixels' horizontal pairs, on 16-bit lanes.
RASTER_INLINE void SplitPairs(const uint32_t* a, const uint32_t* b, __m128i& left, __m128i& right)
{
    __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)a), _mm_loadl_epi64((const __m128i*)b));
    both = _mm_shuffle_epi32(both, _MM_SHUFFLE(3, 1, 2, 0));  // left a, left b, right a, right b
    left = _mm_unpacklo_epi8(both, _mm_setzero_si128());
    right = _mm_unpackhi_epi8(both, _mm_setzero_si128());
}

// Four bilinear samples for pixel centres at U, V: texel centres sit at +0.5, edges clamp. Each pixel
// reads two neighbouring texels of two rows as two 8-byte loads (textures are at least 2 x 2 here).
template <bool Clamp>
RASTER_INLINE Texels4 FetchBilinear(__m128 u, __m128 v, const SpanTexture& t)
{
    const __m128 scale = _mm_set1_ps(128.0f), half = _mm_set1_ps(64.0f);
    __m128i fu = _mm_cvttps_epi32(_mm_sub_ps(_mm_mul_ps(u, scale), half));
    __m128i fv = _mm_cvttps_epi32(_mm_sub_ps(_mm_mul_ps(v, scale), half));
    __m128i u0, wu, v0, wv;
    if constexpr (Clamp) {
        SplitFiltered(fu, t.maxFirstU, u0, wu);
        SplitFiltered(fv, t.maxFirstV, v0, wv);
    } else {
        u0 = _mm_srai_epi32(fu, 7);
        wu = _mm_and_si128(fu, _mm_set1_epi32(127));
        v0 = _mm_srai_epi32(fv, 7);
        wv = _mm_and_si128(fv, _mm_set1_epi32(127));
    }
    alignas(16) int at[4];
    _mm_store_si128((__m128i*)at, TexelIndex(u0, v0, t.pitchAndOne));
    const uint32_t* tx = t.texels;
    const int pitch = t.width;
    __m128i topL01, topR01, botL01, botR01, topL23, topR23, botL23, botR23;
    SplitPairs(tx + at[0], tx + at[1], topL01, topR01);
    SplitPairs(tx + at[0] + pitch, tx + at[1] + pitch, botL01, botR01);
    SplitPairs(tx + at[2], tx + at[3], topL23, topR23);
    SplitPairs(tx + at[2] + pitch, tx + at[3] + pitch, botL23, botR23);
    __m128i wuLo, wuHi, wvLo, wvHi;
    SpreadWeights(wu, wuLo, wuHi);
    SpreadWeights(wv, wvLo, wvHi);
    __m128i lo = Lerp7(Lerp7(topL01, topR01, wuLo), Lerp7(botL01, botR01, wuLo), wvLo);
    __m128i hi = Lerp7(Lerp7(topL23, topR23, wuHi), Lerp7(botL23, botR23, wuHi), wvHi);
    return Texels4{lo, hi};
}

// Four pixels of a span, as Block8 (and exactly the same arithmetic, pixel for pixel).
template <int Blend, int Sample, bool Tinted, bool Masked>
RASTER_INLINE void Block4(uint32_t* dst, __m128 k, __m128 u0, __m128 v0, __m128 du, __m128 dv, const SpanTexture& tex,
                          __m128i tint, int inside)
{
    constexpr bool Textured = Sample != SampleNone;
    Texels4 texels{_mm_setzero_si128(), _mm_setzero_si128()};
    if constexpr (Sample == SampleNearest)
        texels = Widen(FetchNearest(_mm_add_ps(u0, _mm_mul_ps(du, k)), _mm_add_ps(v0, _mm_mul_ps(dv, k)), tex));
    else if constexpr (Sample == SampleBilinear || Sample == SampleInside)
        texels = FetchBilinear<Sample == SampleBilinear || Masked>(_mm_add_ps(u0, _mm_mul_ps(du, k)),
                                                         _mm_add_ps(v0, _mm_mul_ps(dv, k)), tex);
    if constexpr (!Masked) {
        __m128i d = _mm_loadu_si128((__m128i*)dst);
        _mm_storeu_si128((__m128i*)dst, Shade4<Blend, Textured, Tinted>(texels, d, tint));
    } else {
#if RASTER_LEVEL >= 2
        __m128i keep = _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(inside));
        __m128i d = _mm_maskload_epi32((const int*)dst, keep);
        _mm_maskstore_epi32((int*)dst, keep, Shade4<Blend, Textured, Tinted>(texels, d, tint));
#else
        alignas(16) uint32_t part[4] = {0, 0, 0, 0};
        for (int i = 0; i < inside; i++) part[i] = dst[i];
        __m128i d = _mm_load_si128((const __m128i*)part);
        _mm_store_si128((__m128i*)part, Shade4<Blend, Textured, Tinted>(texels, d, tint));
        for (int i = 0; i < inside; i++) dst[i] = part[i];
#endif
    }
}

// Shades pixels [i, count) of a span four at a time: the whole span here, the short end of a span in
// the wider builds.
template <int Blend, int Sample, bool Tinted>
RASTER_INLINE void DrawSpan4(uint32_t* dst, int i, int count, float u, float du, float v, float dv,
                             const SpanTexture& tex, __m128i tint)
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
