// software_raster_shade.h -- the software rasterizer's pixel arithmetic, written once over the registers
// of software_raster_lanes.h: every build tints, blends and filters through these same steps, which is
// what makes them all draw exactly the same picture. A change of tint or blend is made here alone; the
// filter's weights and Lerp7 are here too, but the wider builds also filter across a pair by byte
// multiply-adds (FilterAcross, and FetchQuads in the AVX-512 build) that must give Lerp7's numbers.
#pragma once

namespace {

// Exact round(x / 255) for 0 <= x <= 65025, on 16-bit lanes.
template <class V>
RASTER_INLINE V Div255(V x)
{
    return MulHiU16(Add16(x, V::Splat16(128)), V::Splat16(257));
}

// Blends source pixels (16-bit lanes, already tinted) over destination pixels.
template <int Blend, class V>
RASTER_INLINE V BlendPair(V src, V dst)
{
    if constexpr (Blend == BlendSolid) {
        return src;
    } else if constexpr (Blend == BlendAlpha) {
        V a = SpreadAlpha(src);
        V inv = Sub16(V::Splat16(255), a);
        return Div255(Add16(MulLo16(src, a), MulLo16(dst, inv)));
    } else if constexpr (Blend == BlendMultiply) {
        return Div255(MulLo16(src, dst));
    } else {
        V a = SpreadAlpha(src);
        return Add16(dst, Div255(MulLo16(src, a)));  // saturated by the pack
    }
}

// Texels (or the plain colour) tinted and blended over destination pixels, all on 16-bit lanes. An
// untinted quad (opaque white) leaves texels as they are, so the tint multiply is skipped for it.
template <int Blend, bool Textured, bool Tinted, class V>
RASTER_INLINE V ShadeLanes(V texels, V dst, V tint)
{
    V src = tint;
    if constexpr (Textured && !Tinted)
        src = texels;
    else if constexpr (Textured)
        src = Div255(MulLo16(texels, tint));
    return BlendPair<Blend>(src, dst);
}

// Two texel pairs blended by 7-bit weights: (a * (128 - w) + b * w) / 128, rounded, on 16-bit lanes.
// Worked as a + ((b - a) * w + 64) / 128 with the division rounding down, which is the same number:
// one multiply instead of two, and (b - a) * w still fits 16 bits.
template <class V>
RASTER_INLINE V Lerp7(V a, V b, V w)
{
    return Add16(a, ShiftRight16<7>(Add16(MulLo16(Sub16(b, a), w), V::Splat16(64))));
}

#if RASTER_LEVEL >= 1
// A register's worth of pixels on 16-bit lanes, in the order unpacking that many destination pixels
// gives: of each 128-bit lane's four pixels, the first two in lo and the last two in hi.
template <class V>
struct Texels {
    V lo, hi;
};

template <class V>
RASTER_INLINE Texels<V> Widen(V texels)
{
    return Texels<V>{UnpackLo8(texels, V::Zero()), UnpackHi8(texels, V::Zero())};
}

// A register of texels (or the plain colour) tinted and blended over as many destination pixels.
template <int Blend, bool Textured, bool Tinted, class V>
RASTER_INLINE V Shade(Texels<V> texels, V dst, V tint)
{
    V lo = ShadeLanes<Blend, Textured, Tinted>(texels.lo, UnpackLo8(dst, V::Zero()), tint);
    V hi = ShadeLanes<Blend, Textured, Tinted>(texels.hi, UnpackHi8(dst, V::Zero()), tint);
    return Or(PackUS16(lo, hi), V::Splat32((int)0xFF000000));
}

// Texel index v * width + u of each pixel, from coordinates already clamped to the texture (textures
// are at most MaxTextureSide wide, so both fit the 16-bit multiply-add with pitchAndOne's (1, width)).
template <class V>
RASTER_INLINE V TexelIndex(V u, V v, V pitchAndOne)
{
    return MulAdd16(Or(u, ShiftLeft32<16>(v)), pitchAndOne);
}

// Splits a coordinate in 1/128 texels into the first of two neighbouring texels and the weight of the
// second, clamped to the edge: before the first texel the weight is 0, past the last it is 128.
template <class V>
RASTER_INLINE void SplitFiltered(V fixed, V maxFirst, V& first, V& weight)
{
    first = ShiftRight32<7>(fixed);
    weight = ZeroWhereNegative32(first, And(fixed, V::Splat32(127)));
    weight = ReplaceWhereGreater32(first, maxFirst, V::Splat32(128), weight);
    first = Min32(Max32(first, V::Zero()), maxFirst);
}
#endif

#if RASTER_LEVEL >= 2
// Texel pairs (8 bytes each, left texel then right) filtered across by byte weights (127 - w, w) on
// each channel: a * (127 - w) + b * w + a = a * (128 - w) + b * w, never past 32640, and the rounding
// high multiply by 256 is (x + 64) >> 7 -- the number Lerp7 gives, in fewer steps.
template <class V>
RASTER_INLINE V FilterAcross(V pairs, V weights)
{
    const V interleave = V::EveryLane(_mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15));
    V mixed = ShuffleBytes(pairs, interleave);  // left, right byte of each channel
    V sum = Add16(MulAddBytes(mixed, weights), And(mixed, V::Splat16(0xFF)));
    return MulHiRound16(sum, V::Splat16(256));
}

// Byte shuffles spreading a 16-bit value of each 128-bit lane's first two pixels over their four
// channels, and of its last two: the orders of Texels' lo and hi.
template <class V>
RASTER_INLINE V FirstPixelsOfLanes()
{
    return V::EveryLane(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
}

template <class V>
RASTER_INLINE V LastPixelsOfLanes()
{
    return V::EveryLane(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
}
#endif

}  // namespace
