// software_raster_avx512.h -- the software rasterizer sixteen pixels at a time (AVX-512 F, BW and VL)
#pragma once
#include <immintrin.h>

namespace {

// The same work sixteen pixels at a time, for processors with AVX-512 (foundation, byte and word, and
// vector length). Each 128-bit lane holds four pixels, as in the eight-pixel code, so every step is the
// same arithmetic and all builds draw exactly the same picture.

RASTER_INLINE __m512i Div255(__m512i x)
{
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

// A pattern of sixteen bytes repeated in every 128-bit lane, for the in-lane byte shuffles.
RASTER_INLINE __m512i EveryLane(__m128i pattern)
{
    return _mm512_broadcast_i32x4(pattern);
}

RASTER_INLINE __m512i SpreadAlpha(__m512i x)
{
    const __m512i alphaLanes = EveryLane(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    return _mm512_shuffle_epi8(x, alphaLanes);
}

template <int Blend>
RASTER_INLINE __m512i BlendPair(__m512i src, __m512i dst)
{
    if constexpr (Blend == BlendSolid) {
        return src;
    } else if constexpr (Blend == BlendAlpha) {
        __m512i a = SpreadAlpha(src);
        __m512i inv = _mm512_sub_epi16(_mm512_set1_epi16(255), a);
        return Div255(_mm512_add_epi16(_mm512_mullo_epi16(src, a), _mm512_mullo_epi16(dst, inv)));
    } else if constexpr (Blend == BlendMultiply) {
        return Div255(_mm512_mullo_epi16(src, dst));
    } else {
        __m512i a = SpreadAlpha(src);
        return _mm512_add_epi16(dst, Div255(_mm512_mullo_epi16(src, a)));
    }
}

// Texels of sixteen pixels on 16-bit lanes: pixels 0, 1 | 4, 5 | 8, 9 | 12, 13 in lo and the others
// in hi, the order unpacking sixteen destination pixels gives.
struct Texels16 {
    __m512i lo, hi;
};

RASTER_INLINE Texels16 Widen(__m512i texels)
{
    return Texels16{_mm512_unpacklo_epi8(texels, _mm512_setzero_si512()),
                    _mm512_unpackhi_epi8(texels, _mm512_setzero_si512())};
}

template <int Blend, bool Textured, bool Tinted>
RASTER_INLINE __m512i Shade16(Texels16 texels, __m512i dst, __m512i tint)
{
    const __m512i zero = _mm512_setzero_si512();
    __m512i srcLo, srcHi;
    if constexpr (Textured && !Tinted) {
        srcLo = texels.lo;
        srcHi = texels.hi;
    } else if constexpr (Textured) {
        srcLo = Div255(_mm512_mullo_epi16(texels.lo, tint));
        srcHi = Div255(_mm512_mullo_epi16(texels.hi, tint));
    } else {
        srcLo = srcHi = tint;
    }
    __m512i lo = BlendPair<Blend>(srcLo, _mm512_unpacklo_epi8(dst, zero));
    __m512i hi = BlendPair<Blend>(srcHi, _mm512_unpackhi_epi8(dst, zero));
    return _mm512_or_si512(_mm512_packus_epi16(lo, hi), _mm512_set1_epi32((int)0xFF000000));
}

// What the sixteen-pixel fetches need, widened once per span.
struct Texture16 {
    const uint32_t* texels;
    int width;
    __m512i maxU, maxV, maxFirstU, maxFirstV, pitchAndOne;
    const uint32_t* quads;       // each texel's filter neighbourhood, or null (see SoftTexture)
    __m512i quadPitchAndOne;     // 16-bit pairs (4, 4 * width): quads are four words apart
};

RASTER_INLINE __m512i TexelIndex(__m512i u, __m512i v, __m512i pitchAndOne)
{
    return _mm512_madd_epi16(_mm512_or_si512(u, _mm512_slli_epi32(v, 16)), pitchAndOne);
}

RASTER_INLINE __m512i FetchNearest(__m512 u, __m512 v, const Texture16& t)
{
    const __m512i zero = _mm512_setzero_si512();
    __m512i iu = _mm512_min_epi32(_mm512_max_epi32(_mm512_cvttps_epi32(u), zero), t.maxU);
    __m512i iv = _mm512_min_epi32(_mm512_max_epi32(_mm512_cvttps_epi32(v), zero), t.maxV);
    return _mm512_i32gather_epi32(TexelIndex(iu, iv, t.pitchAndOne), (const int*)t.texels, 4);
}

RASTER_INLINE __m512i Lerp7(__m512i a, __m512i b, __m512i w)
{
    __m512i step = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(b, a), w), _mm512_set1_epi16(64));
    return _mm512_add_epi16(a, _mm512_srai_epi16(step, 7));
}

RASTER_INLINE void SplitFiltered(__m512i fixed, __m512i maxFirst, __m512i& first, __m512i& weight)
{
    const __m512i zero = _mm512_setzero_si512();
    first = _mm512_srai_epi32(fixed, 7);
    weight = _mm512_and_si512(fixed, _mm512_set1_epi32(127));
    __mmask16 before = _mm512_cmpgt_epi32_mask(zero, first);
    __mmask16 past = _mm512_cmpgt_epi32_mask(first, maxFirst);
    weight = _mm512_maskz_mov_epi32((__mmask16)~before, weight);
    weight = _mm512_mask_mov_epi32(weight, past, _mm512_set1_epi32(128));
    first = _mm512_min_epi32(_mm512_max_epi32(first, zero), maxFirst);
}

// Eight 8-byte texel pairs at texel offsets a .. h from base, two to each 128-bit lane.
RASTER_INLINE __m128i LoadTwoPairs(const uint32_t* base, int a, int b)
{
    __m128i pair = _mm_loadl_epi64((const __m128i*)(base + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(pair), (const double*)(base + b)));
}

RASTER_INLINE __m512i LoadPairs(const uint32_t* base, int a, int b, int c, int d, int e, int f, int g, int h)
{
    __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(base, a, b)), LoadTwoPairs(base, c, d), 1);
    __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(base, e, f)), LoadTwoPairs(base, g, h), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// The pairs of the pixels whose texels make up the lo half of Texels16 (0, 1 | 4, 5 | 8, 9 | 12, 13),
