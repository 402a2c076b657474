// software_raster_avx2.h -- the software rasterizer eight pixels at a time (AVX2)
#pragma once
#include <immintrin.h>

namespace {

// The same work eight pixels at a time, for processors that have AVX2. Every step is the same
// arithmetic as the four-pixel code, so both draw exactly the same picture.

RASTER_INLINE __m256i Div255(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// One byte shuffle instead of two word shuffles: each pixel's alpha lane (bytes 6 and 7 of its eight)
// copied over its four lanes.
RASTER_INLINE __m256i SpreadAlpha(__m256i x)
{
    const __m256i alphaLanes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                                6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(x, alphaLanes);
}

template <int Blend>
RASTER_INLINE __m256i BlendPair(__m256i src, __m256i dst)
{
    if constexpr (Blend == BlendSolid) {
        return src;
    } else if constexpr (Blend == BlendAlpha) {
        __m256i a = SpreadAlpha(src);
        __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
        return Div255(_mm256_add_epi16(_mm256_mullo_epi16(src, a), _mm256_mullo_epi16(dst, inv)));
    } else if constexpr (Blend == BlendMultiply) {
        return Div255(_mm256_mullo_epi16(src, dst));
    } else {
        __m256i a = SpreadAlpha(src);
        return _mm256_add_epi16(dst, Div255(_mm256_mullo_epi16(src, a)));
    }
}

// Texels of eight pixels on 16-bit lanes, in the order unpacking eight destination pixels gives:
// pixels 0, 1 | 4, 5 in lo and 2, 3 | 6, 7 in hi.
struct Texels8 {
    __m256i lo, hi;
};

RASTER_INLINE Texels8 Widen(__m256i texels)
{
    return Texels8{_mm256_unpacklo_epi8(texels, _mm256_setzero_si256()),
                   _mm256_unpackhi_epi8(texels, _mm256_setzero_si256())};
}

template <int Blend, bool Textured, bool Tinted>
RASTER_INLINE __m256i Shade8(Texels8 texels, __m256i dst, __m256i tint)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i srcLo, srcHi;
    if constexpr (Textured && !Tinted) {
        srcLo = texels.lo;
        srcHi = texels.hi;
    } else if constexpr (Textured) {
        srcLo = Div255(_mm256_mullo_epi16(texels.lo, tint));
        srcHi = Div255(_mm256_mullo_epi16(texels.hi, tint));
    } else {
        srcLo = srcHi = tint;
    }
    __m256i lo = BlendPair<Blend>(srcLo, _mm256_unpacklo_epi8(dst, zero));
    __m256i hi = BlendPair<Blend>(srcHi, _mm256_unpackhi_epi8(dst, zero));
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32((int)0xFF000000));
}

// What the eight-pixel fetches need, widened once per span.
struct WideTexture {
    const uint32_t* texels;
    int width;
    __m256i maxU, maxV, maxFirstU, maxFirstV, pitchAndOne;
};

RASTER_INLINE __m256i TexelIndex(__m256i u, __m256i v, __m256i pitchAndOne)
{
    return _mm256_madd_epi16(_mm256_or_si256(u, _mm256_slli_epi32(v, 16)), pitchAndOne);
}

RASTER_INLINE __m256i FetchNearest(__m256 u, __m256 v, const WideTexture& t)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i iu = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(u), zero), t.maxU);
    __m256i iv = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(v), zero), t.maxV);
    return _mm256_i32gather_epi32((const int*)t.texels, TexelIndex(iu, iv, t.pitchAndOne), 4);
}

RASTER_INLINE __m256i Lerp7(__m256i a, __m256i b, __m256i w)
{
    __m256i step = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(b, a), w), _mm256_set1_epi16(64));
    return _mm256_add_epi16(a, _mm256_srai_epi16(step, 7));
}

