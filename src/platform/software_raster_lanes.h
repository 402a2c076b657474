// software_raster_lanes.h -- the software rasterizer's registers and the few operations on them that the
// pixel arithmetic is written with, once per width: one pixel's channels (plain C++), 128, 256 and 512
// bits (four, eight and sixteen pixels as bytes, half as many on 16-bit lanes). Each operation is one
// instruction, or the plain build's loop doing what that instruction does.
//
// A register is a struct holding the vector, so that templates can take it as a type (the compilers'
// vector types lose their attributes as template arguments) and the widths overload the operations.
#pragma once

namespace {

// One pixel's four channels, an int each, standing in for the vector builds' 16-bit lanes. Every value
// the arithmetic makes fits those 16 bits, so plain int arithmetic gives the lanes' numbers.
struct Channels {
    int c[4];
    static RASTER_INLINE Channels Splat16(int x) { return Channels{{x, x, x, x}}; }
};

// Applies op to each channel of a and b.
template <class Op>
RASTER_INLINE Channels EachChannel(Channels a, Channels b, Op op)
{
    Channels r;
    for (int i = 0; i < 4; i++) r.c[i] = op(a.c[i], b.c[i]);
    return r;
}

RASTER_INLINE Channels Add16(Channels a, Channels b) { return EachChannel(a, b, [](int x, int y) { return x + y; }); }
RASTER_INLINE Channels Sub16(Channels a, Channels b) { return EachChannel(a, b, [](int x, int y) { return x - y; }); }
RASTER_INLINE Channels MulLo16(Channels a, Channels b) { return EachChannel(a, b, [](int x, int y) { return x * y; }); }
RASTER_INLINE Channels MulHiU16(Channels a, Channels b)
{
    return EachChannel(a, b, [](int x, int y) { return (int)(((unsigned)x * (unsigned)y) >> 16); });
}
template <int N>
RASTER_INLINE Channels ShiftRight16(Channels a)
{
    return EachChannel(a, a, [](int x, int) { return x >> N; });
}
RASTER_INLINE Channels SpreadAlpha(Channels a) { return Channels::Splat16(a.c[3]); }

#if RASTER_LEVEL >= 1
// Four pixels as bytes, or two on 16-bit lanes.
struct Lanes128 {
    __m128i v;
    static RASTER_INLINE Lanes128 Zero() { return {_mm_setzero_si128()}; }
    static RASTER_INLINE Lanes128 Splat16(int x) { return {_mm_set1_epi16((short)x)}; }
    static RASTER_INLINE Lanes128 Splat32(int x) { return {_mm_set1_epi32(x)}; }
};

RASTER_INLINE Lanes128 Add16(Lanes128 a, Lanes128 b) { return {_mm_add_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes128 Sub16(Lanes128 a, Lanes128 b) { return {_mm_sub_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes128 MulLo16(Lanes128 a, Lanes128 b) { return {_mm_mullo_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes128 MulHiU16(Lanes128 a, Lanes128 b) { return {_mm_mulhi_epu16(a.v, b.v)}; }
template <int N>
RASTER_INLINE Lanes128 ShiftRight16(Lanes128 a) { return {_mm_srai_epi16(a.v, N)}; }
template <int N>
RASTER_INLINE Lanes128 ShiftLeft32(Lanes128 a) { return {_mm_slli_epi32(a.v, N)}; }
template <int N>
RASTER_INLINE Lanes128 ShiftRight32(Lanes128 a) { return {_mm_srai_epi32(a.v, N)}; }
RASTER_INLINE Lanes128 And(Lanes128 a, Lanes128 b) { return {_mm_and_si128(a.v, b.v)}; }
RASTER_INLINE Lanes128 Or(Lanes128 a, Lanes128 b) { return {_mm_or_si128(a.v, b.v)}; }
RASTER_INLINE Lanes128 Min32(Lanes128 a, Lanes128 b) { return {_mm_min_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes128 Max32(Lanes128 a, Lanes128 b) { return {_mm_max_epi32(a.v, b.v)}; }
// x where test is 0 or more, 0 where it is below.
RASTER_INLINE Lanes128 ZeroWhereNegative32(Lanes128 test, Lanes128 x)
{
    return {_mm_andnot_si128(_mm_cmplt_epi32(test.v, _mm_setzero_si128()), x.v)};
}
// value where a > b, x elsewhere.
RASTER_INLINE Lanes128 ReplaceWhereGreater32(Lanes128 a, Lanes128 b, Lanes128 value, Lanes128 x)
{
    return {_mm_blendv_epi8(x.v, value.v, _mm_cmpgt_epi32(a.v, b.v))};
}
RASTER_INLINE Lanes128 MulAdd16(Lanes128 a, Lanes128 b) { return {_mm_madd_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes128 UnpackLo8(Lanes128 a, Lanes128 b) { return {_mm_unpacklo_epi8(a.v, b.v)}; }
RASTER_INLINE Lanes128 UnpackHi8(Lanes128 a, Lanes128 b) { return {_mm_unpackhi_epi8(a.v, b.v)}; }
RASTER_INLINE Lanes128 PackUS16(Lanes128 a, Lanes128 b) { return {_mm_packus_epi16(a.v, b.v)}; }
// Each pixel's alpha lane copied over its four lanes.
RASTER_INLINE Lanes128 SpreadAlpha(Lanes128 a) { return {_mm_shufflehi_epi16(_mm_shufflelo_epi16(a.v, 0xFF), 0xFF)}; }
#endif

#if RASTER_LEVEL >= 2
// Eight pixels as bytes, or four on 16-bit lanes. The byte shuffles, unpacks and packs work within
// each 128-bit half, so every half is the 128-bit register's pixels and arithmetic.
struct Lanes256 {
    __m256i v;
    static RASTER_INLINE Lanes256 Zero() { return {_mm256_setzero_si256()}; }
    static RASTER_INLINE Lanes256 Splat16(int x) { return {_mm256_set1_epi16((short)x)}; }
    static RASTER_INLINE Lanes256 Splat32(int x) { return {_mm256_set1_epi32(x)}; }
    // The same sixteen bytes in each 128-bit lane, as the in-lane byte shuffles take their patterns. A
    // shuffle the compiler sees through, so that a constant pattern stays a constant.
    static RASTER_INLINE Lanes256 EveryLane(__m128i pattern)
    {
        return {(__m256i)__builtin_shufflevector((__v2di)pattern, (__v2di)pattern, 0, 1, 0, 1)};
    }
};

RASTER_INLINE Lanes256 Add16(Lanes256 a, Lanes256 b) { return {_mm256_add_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes256 Sub16(Lanes256 a, Lanes256 b) { return {_mm256_sub_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes256 MulLo16(Lanes256 a, Lanes256 b) { return {_mm256_mullo_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes256 MulHiU16(Lanes256 a, Lanes256 b) { return {_mm256_mulhi_epu16(a.v, b.v)}; }
template <int N>
RASTER_INLINE Lanes256 ShiftRight16(Lanes256 a) { return {_mm256_srai_epi16(a.v, N)}; }
template <int N>
RASTER_INLINE Lanes256 ShiftLeft32(Lanes256 a) { return {_mm256_slli_epi32(a.v, N)}; }
template <int N>
RASTER_INLINE Lanes256 ShiftRight32(Lanes256 a) { return {_mm256_srai_epi32(a.v, N)}; }
RASTER_INLINE Lanes256 Sub32(Lanes256 a, Lanes256 b) { return {_mm256_sub_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes256 And(Lanes256 a, Lanes256 b) { return {_mm256_and_si256(a.v, b.v)}; }
RASTER_INLINE Lanes256 Or(Lanes256 a, Lanes256 b) { return {_mm256_or_si256(a.v, b.v)}; }
RASTER_INLINE Lanes256 Min32(Lanes256 a, Lanes256 b) { return {_mm256_min_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes256 Max32(Lanes256 a, Lanes256 b) { return {_mm256_max_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes256 ZeroWhereNegative32(Lanes256 test, Lanes256 x)
{
    return {_mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), test.v), x.v)};
}
RASTER_INLINE Lanes256 ReplaceWhereGreater32(Lanes256 a, Lanes256 b, Lanes256 value, Lanes256 x)
{
    return {_mm256_blendv_epi8(x.v, value.v, _mm256_cmpgt_epi32(a.v, b.v))};
}
RASTER_INLINE Lanes256 MulAdd16(Lanes256 a, Lanes256 b) { return {_mm256_madd_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes256 MulAddBytes(Lanes256 a, Lanes256 b) { return {_mm256_maddubs_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes256 MulHiRound16(Lanes256 a, Lanes256 b) { return {_mm256_mulhrs_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes256 ShuffleBytes(Lanes256 a, Lanes256 pattern) { return {_mm256_shuffle_epi8(a.v, pattern.v)}; }
RASTER_INLINE Lanes256 UnpackLo8(Lanes256 a, Lanes256 b) { return {_mm256_unpacklo_epi8(a.v, b.v)}; }
RASTER_INLINE Lanes256 UnpackHi8(Lanes256 a, Lanes256 b) { return {_mm256_unpackhi_epi8(a.v, b.v)}; }
RASTER_INLINE Lanes256 PackUS16(Lanes256 a, Lanes256 b) { return {_mm256_packus_epi16(a.v, b.v)}; }
// The 32-bit lanes of each 128-bit lane reordered by Order (as _MM_SHUFFLE gives it).
template <int Order>
RASTER_INLINE Lanes256 Shuffle32(Lanes256 a) { return {_mm256_shuffle_epi32(a.v, Order)}; }
// Lane i of the result is lane order[i] of a, across the whole register.
RASTER_INLINE Lanes256 Permute32(Lanes256 a, Lanes256 order) { return {_mm256_permutevar8x32_epi32(a.v, order.v)}; }
RASTER_INLINE void Store(int* at, Lanes256 a) { _mm256_store_si256((__m256i*)at, a.v); }
// One byte shuffle instead of two word shuffles: each pixel's alpha lane (bytes 6 and 7 of its eight)
// copied over its four lanes.
RASTER_INLINE Lanes256 SpreadAlpha(Lanes256 a)
{
    const __m256i alphaLanes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                                6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return {_mm256_shuffle_epi8(a.v, alphaLanes)};
}
#endif

#if RASTER_LEVEL >= 3
// Sixteen pixels as bytes, or eight on 16-bit lanes; every 128-bit lane as in Lanes256.
struct Lanes512 {
    __m512i v;
    static RASTER_INLINE Lanes512 Zero() { return {_mm512_setzero_si512()}; }
    static RASTER_INLINE Lanes512 Splat16(int x) { return {_mm512_set1_epi16((short)x)}; }
    static RASTER_INLINE Lanes512 Splat32(int x) { return {_mm512_set1_epi32(x)}; }
    static RASTER_INLINE Lanes512 EveryLane(__m128i pattern) { return {_mm512_broadcast_i32x4(pattern)}; }
};

RASTER_INLINE Lanes512 Add16(Lanes512 a, Lanes512 b) { return {_mm512_add_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes512 Sub16(Lanes512 a, Lanes512 b) { return {_mm512_sub_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes512 MulLo16(Lanes512 a, Lanes512 b) { return {_mm512_mullo_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes512 MulHiU16(Lanes512 a, Lanes512 b) { return {_mm512_mulhi_epu16(a.v, b.v)}; }
template <int N>
RASTER_INLINE Lanes512 ShiftRight16(Lanes512 a) { return {_mm512_srai_epi16(a.v, N)}; }
template <int N>
RASTER_INLINE Lanes512 ShiftLeft32(Lanes512 a) { return {_mm512_slli_epi32(a.v, N)}; }
template <int N>
RASTER_INLINE Lanes512 ShiftRight32(Lanes512 a) { return {_mm512_srai_epi32(a.v, N)}; }
RASTER_INLINE Lanes512 Sub32(Lanes512 a, Lanes512 b) { return {_mm512_sub_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes512 And(Lanes512 a, Lanes512 b) { return {_mm512_and_si512(a.v, b.v)}; }
RASTER_INLINE Lanes512 Or(Lanes512 a, Lanes512 b) { return {_mm512_or_si512(a.v, b.v)}; }
RASTER_INLINE Lanes512 Min32(Lanes512 a, Lanes512 b) { return {_mm512_min_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes512 Max32(Lanes512 a, Lanes512 b) { return {_mm512_max_epi32(a.v, b.v)}; }
RASTER_INLINE Lanes512 ZeroWhereNegative32(Lanes512 test, Lanes512 x)
{
    return {_mm512_maskz_mov_epi32((__mmask16)~_mm512_cmpgt_epi32_mask(_mm512_setzero_si512(), test.v), x.v)};
}
RASTER_INLINE Lanes512 ReplaceWhereGreater32(Lanes512 a, Lanes512 b, Lanes512 value, Lanes512 x)
{
    return {_mm512_mask_mov_epi32(x.v, _mm512_cmpgt_epi32_mask(a.v, b.v), value.v)};
}
RASTER_INLINE Lanes512 MulAdd16(Lanes512 a, Lanes512 b) { return {_mm512_madd_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes512 MulAddBytes(Lanes512 a, Lanes512 b) { return {_mm512_maddubs_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes512 MulHiRound16(Lanes512 a, Lanes512 b) { return {_mm512_mulhrs_epi16(a.v, b.v)}; }
RASTER_INLINE Lanes512 ShuffleBytes(Lanes512 a, Lanes512 pattern) { return {_mm512_shuffle_epi8(a.v, pattern.v)}; }
RASTER_INLINE Lanes512 UnpackLo8(Lanes512 a, Lanes512 b) { return {_mm512_unpacklo_epi8(a.v, b.v)}; }
RASTER_INLINE Lanes512 UnpackHi8(Lanes512 a, Lanes512 b) { return {_mm512_unpackhi_epi8(a.v, b.v)}; }
RASTER_INLINE Lanes512 PackUS16(Lanes512 a, Lanes512 b) { return {_mm512_packus_epi16(a.v, b.v)}; }
template <int Order>
RASTER_INLINE Lanes512 Shuffle32(Lanes512 a) { return {_mm512_shuffle_epi32(a.v, (_MM_PERM_ENUM)Order)}; }
RASTER_INLINE Lanes512 Permute32(Lanes512 a, Lanes512 order) { return {_mm512_permutexvar_epi32(order.v, a.v)}; }
RASTER_INLINE void Store(int* at, Lanes512 a) { _mm512_store_si512(at, a.v); }
RASTER_INLINE Lanes512 SpreadAlpha(Lanes512 a)
{
    const Lanes512 alphaLanes =
        Lanes512::EveryLane(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    return ShuffleBytes(a, alphaLanes);
}
#endif

}  // namespace
