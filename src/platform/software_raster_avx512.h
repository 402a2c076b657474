// software_raster_avx512.h -- the software rasterizer sixteen pixels at a time (AVX-512 F, BW and VL)
#pragma once
#include <immintrin.h>

namespace {

// The same work sixteen pixels at a time, through the eight-pixel build's filtered fetches. Each
// 128-bit lane holds four pixels, as in the eight-pixel code, so every step is the same arithmetic and
// all builds draw exactly the same picture.

// What the sixteen-pixel fetches need, widened once per span.
struct Texture16 {
    const uint32_t* texels;
    int width;
    Lanes512 maxU, maxV, maxFirstU, maxFirstV, pitchAndOne;
    const uint32_t* quads;     // each texel's filter neighbourhood, or null (see SoftTexture)
    Lanes512 quadPitchAndOne;  // 16-bit pairs (4, 4 * width): quads are four words apart
};

// As the eight-pixel FilterFixed and FetchNearest.
RASTER_INLINE Lanes512 FilterFixed(__m512 u)
{
    return Lanes512{_mm512_cvttps_epi32(_mm512_sub_ps(u, _mm512_set1_ps(64.0f)))};
}

RASTER_INLINE Lanes512 FetchNearest(__m512 u, __m512 v, const Texture16& t)
{
    const Lanes512 zero = Lanes512::Zero();
    Lanes512 iu = Min32(Max32(Lanes512{_mm512_cvttps_epi32(u)}, zero), t.maxU);
    Lanes512 iv = Min32(Max32(Lanes512{_mm512_cvttps_epi32(v)}, zero), t.maxV);
    return Lanes512{_mm512_i32gather_epi32(TexelIndex(iu, iv, t.pitchAndOne).v, (const int*)t.texels, 4)};
}

// Eight 8-byte texel pairs at texel offsets a .. h from base, two to each 128-bit lane.
RASTER_INLINE __m128i LoadTwoPairs(const uint32_t* base, int a, int b)
{
    __m128i pair = _mm_loadl_epi64((const __m128i*)(base + a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(pair), (const double*)(base + b)));
}

RASTER_INLINE Lanes512 LoadPairs(const uint32_t* base, int a, int b, int c, int d, int e, int f, int g, int h)
{
    __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(base, a, b)), LoadTwoPairs(base, c, d), 1);
    __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoPairs(base, e, f)), LoadTwoPairs(base, g, h), 1);
    return Lanes512{_mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1)};
}

// The pairs of the pixels whose texels make up Texels' lo (0, 1 | 4, 5 | 8, 9 | 12, 13), and those of
// its hi (2, 3 | 6, 7 | 10, 11 | 14, 15).
RASTER_INLINE Lanes512 LoadFirstPairs(const Texture16&, const uint32_t* base, const int* at)
{
    return LoadPairs(base, at[0], at[1], at[4], at[5], at[8], at[9], at[12], at[13]);
}

RASTER_INLINE Lanes512 LoadLastPairs(const Texture16&, const uint32_t* base, const int* at)
{
    return LoadPairs(base, at[2], at[3], at[6], at[7], at[10], at[11], at[14], at[15]);
}

RASTER_INLINE Lanes512 FirstPixelOrder(const Texture16&)
{
    return Lanes512{_mm512_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5, 8, 8, 9, 9, 12, 12, 13, 13)};
}

RASTER_INLINE Lanes512 LastPixelOrder(const Texture16&)
{
    return Lanes512{_mm512_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7, 10, 10, 11, 11, 14, 14, 15, 15)};
}

// FetchInside from the texture's filter neighbourhoods: one 16-byte load a pixel, already in the order
// the byte multiply-adds take, instead of two 8-byte loads and a shuffle. Registers a, b, c and d hold
// pixels (0, 4, 8, 12), (1, 5, 9, 13), (2, 6, 10, 14) and (3, 7, 11, 15), one to a 128-bit lane, so
// that pairing a with b and c with d gives Texels' order.
//
// The neighbourhoods hold each channel less 128, as signed bytes, so the weights can be the unsigned
// (128 - w, w): filtering across is then one multiply-add and one rounding shift,
// ((a - 128) (128 - w) + (b - 128) w + 64) >> 7 = FilterAcross(a, b) - 128 exactly, and filtering down
// the same way is Lerp7 less 128; the 128 goes back on at the end. The same numbers as FetchInside.
template <bool ClampIndex>
RASTER_INLINE Texels<Lanes512> FetchQuads(Lanes512 fu, Lanes512 fv, const Texture16& t)
{
    const Lanes512 low7 = Lanes512::Splat32(127);
    Lanes512 u0 = ShiftRight32<7>(fu), wu = And(fu, low7);
    Lanes512 v0 = ShiftRight32<7>(fv), wv = And(fv, low7);
    if constexpr (ClampIndex) {
        u0 = Min32(Max32(u0, Lanes512::Zero()), t.maxFirstU);
        v0 = Min32(Max32(v0, Lanes512::Zero()), t.maxFirstV);
    }
    alignas(64) int at[16];
    Store(at, TexelIndex(u0, v0, t.quadPitchAndOne));
    // Read back as sixteen plain loads, which costs less than taking each lane out of the register.
    const int* index = at;
    asm("" : "+r"(index) : "m"(at));
    const uint32_t* q = t.quads;
    auto gather4 = [&](int a, int b, int c, int d) {
        __m512i r = _mm512_castsi128_si512(_mm_loadu_si128((const __m128i*)(q + index[a])));
        r = _mm512_inserti32x4(r, _mm_loadu_si128((const __m128i*)(q + index[b])), 1);
        r = _mm512_inserti32x4(r, _mm_loadu_si128((const __m128i*)(q + index[c])), 2);
        return Lanes512{_mm512_inserti32x4(r, _mm_loadu_si128((const __m128i*)(q + index[d])), 3)};
    };
    Lanes512 across = Or(ShiftLeft32<8>(wu), Sub32(Lanes512::Splat32(128), wu));
    auto filter = [&](Lanes512 quads, int pixel) {
        Lanes512 weights = ShuffleBytes(across, Lanes512::Splat16((pixel * 4) | ((pixel * 4 + 1) << 8)));
        return MulHiRound16(MulAddBytes(weights, quads), Lanes512::Splat16(256));
    };
    // Pixels (0, 4, 8, 12) and (1, 5, 9, 13) paired lane by lane: Texels' lo; the other two its hi.
    auto down = [&](Lanes512 left, Lanes512 right, Lanes512 pixels) {
        return Lerp7(Lanes512{_mm512_unpacklo_epi64(left.v, right.v)}, Lanes512{_mm512_unpackhi_epi64(left.v, right.v)},
                     ShuffleBytes(wv, pixels));
    };
    Lanes512 a = filter(gather4(0, 4, 8, 12), 0);
    Lanes512 b = filter(gather4(1, 5, 9, 13), 1);
    Lanes512 first = down(a, b, FirstPixelsOfLanes<Lanes512>());
    Lanes512 c = filter(gather4(2, 6, 10, 14), 2);
    Lanes512 d = filter(gather4(3, 7, 11, 15), 3);
    Lanes512 last = down(c, d, LastPixelsOfLanes<Lanes512>());
    const Lanes512 bias = Lanes512::Splat16(128);
    return Texels<Lanes512>{Add16(first, bias), Add16(last, bias)};
}