RASTER_INLINE void SplitFiltered(__m256i fixed, __m256i maxFirst, __m256i& first, __m256i& weight)
{
    const __m256i zero = _mm256_setzero_si256();
    first = _mm256_srai_epi32(fixed, 7);
    weight = _mm256_and_si256(fixed, _mm256_set1_epi32(127));
    __m256i before = _mm256_cmpgt_epi32(zero, first);
    __m256i past = _mm256_cmpgt_epi32(first, maxFirst);
    weight = _mm256_andnot_si256(before, weight);
    weight = _mm256_blendv_epi8(weight, _mm256_set1_epi32(128), past);
    first = _mm256_min_epi32(_mm256_max_epi32(first, zero), maxFirst);
}

// Four pixels' texel pairs (one 8-byte gather each) into left and right texels on 16-bit lanes,
// pixels (0, 1 | 2, 3) of the four.
RASTER_INLINE void SplitPairs(__m256i pairs, __m256i& left, __m256i& right)
{
    __m256i sorted = _mm256_shuffle_epi32(pairs, _MM_SHUFFLE(3, 1, 2, 0));
    left = _mm256_unpacklo_epi8(sorted, _mm256_setzero_si256());
    right = _mm256_unpackhi_epi8(sorted, _mm256_setzero_si256());
}

// A weight per pixel of four (lanes picked by order) spread over each pixel's four 16-bit lanes.
RASTER_INLINE __m256i SpreadWeights(__m256i w, __m256i order)
{
    __m256i spread = _mm256_permutevar8x32_epi32(w, order);
    return _mm256_or_si256(spread, _mm256_slli_epi32(spread, 16));
}

// Four 8-byte texel pairs, of pixels a0, a1 in the low half and b0, b1 in the high half.
RASTER_INLINE __m256i LoadPairs(const uint32_t* base, int a0, int a1, int b0, int b1)
{
    __m128i a = _mm_loadl_epi64((const __m128i*)(base + a0));
    __m128i b = _mm_loadl_epi64((const __m128i*)(base + b0));
    a = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(a), (const double*)(base + a1)));
    b = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(b), (const double*)(base + b1)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
}

// U and V come in 1/128 texels here (see DrawSpan).
RASTER_INLINE Texels8 FetchBilinear(__m256 u, __m256 v, const WideTexture& t)
{
    const __m256 half = _mm256_set1_ps(64.0f);
    __m256i fu = _mm256_cvttps_epi32(_mm256_sub_ps(u, half));
    __m256i fv = _mm256_cvttps_epi32(_mm256_sub_ps(v, half));
    __m256i u0, wu, v0, wv;
    SplitFiltered(fu, t.maxFirstU, u0, wu);
    SplitFiltered(fv, t.maxFirstV, v0, wv);
    __m256i index = TexelIndex(u0, v0, t.pitchAndOne);
    // Plain loads beat the gather instructions here: each pixel wants one 8-byte pair from each row.
    alignas(32) int at[8];
    _mm256_store_si256((__m256i*)at, index);
    const uint32_t* top = t.texels;
    const uint32_t* bottom = t.texels + t.width;
    // Pixels 0, 1 | 4, 5 make one half of the result and 2, 3 | 6, 7 the other, the order Shade8 takes.
    const __m256i firstPixels = _mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5);
    const __m256i lastPixels = _mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7);
    __m256i topL, topR, botL, botR;
    SplitPairs(LoadPairs(top, at[0], at[1], at[4], at[5]), topL, topR);
    SplitPairs(LoadPairs(bottom, at[0], at[1], at[4], at[5]), botL, botR);
    __m256i wuSpread = SpreadWeights(wu, firstPixels), wvSpread = SpreadWeights(wv, firstPixels);
    __m256i first = Lerp7(Lerp7(topL, topR, wuSpread), Lerp7(botL, botR, wuSpread), wvSpread);
    SplitPairs(LoadPairs(top, at[2], at[3], at[6], at[7]), topL, topR);
    SplitPairs(LoadPairs(bottom, at[2], at[3], at[6], at[7]), botL, botR);
    wuSpread = SpreadWeights(wu, lastPixels);
    wvSpread = SpreadWeights(wv, lastPixels);
    __m256i last = Lerp7(Lerp7(topL, topR, wuSpread), Lerp7(botL, botR, wuSpread), wvSpread);
    return Texels8{first, last};
}

