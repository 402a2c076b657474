// software_raster_plain.h -- the software rasterizer a pixel at a time in plain C++, for any processor:
// the same arithmetic as the vector builds
#pragma once

namespace {

// A pixel's four bytes as channels, as unpacking gives them in the vector builds.
RASTER_INLINE Channels Widen(uint32_t pixel)
{
    Channels r;
    for (int c = 0; c < 4; c++) r.c[c] = (int)(pixel >> (8 * c)) & 255;
    return r;
}

// The colour channels saturated to bytes, as the vector builds' pack does, under an opaque alpha.
RASTER_INLINE uint32_t PackOpaque(Channels x)
{
    uint32_t out = 0xFF000000;
    for (int c = 0; c < 3; c++) out |= (uint32_t)std::clamp(x.c[c], 0, 255) << (8 * c);
    return out;
}

// The tint as channels; an untextured quad is just this colour.
using Tint = Channels;

RASTER_INLINE Tint MakeTint(uint32_t colour)
{
    return Widen(colour);
}

struct SpanTexture {
    const uint32_t* texels = nullptr;
    int width = 1, height = 1;
    int maxFirstU = 0, maxFirstV = 0;  // last first-of-a-pair column and row, for filtering
};

struct BatchTexture {
    SpanTexture narrow;
};

BatchTexture MakeBatchTexture(const uint32_t* texels, int width, int height, const uint32_t*)
{
    BatchTexture tex;
    tex.narrow = SpanTexture{texels, width, height, std::max(width - 2, 0), std::max(height - 2, 0)};
    return tex;
}

// Float to int by truncation, giving INT_MIN for what does not fit (and NaN), as the vector
// conversions do; the clamps that follow then take it to the first texel.
RASTER_INLINE int Truncate(float f)
{
    return f > -2147483648.0f && f < 2147483648.0f ? (int)f : INT_MIN;
}

// Splits a coordinate in 1/128 texels into the first of two neighbouring texels and the weight of the
// second, clamped to the edge: before the first texel the weight is 0, past the last it is 128. (The
// vector builds' SplitFiltered, on one int.)
RASTER_INLINE void SplitFiltered(int fixed, int maxFirst, int& first, int& weight)
{
    first = fixed >> 7;
    weight = fixed & 127;
    if (first < 0) weight = 0;
    if (first > maxFirst) weight = 128;
    first = std::clamp(first, 0, maxFirst);
}

// One pixel of a span: sample, tint and blend over dst. Every sample is clamped, which inside a
// quad that stays clear of the texture's edges changes nothing, as the vector builds rely on.
template <int Blend, int Sample, bool Tinted>
RASTER_INLINE uint32_t ShadePixel(float u, float v, const SpanTexture& t, uint32_t dst, Tint tint)
{
    Channels texels = Channels::Splat16(0);
    if constexpr (Sample == SampleNearest) {
        int iu = std::clamp(Truncate(u), 0, t.width - 1), iv = std::clamp(Truncate(v), 0, t.height - 1);
        texels = Widen(t.texels[iv * t.width + iu]);
    } else if constexpr (Sample == SampleBilinear || Sample == SampleInside) {
        int u0, wu, v0, wv;
        SplitFiltered(Truncate(u * 128.0f - 64.0f), t.maxFirstU, u0, wu);
        SplitFiltered(Truncate(v * 128.0f - 64.0f), t.maxFirstV, v0, wv);
        const uint32_t* top = t.texels + v0 * t.width + u0;
        const uint32_t* bottom = top + t.width;
        const Channels across = Channels::Splat16(wu);
        texels = Lerp7(Lerp7(Widen(top[0]), Widen(top[1]), across), Lerp7(Widen(bottom[0]), Widen(bottom[1]), across),
                       Channels::Splat16(wv));
    }
    return PackOpaque(ShadeLanes<Blend, Sample != SampleNone, Tinted>(texels, Widen(dst), tint));
}

// Shades count pixels of one row from dst on, U and V given at the first pixel's centre.
template <int Blend, int Sample, bool Tinted>
void DrawSpan(uint32_t* dst, int count, float u, float du, float v, float dv, const BatchTexture& tex, Tint tint)
{
    for (int i = 0; i < count; i++) {
        const float k = (float)i;
        dst[i] = ShadePixel<Blend, Sample, Tinted>(u + du * k, v + dv * k, tex.narrow, dst[i], tint);
    }
}

}  // namespace