// and of those of the hi half (2, 3 | 6, 7 | 10, 11 | 14, 15).
RASTER_INLINE __m512i LoadFirstPairs(const uint32_t* base, const int* at)
{
    return LoadPairs(base, at[0], at[1], at[4], at[5], at[8], at[9], at[12], at[13]);
}

RASTER_INLINE __m512i LoadLastPairs(const uint32_t* base, const int* at)
{
    return LoadPairs(base, at[2], at[3], at[6], at[7], at[10], at[11], at[14], at[15]);
}

RASTER_INLINE void SplitPairs(__m512i pairs, __m512i& left, __m512i& right)
{
    __m512i sorted = _mm512_shuffle_epi32(pairs, _MM_PERM_DBCA);
    left = _mm512_unpacklo_epi8(sorted, _mm512_setzero_si512());
    right = _mm512_unpackhi_epi8(sorted, _mm512_setzero_si512());
}

RASTER_INLINE __m512i SpreadWeights(__m512i w, __m512i order)
{
    __m512i spread = _mm512_permutexvar_epi32(order, w);
    return _mm512_or_si512(spread, _mm512_slli_epi32(spread, 16));
}

// U and V come in 1/128 texels (see DrawSpan).
RASTER_INLINE Texels16 FetchBilinear(__m512 u, __m512 v, const Texture16& t)
{
    const __m512 half = _mm512_set1_ps(64.0f);
    __m512i fu = _mm512_cvttps_epi32(_mm512_sub_ps(u, half));
    __m512i fv = _mm512_cvttps_epi32(_mm512_sub_ps(v, half));
    __m512i u0, wu, v0, wv;
    SplitFiltered(fu, t.maxFirstU, u0, wu);
    SplitFiltered(fv, t.maxFirstV, v0, wv);
    alignas(64) int at[16];
    _mm512_store_si512((__m512i*)at, TexelIndex(u0, v0, t.pitchAndOne));
    const uint32_t* top = t.texels;
    const uint32_t* bottom = t.texels + t.width;
    const __m512i firstOrder = _mm512_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5, 8, 8, 9, 9, 12, 12, 13, 13);
    const __m512i lastOrder = _mm512_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7, 10, 10, 11, 11, 14, 14, 15, 15);
    __m512i topL, topR, botL, botR;
    SplitPairs(LoadFirstPairs(top, at), topL, topR);
    SplitPairs(LoadFirstPairs(bottom, at), botL, botR);
    __m512i wuSpread = SpreadWeights(wu, firstOrder), wvSpread = SpreadWeights(wv, firstOrder);
    __m512i first = Lerp7(Lerp7(topL, topR, wuSpread), Lerp7(botL, botR, wuSpread), wvSpread);
    SplitPairs(LoadLastPairs(top, at), topL, topR);
    SplitPairs(LoadLastPairs(bottom, at), botL, botR);
    wuSpread = SpreadWeights(wu, lastOrder);
    wvSpread = SpreadWeights(wv, lastOrder);
    __m512i last = Lerp7(Lerp7(topL, topR, wuSpread), Lerp7(botL, botR, wuSpread), wvSpread);
    return Texels16{first, last};
}