// Sixteen pixels' texels from pixel k on, by the texture's sampling; Block16 and the span's paired
// blocks both fetch through it.
template <int Sample, bool Masked>
RASTER_INLINE Texels<Lanes512> Fetch16(__m512 k, __m512 u0, __m512 v0, __m512 du, __m512 dv, const Texture16& tex)
{
    Texels<Lanes512> texels{Lanes512::Zero(), Lanes512::Zero()};
    __m512 u = _mm512_add_ps(u0, _mm512_mul_ps(du, k)), v = _mm512_add_ps(v0, _mm512_mul_ps(dv, k));
    if constexpr (Sample == SampleNearest)
        texels = Widen(FetchNearest(u, v, tex));
    else if constexpr (Sample == SampleBilinear)
        texels = FetchBilinear(FilterFixed(u), FilterFixed(v), tex);
    else if constexpr (Sample == SampleInside)
        texels = tex.quads ? FetchQuads<Masked>(FilterFixed(u), FilterFixed(v), tex)
                           : FetchInside<Masked>(FilterFixed(u), FilterFixed(v), tex);
    return texels;
}

template <int Blend, bool Textured, bool Tinted>
RASTER_INLINE void Put16(uint32_t* dst, Texels<Lanes512> texels, Lanes512 tint)
{
    Lanes512 d{_mm512_loadu_si512(dst)};
    _mm512_storeu_si512(dst, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
}

// Sixteen pixels of a span from pixel k on, as Block8; a masked block touches only the first inside.
template <int Blend, int Sample, bool Tinted, bool Masked>
RASTER_INLINE void Block16(uint32_t* dst, __m512 k, __m512 u0, __m512 v0, __m512 du, __m512 dv, const Texture16& tex,
                           Lanes512 tint, int inside)
{
    constexpr bool Textured = Sample != SampleNone;
    const Texels<Lanes512> texels = Fetch16<Sample, Masked>(k, u0, v0, du, dv, tex);
    if constexpr (Masked) {
        const __mmask16 keep = (__mmask16)((1u << inside) - 1);
        Lanes512 d{_mm512_maskz_loadu_epi32(keep, dst)};
        _mm512_mask_storeu_epi32(dst, keep, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
    } else {
        Put16<Blend, Textured, Tinted>(dst, texels, tint);
    }
}

Texture16 MakeTexture16(const SpanTexture& t, const uint32_t* quads)
{
    auto widen = [](Lanes128 x) { return Lanes512{_mm512_broadcast_i32x4(x.v)}; };
    return Texture16{t.texels,
                     t.width,
                     widen(t.maxU),
                     widen(t.maxV),
                     widen(t.maxFirstU),
                     widen(t.maxFirstV),
                     widen(t.pitchAndOne),
                     quads,
                     Lanes512::Splat32((t.width << 18) | 4)};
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
    const Lanes512 tint16{_mm512_broadcast_i32x4(tint.v)};
    // The filtered fetches work in 1/128 texels, scaled once per span (see the AVX2 DrawSpan).
    const float scale = Sample == SampleBilinear || Sample == SampleInside ? 128.0f : 1.0f;
    const __m512 du16 = _mm512_set1_ps(du * scale), dv16 = _mm512_set1_ps(dv * scale);
    const __m512 u16 = _mm512_set1_ps(u * scale), v16 = _mm512_set1_ps(v * scale);
    __m512 k = _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512 sixteen = _mm512_set1_ps(16);
    for (; i + 32 <= count; i += 32) {
        __m512 k2 = _mm512_add_ps(k, sixteen);
        Texels<Lanes512> a = Fetch16<Sample, false>(k, u16, v16, du16, dv16, tex.wide16);
        Texels<Lanes512> b = Fetch16<Sample, false>(k2, u16, v16, du16, dv16, tex.wide16);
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
                                            _mm512_castps512_ps256(dv16), tex.wide,
                                            Lanes256{_mm512_castsi512_si256(tint16.v)}, count - i);
    }
}

}  // namespace
