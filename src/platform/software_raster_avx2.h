// software_raster_avx2.h -- the software rasterizer eight pixels at a time (AVX2), and the filtered
// fetches of the eight- and sixteen-pixel builds, written once over their registers
#pragma once
#include <immintrin.h>

namespace {

// The fetches of the wider builds, taken by both: T is the texture as the build's fetches want it (its
// limits on the build's lanes), and each build says how it loads texel pairs for it. Each 128-bit lane
// works on four pixels as the four-pixel build does, so every step is the same arithmetic.

// Texel pairs of four pixels of each 128-bit lane (8 bytes each) into left and right texels on 16-bit
// lanes.
template <class V>
RASTER_INLINE void SplitPairs(V pairs, V& left, V& right)
{
    Texels<V> split = Widen(Shuffle32<_MM_SHUFFLE(3, 1, 2, 0)>(pairs));
    left = split.lo;
    right = split.hi;
}

// A weight per pixel (lanes picked by order) spread over each pixel's four 16-bit lanes.
template <class V>
RASTER_INLINE V SpreadWeights(V w, V order)
{
    V spread = Permute32(w, order);
    return Or(spread, ShiftLeft32<16>(spread));
}

// Bilinear samples for pixels at fixed U, V (FilterFixed): texel centres sit at +0.5, edges clamp.
template <class T, class V>
RASTER_INLINE Texels<V> FetchBilinear(V fu, V fv, const T& t)
{
    V u0, wu, v0, wv;
    SplitFiltered(fu, t.maxFirstU, u0, wu);
    SplitFiltered(fv, t.maxFirstV, v0, wv);
    // Plain loads beat the gather instructions here: each pixel wants one 8-byte pair from each row.
    alignas(sizeof(V)) int at[sizeof(V) / 4];
    Store(at, TexelIndex(u0, v0, t.pitchAndOne));
    const uint32_t* top = t.texels;
    const uint32_t* bottom = t.texels + t.width;
    V topL, topR, botL, botR;
    SplitPairs(LoadFirstPairs(t, top, at), topL, topR);
    SplitPairs(LoadFirstPairs(t, bottom, at), botL, botR);
    V wuSpread = SpreadWeights(wu, FirstPixelOrder(t)), wvSpread = SpreadWeights(wv, FirstPixelOrder(t));
    V first = Lerp7(Lerp7(topL, topR, wuSpread), Lerp7(botL, botR, wuSpread), wvSpread);
    SplitPairs(LoadLastPairs(t, top, at), topL, topR);
    SplitPairs(LoadLastPairs(t, bottom, at), botL, botR);
    wuSpread = SpreadWeights(wu, LastPixelOrder(t));
    wvSpread = SpreadWeights(wv, LastPixelOrder(t));
    V last = Lerp7(Lerp7(topL, topR, wuSpread), Lerp7(botL, botR, wuSpread), wvSpread);
    return Texels<V>{first, last};
}

// Bilinear samples whose weights are below 128, that is with no edge clamping of the weights: a quad
// clear of its texture's edges. ClampIndex keeps the reads inside the texture where lanes past the end
// of a span may wander off it; the lanes drawn never need it.
template <bool ClampIndex, class T, class V>
RASTER_INLINE Texels<V> FetchInside(V fu, V fv, const T& t)
{
    const V low7 = V::Splat32(127);
    V u0 = ShiftRight32<7>(fu), wu = And(fu, low7);
    V v0 = ShiftRight32<7>(fv), wv = And(fv, low7);
    if constexpr (ClampIndex) {
        u0 = Min32(Max32(u0, V::Zero()), t.maxFirstU);
        v0 = Min32(Max32(v0, V::Zero()), t.maxFirstV);
    }
    alignas(sizeof(V)) int at[sizeof(V) / 4];
    Store(at, TexelIndex(u0, v0, t.pitchAndOne));
    const uint32_t* top = t.texels;
    const uint32_t* bottom = t.texels + t.width;
    // Each pixel's weights spread over its channels, in the orders of Texels' halves: across as byte
    // pairs (127 - w, w), down as 16-bit w.
    const V firstPixels = FirstPixelsOfLanes<V>(), lastPixels = LastPixelsOfLanes<V>();
    V across = Or(ShiftLeft32<8>(wu), Sub32(low7, wu));
    V acrossFirst = ShuffleBytes(across, firstPixels);
    V top01 = FilterAcross(LoadFirstPairs(t, top, at), acrossFirst);
    V bottom01 = FilterAcross(LoadFirstPairs(t, bottom, at), acrossFirst);
    V first = Lerp7(top01, bottom01, ShuffleBytes(wv, firstPixels));
    V acrossLast = ShuffleBytes(across, lastPixels);
    V top23 = FilterAcross(LoadLastPairs(t, top, at), acrossLast);
    V bottom23 = FilterAcross(LoadLastPairs(t, bottom, at), acrossLast);
    V last = Lerp7(top23, bottom23, ShuffleBytes(wv, lastPixels));
    return Texels<V>{first, last};
}

// What the eight-pixel fetches need, widened once per span.
struct WideTexture {
    const uint32_t* texels;
    int width;
    Lanes256 maxU, maxV, maxFirstU, maxFirstV, pitchAndOne;
};

// Four 8-byte texel pairs, of pixels a0, a1 in the low half and b0, b1 in the high half.
RASTER_INLINE Lanes256 LoadPairs(const uint32_t* base, int a0, int a1, int b0, int b1)
{
    __m128i a = _mm_loadl_epi64((const __m128i*)(base + a0));
    __m128i b = _mm_loadl_epi64((const __m128i*)(base + b0));
    a = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(a), (const double*)(base + a1)));
    b = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(b), (const double*)(base + b1)));
    return Lanes256{_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1)};
}