// Byte shuffles spreading a 16-bit value of each lane's first two pixels (pixels 0, 1 | 4, 5 | ...) over
// their four channels, and of its last two (2, 3 | 6, 7 | ...): the orders of Texels16's halves.
RASTER_INLINE __m512i FirstPixelsOfLanes()
{
    return EveryLane(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
}

RASTER_INLINE __m512i LastPixelsOfLanes()
{
    return EveryLane(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
}

// As the eight-pixel FilterAcross.
RASTER_INLINE __m512i FilterAcross(__m512i pairs, __m512i weights)
{
    const __m512i interleave = EveryLane(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    __m512i mixed = _mm512_shuffle_epi8(pairs, interleave);
    __m512i sum = _mm512_maddubs_epi16(mixed, weights);
    sum = _mm512_add_epi16(sum, _mm512_and_si512(mixed, _mm512_set1_epi16(0xFF)));
    return _mm512_mulhrs_epi16(sum, _mm512_set1_epi16(256));
}

// As the eight-pixel FetchInside.
template <bool ClampIndex>
RASTER_INLINE Texels16 FetchInside(__m512 u, __m512 v, const Texture16& t)
{
    const __m512 half = _mm512_set1_ps(64.0f);
    __m512i fu = _mm512_cvttps_epi32(_mm512_sub_ps(u, half));
    __m512i fv = _mm512_cvttps_epi32(_mm512_sub_ps(v, half));
    const __m512i low7 = _mm512_set1_epi32(127);
    __m512i u0 = _mm512_srai_epi32(fu, 7), wu = _mm512_and_si512(fu, low7);
    __m512i v0 = _mm512_srai_epi32(fv, 7), wv = _mm512_and_si512(fv, low7);
    if constexpr (ClampIndex) {
        const __m512i zero = _mm512_setzero_si512();
        u0 = _mm512_min_epi32(_mm512_max_epi32(u0, zero), t.maxFirstU);
        v0 = _mm512_min_epi32(_mm512_max_epi32(v0, zero), t.maxFirstV);
    }
    alignas(64) int at[16];
    _mm512_store_si512((__m512i*)at, TexelIndex(u0, v0, t.pitchAndOne));
    const uint32_t* top = t.texels;
    const uint32_t* bottom = t.texels + t.width;
    const __m512i firstPixels = FirstPixelsOfLanes(), lastPixels = LastPixelsOfLanes();
    __m512i across = _mm512_or_si512(_mm512_slli_epi32(wu, 8), _mm512_sub_epi32(low7, wu));
    __m512i acrossFirst = _mm512_shuffle_epi8(across, firstPixels);
    __m512i top01 = FilterAcross(LoadFirstPairs(top, at), acrossFirst);
    __m512i bottom01 = FilterAcross(LoadFirstPairs(bottom, at), acrossFirst);
    __m512i first = Lerp7(top01, bottom01, _mm512_shuffle_epi8(wv, firstPixels));
    __m512i acrossLast = _mm512_shuffle_epi8(across, lastPixels);
    __m512i top23 = FilterAcross(LoadLastPairs(top, at), acrossLast);
    __m512i bottom23 = FilterAcross(LoadLastPairs(bottom, at), acrossLast);
    __m512i last = Lerp7(top23, bottom23, _mm512_shuffle_epi8(wv, lastPixels));
    return Texels16{first, last};
}

// Sixteen pixels' texels from pixel k on, by the texture's sampling; Block16 and the span's paired
// blocks both fetch through it.
template <int Sample, bool Masked>
RASTER_INLINE Texels16 Fetch16(__m512 k, __m512 u0, __m512 v0, __m512 du, __m512 dv, const Texture16& tex)
{
    Texels16 texels{_mm512_setzero_si512(), _mm512_setzero_si512()};
    __m512 u = _mm512_add_ps(u0, _mm512_mul_ps(du, k)), v = _mm512_add_ps(v0, _mm512_mul_ps(dv, k));
    if constexpr (Sample == SampleNearest)
        texels = Widen(FetchNearest(u, v, tex));
    else if constexpr (Sample == SampleBilinear)
        texels = FetchBilinear(u, v, tex);
    else if constexpr (Sample == SampleInside)
        texels = tex.quads ? FetchQuads<Masked>(u, v, tex) : FetchInside<Masked>(u, v, tex);
    return texels;
}

template <int Blend, bool Textured, bool Tinted>
RASTER_INLINE void Put16(uint32_t* dst, Texels16 texels, __m512i tint)
{
    __m512i d = _mm512_loadu_si512(dst);
    _mm512_storeu_si512(dst, Shade16<Blend, Textured, Tinted>(texels, d, tint));
}

// FetchInside from the texture's filter neighbourhoods: one 16-byte load a pixel, already in the order
// the byte multiply-adds take, instead of two 8-byte loads and a shuffle. Registers a, b, c and d hold
// pixels (0, 4, 8, 12), (1, 5, 9, 13), (2, 6, 10, 14) and (3, 7, 11, 15), one to a 128-bit lane, so
// that pairing a with b and c with d gives Texels16's order.
//
// The neighbourhoods hold each channel less 128, as signed bytes, so the weights can be the unsigned
// (128 - w, w): filtering across is then one multiply-add and one rounding shift,
// ((a - 128) (128 - w) + (b - 128) w + 64) >> 7 = FilterAcross(a, b) - 128 exactly, and filtering down
// the same way is Lerp7 less 128; the 128 goes back on at the end. The same numbers as FetchInside.
template <bool ClampIndex>
RASTER_INLINE Texels16 FetchQuads(__m512 u, __m512 v, const Texture16& t)
{
    const __m512 half = _mm512_set1_ps(64.0f);
    __m512i fu = _mm512_cvttps_epi32(_mm512_sub_ps(u, half));
    __m512i fv = _mm512_cvttps_epi32(_mm512_sub_ps(v, half));
    const __m512i low7 = _mm512_set1_epi32(127);
    __m512i u0 = _mm512_srai_epi32(fu, 7), wu = _mm512_and_si512(fu, low7);
    __m512i v0 = _mm512_srai_epi32(fv, 7), wv = _mm512_and_si512(fv, low7);
    if constexpr (ClampIndex) {
        const __m512i zero = _mm512_setzero_si512();
        u0 = _mm512_min_epi32(_mm512_max_epi32(u0, zero), t.maxFirstU);
        v0 = _mm512_min_epi32(_mm512_max_epi32(v0, zero), t.maxFirstV);
    }
    alignas(64) int at[16];
    _mm512_store_si512((__m512i*)at, TexelIndex(u0, v0, t.quadPitchAndOne));
    // Read back as sixteen plain loads, which costs less than taking each lane out of the register.
    const int* index = at;
    asm("" : "+r"(index) : "m"(at));
    const uint32_t* q = t.quads;
    auto gather4 = [&](int a, int b, int c, int d) {
        __m512i r = _mm512_castsi128_si512(_mm_loadu_si128((const __m128i*)(q + index[a])));
        r = _mm512_inserti32x4(r, _mm_loadu_si128((const __m128i*)(q + index[b])), 1);
        r = _mm512_inserti32x4(r, _mm_loadu_si128((const __m128i*)(q + index[c])), 2);
        return _mm512_inserti32x4(r, _mm_loadu_si128((const __m128i*)(q + index[d])), 3);
    };
    __m512i across = _mm512_or_si512(_mm512_slli_epi32(wu, 8), _mm512_sub_epi32(_mm512_set1_epi32(128), wu));
    auto filter = [&](__m512i quads, int pixel) {
        const __m512i pick = _mm512_set1_epi16((short)((pixel * 4) | ((pixel * 4 + 1) << 8)));
        __m512i weights = _mm512_shuffle_epi8(across, pick);
        return _mm512_mulhrs_epi16(_mm512_maddubs_epi16(weights, quads), _mm512_set1_epi16(256));
    };
    __m512i a = filter(gather4(0, 4, 8, 12), 0);
    __m512i b = filter(gather4(1, 5, 9, 13), 1);
    const __m512i firstPixels = FirstPixelsOfLanes(), lastPixels = LastPixelsOfLanes();
    __m512i first = Lerp7(_mm512_unpacklo_epi64(a, b), _mm512_unpackhi_epi64(a, b), _mm512_shuffle_epi8(wv, firstPixels));
    __m512i c = filter(gather4(2, 6, 10, 14), 2);
    __m512i d = filter(gather4(3, 7, 11, 15), 3);
    __m512i last = Lerp7(_mm512_unpacklo_epi64(c, d), _mm512_unpackhi_epi64(c, d), _mm512_shuffle_epi8(wv, lastPixels));
    const __m512i bias = _mm512_set1_epi16(128);
    return Texels16{_mm512_add_epi16(first, bias), _mm512_add_epi16(last, bias)};
}

// Sixteen pixels of a span from pixel k on, as Block8; a masked block touches only the first inside.
template <int Blend, int Sample, bool Tinted, bool Masked>
RASTER_INLINE void Block16(uint32_t* dst, __m512 k, __m512 u0, __m512 v0, __m512 du, __m512 dv, const Texture16& tex,
                           __m512i tint, int inside)
{
    constexpr bool Textured = Sample != SampleNone;
    const Texels16 texels = Fetch16<Sample, Masked>(k, u0, v0, du, dv, tex);
    if constexpr (Masked) {
        const __mmask16 keep = (__mmask16)((1u << inside) - 1);
        __m512i d = _mm512_maskz_loadu_epi32(keep, dst);
        _mm512_mask_storeu_epi32(dst, keep, Shade16<Blend, Textured, Tinted>(texels, d, tint));
    } else {
        Put16<Blend, Textured, Tinted>(dst, texels, tint);
    }
}

Texture16 MakeTexture16(const SpanTexture& t, const uint32_t* quads)
{
    return Texture16{t.texels,
                     t.width,
                     _mm512_broadcast_i32x4(t.maxU),
                     _mm512_broadcast_i32x4(t.maxV),
                     _mm512_broadcast_i32x4(t.maxFirstU),
                     _mm512_broadcast_i32x4(t.maxFirstV),
                     _mm512_broadcast_i32x4(t.pitchAndOne),
                     quads,
                     _mm512_set1_epi32((t.width << 18) | 4)};
}

// What every span of a batch shares: the texture in the forms the fetches want.
struct BatchTexture {
    SpanTexture narrow;
    WideTexture wide;
    Texture16 wide16;
};

BatchTexture MakeBatchTexture(const uint32_t* texels, int width, int height, const uint32_t* quads)
{
    BatchTexture tex;
    tex.narrow = MakeSpanTexture(texels, width, height);
    tex.wide = MakeWideTexture(tex.narrow);
    tex.wide16 = MakeTexture16(tex.narrow, quads);
    return tex;
}

// Shades count pixels of one row from dst on, U and V given at the first pixel's centre: pairs of
// sixteen-pixel blocks, then single ones, and the short end as one masked block. No pixel outside the
// span is touched, so rows need no spare room and may be the window's own pixels.
template <int Blend, int Sample, bool Tinted>
void DrawSpan(uint32_t* dst, int count, float u, float du, float v, float dv, const BatchTexture& tex, Tint tint)
{
    int i = 0;
    const __m512i tint16 = _mm512_broadcast_i32x4(tint);
    // The filtered fetches work in 1/128 texels, scaled once per span (see the AVX2 DrawSpan).
    const float scale = Sample == SampleBilinear || Sample == SampleInside ? 128.0f : 1.0f;
    const __m512 du16 = _mm512_set1_ps(du * scale), dv16 = _mm512_set1_ps(dv * scale);
    const __m512 u16 = _mm512_set1_ps(u * scale), v16 = _mm512_set1_ps(v * scale);
    __m512 k = _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512 sixteen = _mm512_set1_ps(16);
    for (; i + 32 <= count; i += 32) {
        __m512 k2 = _mm512_add_ps(k, sixteen);
        Texels16 a = Fetch16<Sample, false>(k, u16, v16, du16, dv16, tex.wide16);
        Texels16 b = Fetch16<Sample, false>(k2, u16, v16, du16, dv16, tex.wide16);
        Put16<Blend, Sample != SampleNone, Tinted>(dst + i, a, tint16);
        Put16<Blend, Sample != SampleNone, Tinted>(dst + i + 16, b, tint16);
        k = _mm512_add_ps(k2, sixteen);
    }
    for (; i + 16 <= count; i += 16) {
        Block16<Blend, Sample, Tinted, false>(dst + i, k, u16, v16, du16, dv16, tex.wide16, tint16, 16);
        k = _mm512_add_ps(k, sixteen);
    }
    // A short end takes half the work as an eight-pixel block.
    if (count - i > 8) {
        Block16<Blend, Sample, Tinted, true>(dst + i, k, u16, v16, du16, dv16, tex.wide16, tint16, count - i);
    } else if (i < count) {
        Block8<Blend, Sample, Tinted, true>(dst + i, _mm512_castps512_ps256(k), _mm512_castps512_ps256(u16),
                                            _mm512_castps512_ps256(v16), _mm512_castps512_ps256(du16),
                                            _mm512_castps512_ps256(dv16), tex.wide, _mm512_castsi512_si256(tint16),
                                            count - i);
    }
}

}  // namespace