// Four pixels' texel pairs (8 bytes each, left texel then right) filtered across by byte weights
// (127 - w, w) on each channel: a * (127 - w) + b * w + a = a * (128 - w) + b * w, never past 32640,
// and the rounding high multiply by 256 is (x + 64) >> 7 -- the number Lerp7 gives, in fewer steps.
RASTER_INLINE __m256i FilterAcross(__m256i pairs, __m256i weights)
{
    const __m256i interleave = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15,
                                                0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    __m256i mixed = _mm256_shuffle_epi8(pairs, interleave);  // left, right byte of each channel
    __m256i sum = _mm256_maddubs_epi16(mixed, weights);
    sum = _mm256_add_epi16(sum, _mm256_and_si256(mixed, _mm256_set1_epi16(0xFF)));
    return _mm256_mulhrs_epi16(sum, _mm256_set1_epi16(256));
}

// Bilinear samples whose weights are below 128, that is with no edge clamping of the weights: a quad
// clear of its texture's edges. ClampIndex keeps the reads inside the texture where lanes past the end
// of a span may wander off it; the lanes drawn never need it.
// U and V come in 1/128 texels, as for FetchBilinear.
template <bool ClampIndex>
RASTER_INLINE Texels8 FetchInside(__m256 u, __m256 v, const WideTexture& t)
{
    const __m256 half = _mm256_set1_ps(64.0f);
    __m256i fu = _mm256_cvttps_epi32(_mm256_sub_ps(u, half));
    __m256i fv = _mm256_cvttps_epi32(_mm256_sub_ps(v, half));
    const __m256i low7 = _mm256_set1_epi32(127);
    __m256i u0 = _mm256_srai_epi32(fu, 7), wu = _mm256_and_si256(fu, low7);
    __m256i v0 = _mm256_srai_epi32(fv, 7), wv = _mm256_and_si256(fv, low7);
    if constexpr (ClampIndex) {
        const __m256i zero = _mm256_setzero_si256();
        u0 = _mm256_min_epi32(_mm256_max_epi32(u0, zero), t.maxFirstU);
        v0 = _mm256_min_epi32(_mm256_max_epi32(v0, zero), t.maxFirstV);
    }
    alignas(32) int at[8];
    _mm256_store_si256((__m256i*)at, TexelIndex(u0, v0, t.pitchAndOne));
    const uint32_t* top = t.texels;
    const uint32_t* bottom = t.texels + t.width;
    // Each pixel's weights spread over its channels, pixels 0, 1 | 4, 5 first and 2, 3 | 6, 7 last:
    // across as byte pairs (127 - w, w), down as 16-bit w.
    const __m256i firstPixels = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                                 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i lastPixels = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                                8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    __m256i across = _mm256_or_si256(_mm256_slli_epi32(wu, 8), _mm256_sub_epi32(low7, wu));
    __m256i top01 = FilterAcross(LoadPairs(top, at[0], at[1], at[4], at[5]), _mm256_shuffle_epi8(across, firstPixels));
    __m256i bottom01 =
        FilterAcross(LoadPairs(bottom, at[0], at[1], at[4], at[5]), _mm256_shuffle_epi8(across, firstPixels));
    __m256i first = Lerp7(top01, bottom01, _mm256_shuffle_epi8(wv, firstPixels));
    __m256i top23 = FilterAcross(LoadPairs(top, at[2], at[3], at[6], at[7]), _mm256_shuffle_epi8(across, lastPixels));
    __m256i bottom23 =
        FilterAcross(LoadPairs(bottom, at[2], at[3], at[6], at[7]), _mm256_shuffle_epi8(across, lastPixels));
    __m256i last = Lerp7(top23, bottom23, _mm256_shuffle_epi8(wv, lastPixels));
    return Texels8{first, last};
}