// The pairs of the pixels whose texels make up Texels' lo (0, 1 | 4, 5), and those of its hi
// (2, 3 | 6, 7), at texel offsets at[] from base.
RASTER_INLINE Lanes256 LoadFirstPairs(const WideTexture&, const uint32_t* base, const int* at)
{
    return LoadPairs(base, at[0], at[1], at[4], at[5]);
}

RASTER_INLINE Lanes256 LoadLastPairs(const WideTexture&, const uint32_t* base, const int* at)
{
    return LoadPairs(base, at[2], at[3], at[6], at[7]);
}

// The same pixels' lanes, each twice, for SpreadWeights.
RASTER_INLINE Lanes256 FirstPixelOrder(const WideTexture&)
{
    return Lanes256{_mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5)};
}

RASTER_INLINE Lanes256 LastPixelOrder(const WideTexture&)
{
    return Lanes256{_mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7)};
}

// A coordinate in 1/128 texels (scaled once per span, see DrawSpan) less half a texel, truncated: what
// the filters split into a texel and the weight of the next.
RASTER_INLINE Lanes256 FilterFixed(__m256 u)
{
    return Lanes256{_mm256_cvttps_epi32(_mm256_sub_ps(u, _mm256_set1_ps(64.0f)))};
}

// Eight nearest texels for pixel centres at U, V (texel units), as the four-pixel FetchNearest.
RASTER_INLINE Lanes256 FetchNearest(__m256 u, __m256 v, const WideTexture& t)
{
    const Lanes256 zero = Lanes256::Zero();
    Lanes256 iu = Min32(Max32(Lanes256{_mm256_cvttps_epi32(u)}, zero), t.maxU);
    Lanes256 iv = Min32(Max32(Lanes256{_mm256_cvttps_epi32(v)}, zero), t.maxV);
    return Lanes256{_mm256_i32gather_epi32((const int*)t.texels, TexelIndex(iu, iv, t.pitchAndOne).v, 4)};
}

// Eight pixels of a span from pixel k on (k holds the eight pixel numbers within the span), of which
// the first inside are drawn. A masked block neither reads nor writes pixels past the span: the row may
// end there, and the next row may belong to another thread.
template <int Blend, int Sample, bool Tinted, bool Masked>
RASTER_INLINE void Block8(uint32_t* dst, __m256 k, __m256 u0, __m256 v0, __m256 du, __m256 dv, const WideTexture& tex,
                          Lanes256 tint, int inside)
{
    constexpr bool Textured = Sample != SampleNone;
    Texels<Lanes256> texels{Lanes256::Zero(), Lanes256::Zero()};
    const __m256 u = _mm256_add_ps(u0, _mm256_mul_ps(du, k)), v = _mm256_add_ps(v0, _mm256_mul_ps(dv, k));
    if constexpr (Sample == SampleNearest)
        texels = Widen(FetchNearest(u, v, tex));
    else if constexpr (Sample == SampleBilinear)
        texels = FetchBilinear(FilterFixed(u), FilterFixed(v), tex);
    else if constexpr (Sample == SampleInside)
        texels = FetchInside<Masked>(FilterFixed(u), FilterFixed(v), tex);
    if constexpr (Masked) {
        __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(inside), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        Lanes256 d{_mm256_maskload_epi32((const int*)dst, keep)};
        _mm256_maskstore_epi32((int*)dst, keep, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
    } else {
        Lanes256 d{_mm256_loadu_si256((__m256i*)dst)};
        _mm256_storeu_si256((__m256i*)dst, Shade<Blend, Textured, Tinted>(texels, d, tint).v);
    }
}

WideTexture MakeWideTexture(const SpanTexture& t)
{
    auto widen = [](Lanes128 x) { return Lanes256{_mm256_broadcastsi128_si256(x.v)}; };
    return WideTexture{t.texels, t.width, widen(t.maxU), widen(t.maxV), widen(t.maxFirstU), widen(t.maxFirstV),
                       widen(t.pitchAndOne)};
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
    const Lanes256 tint8{_mm256_broadcastsi128_si256(tint.v)};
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