// Eight pixels of a span from pixel k on (k holds the eight pixel numbers within the span), of which
// the first inside are drawn. A masked block neither reads nor writes pixels past the span: the row may
// end there, and the next row may belong to another thread.
template <int Blend, int Sample, bool Tinted, bool Masked>
RASTER_INLINE void Block8(uint32_t* dst, __m256 k, __m256 u0, __m256 v0, __m256 du, __m256 dv, const WideTexture& tex,
                          __m256i tint, int inside)
{
    constexpr bool Textured = Sample != SampleNone;
    Texels8 texels{_mm256_setzero_si256(), _mm256_setzero_si256()};
    if constexpr (Sample == SampleNearest)
        texels = Widen(FetchNearest(_mm256_add_ps(u0, _mm256_mul_ps(du, k)), _mm256_add_ps(v0, _mm256_mul_ps(dv, k)), tex));
    else if constexpr (Sample == SampleBilinear)
        texels = FetchBilinear(_mm256_add_ps(u0, _mm256_mul_ps(du, k)), _mm256_add_ps(v0, _mm256_mul_ps(dv, k)), tex);
    else if constexpr (Sample == SampleInside)
        texels = FetchInside<Masked>(_mm256_add_ps(u0, _mm256_mul_ps(du, k)), _mm256_add_ps(v0, _mm256_mul_ps(dv, k)),
                                     tex);
    if constexpr (Masked) {
        __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(inside), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        __m256i d = _mm256_maskload_epi32((const int*)dst, keep);
        _mm256_maskstore_epi32((int*)dst, keep, Shade8<Blend, Textured, Tinted>(texels, d, tint));
    } else {
        __m256i d = _mm256_loadu_si256((__m256i*)dst);
        _mm256_storeu_si256((__m256i*)dst, Shade8<Blend, Textured, Tinted>(texels, d, tint));
    }
}

WideTexture MakeWideTexture(const SpanTexture& t)
{
    return WideTexture{t.texels,
                       t.width,
                       _mm256_broadcastsi128_si256(t.maxU),
                       _mm256_broadcastsi128_si256(t.maxV),
                       _mm256_broadcastsi128_si256(t.maxFirstU),
                       _mm256_broadcastsi128_si256(t.maxFirstV),
                       _mm256_broadcastsi128_si256(t.pitchAndOne)};
}

#if RASTER_LEVEL == 2
// What every span of a batch shares: the texture in the forms the fetches want.
struct BatchTexture {
    SpanTexture narrow;
    WideTexture wide;
};

BatchTexture MakeBatchTexture(const uint32_t* texels, int width, int height, const uint32_t*)
{
    BatchTexture tex;
    tex.narrow = MakeSpanTexture(texels, width, height);
    tex.wide = MakeWideTexture(tex.narrow);
    return tex;
}

// Shades count pixels of one row from dst on, U and V given at the first pixel's centre: whole blocks
// eight pixels at a time, a short end of up to four four at a time. No pixel outside the span is
// touched, so rows need no spare room and may be the window's own pixels.
template <int Blend, int Sample, bool Tinted>
void DrawSpan(uint32_t* dst, int count, float u, float du, float v, float dv, const BatchTexture& tex, Tint tint)
{
    int i = 0;
    const __m256i tint8 = _mm256_broadcastsi128_si256(tint);
    // The filtered fetches work in 1/128 texels. Scaling the span's start and step instead of every
    // pixel's coordinate gives the very same numbers (a power of two scales the rounding with it)
    // with two multiplies fewer a block.
    const float scale = Sample == SampleBilinear || Sample == SampleInside ? 128.0f : 1.0f;
    const __m256 du8 = _mm256_set1_ps(du * scale), dv8 = _mm256_set1_ps(dv * scale);
    const __m256 u8 = _mm256_set1_ps(u * scale), v8 = _mm256_set1_ps(v * scale);
    __m256 k = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 eight = _mm256_set1_ps(8);
    for (; i + 8 <= count; i += 8) {
        Block8<Blend, Sample, Tinted, false>(dst + i, k, u8, v8, du8, dv8, tex.wide, tint8, 8);
        k = _mm256_add_ps(k, eight);
    }
    if (count - i > 4) {
        Block8<Blend, Sample, Tinted, true>(dst + i, k, u8, v8, du8, dv8, tex.wide, tint8, count - i);
        return;
    }
    DrawSpan4<Blend, Sample, Tinted>(dst, i, count, u, du, v, dv, tex.narrow, tint);
}
#endif

}  // namespace
