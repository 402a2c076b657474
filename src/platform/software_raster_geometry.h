// software_raster_geometry.h -- the software rasterizer's quads: edges, spans and the batches, the same in every build
#pragma once

namespace {

// A convex polygon of 3 or 4 corners with its affine texture mapping U = au x + bu y + cu (texel units).
struct Polygon {
    int count;
    double x[4], y[4];
    double au, bu, cu, av, bv, cv;
};

// The mapping through three corners and their texel coordinates; false when they are in a line.
bool SolveMapping(Polygon& p, const double* px, const double* py, const double* tu, const double* tv)
{
    double e1x = px[1] - px[0], e1y = py[1] - py[0], e2x = px[2] - px[0], e2y = py[2] - py[0];
    double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-12) return false;
    double du1 = tu[1] - tu[0], du2 = tu[2] - tu[0], dv1 = tv[1] - tv[0], dv2 = tv[2] - tv[0];
    p.au = (du1 * e2y - du2 * e1y) / det;
    p.bu = (du2 * e1x - du1 * e2x) / det;
    p.cu = tu[0] - p.au * px[0] - p.bu * py[0];
    p.av = (dv1 * e2y - dv2 * e1y) / det;
    p.bv = (dv2 * e1x - dv1 * e2x) / det;
    p.cv = tv[0] - p.av * px[0] - p.bv * py[0];
    return true;
}

// Rasterizes one convex polygon into rows [bandTop, bandBottom).
template <int Blend, int Sample, bool Tinted>
void DrawPolygon(const RasterTarget& target, const Polygon& p, int bandTop, int bandBottom, const BatchTexture& tex,
                 Tint tint)
{
    double area = 0;
    double top = p.y[0], bottom = p.y[0];
    for (int i = 0; i < p.count; i++) {
        int j = (i + 1) % p.count;
        area += p.x[i] * p.y[j] - p.x[j] * p.y[i];
        top = std::min(top, p.y[i]);
        bottom = std::max(bottom, p.y[i]);
    }
    if (area == 0) return;
    // Each slanted edge bounds the rows on one side. Its x at a row is always worked out from its upper
    // end, so two quads sharing an edge agree exactly on which pixels are whose. A convex polygon has
    // one or two edges on each side; a lone edge is taken twice, so every row does the same work.
    struct Edge {
        double x, y, slope;
    } left[4], right[4];
    int lefts = 0, rights = 0;
    for (int i = 0; i < p.count; i++) {
        int j = (i + 1) % p.count;
        if (p.y[i] == p.y[j]) continue;
        bool down = p.y[j] > p.y[i];
        int a = down ? i : j, b = down ? j : i;
        Edge e{p.x[a], p.y[a], (p.x[b] - p.x[a]) / (p.y[b] - p.y[a])};
        // Clockwise on screen (positive area with y down), edges going down are on the right.
        if (down == (area > 0))
            right[rights++] = e;
        else
            left[lefts++] = e;
    }
    if (lefts == 0 || rights == 0 || lefts > 2 || rights > 2) return;
    if (lefts == 1) left[1] = left[0];
    if (rights == 1) right[1] = right[0];
    int rowFirst = (int)std::clamp(std::ceil(top - 0.5), (double)bandTop, (double)bandBottom);
    int rowEnd = (int)std::clamp(std::ceil(bottom - 0.5), (double)bandTop, (double)bandBottom);
    const double first = target.left, width = target.width;
    for (int row = rowFirst; row < rowEnd; row++) {
        double yc = row + 0.5;
        double l = std::max(left[0].x + (yc - left[0].y) * left[0].slope, left[1].x + (yc - left[1].y) * left[1].slope);
        double r =
            std::min(right[0].x + (yc - right[0].y) * right[0].slope, right[1].x + (yc - right[1].y) * right[1].slope);
        // A centre on a left edge is inside, on a right edge outside.
        int xs = (int)std::clamp(std::ceil(l - 0.5), first, width);
        int xe = (int)std::clamp(std::ceil(r - 0.5), first, width);
        if (xs >= xe) continue;
        double xc = xs + 0.5;
        float u = 0, v = 0;
        if constexpr (Sample != SampleNone) {
            u = (float)(p.au * xc + p.bu * yc + p.cu);
            v = (float)(p.av * xc + p.bv * yc + p.cv);
        }
        DrawSpan<Blend, Sample, Tinted>(target.pixels + (size_t)row * target.stride + xs, xe - xs, u, (float)p.au, v,
                                (float)p.av, tex, tint);
    }
}

// Vertices snap to 1/256 pixel, as hardware rasterizers do, so edges land where theirs do.
RASTER_INLINE double Snap(float v)
{
    return std::nearbyint((double)v * 256.0) / 256.0;
}

// One polygon of a quad, through the shading for its tint.
template <int Blend, int Sample>
RASTER_INLINE void DrawTintedPolygon(const RasterTarget& target, const Polygon& p, int bandTop, int bandBottom,
                                     const BatchTexture& tex, uint32_t colour)
{
    const Tint tint = MakeTint(colour);
    if (Sample != SampleNone && colour != 0xFFFFFFFF)
        DrawPolygon<Blend, Sample, true>(target, p, bandTop, bandBottom, tex, tint);
    else
        DrawPolygon<Blend, Sample, false>(target, p, bandTop, bandBottom, tex, tint);
}

// One polygon of a quad; filtered ones lose the edge clamping where no sample can reach an edge.
template <int Blend, int Sample>
RASTER_INLINE void DrawQuadPolygon(const RasterTarget& target, const Polygon& p, int bandTop, int bandBottom,
                                   const BatchTexture& tex, uint32_t colour, bool inside)
{
    if (Sample == SampleBilinear && inside)
        DrawTintedPolygon<Blend, SampleInside>(target, p, bandTop, bandBottom, tex, colour);
    else
        DrawTintedPolygon<Blend, Sample>(target, p, bandTop, bandBottom, tex, colour);
}

template <int Blend, int Sample>
void DrawQuads(const RasterTarget& target, const QuadVertex* vertices, int firstQuad, int quadCount, int bandTop,
               int bandBottom, const BatchTexture& tex)
{
    for (int q = firstQuad; q < firstQuad + quadCount; q++) {
        const QuadVertex* v = vertices + (size_t)q * 4;
        float minY = std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y));
        float maxY = std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y));
        if (!(maxY > bandTop - 1.0f && minY < bandBottom + 1.0f)) continue;  // also drops NaN corners

        if (!std::isfinite(minY) || !std::isfinite(maxY) || !std::isfinite(v[0].x) || !std::isfinite(v[1].x) ||
            !std::isfinite(v[2].x) || !std::isfinite(v[3].x))
            continue;
        const uint32_t colour = v[0].colour;  // the tint of the whole quad

        double x[4], y[4], tu[4], tv[4];
        for (int i = 0; i < 4; i++) {
            x[i] = Snap(v[i].x);
            y[i] = Snap(v[i].y);
            tu[i] = (double)v[i].u * tex.narrow.width;
            tv[i] = (double)v[i].v * tex.narrow.height;
        }
        // Every pixel inside the quad samples within the hull of its corners' texture coordinates. A
        // texel of margin from each edge leaves far more room than rounding can take: the first texel
        // of every filtered pair then lies in 0 .. size - 2, where the clamping changes nothing.
        bool inside = false;
        if constexpr (Sample == SampleBilinear) {
            double lowU = std::min(std::min(tu[0], tu[1]), std::min(tu[2], tu[3]));
            double highU = std::max(std::max(tu[0], tu[1]), std::max(tu[2], tu[3]));
            double lowV = std::min(std::min(tv[0], tv[1]), std::min(tv[2], tv[3]));
            double highV = std::max(std::max(tv[0], tv[1]), std::max(tv[2], tv[3]));
            inside = lowU >= 1 && highU <= tex.narrow.width - 1 && lowV >= 1 && highV <= tex.narrow.height - 1;
        }
        // A parallelogram (every quad the front end makes) is one polygon with one mapping.
        bool parallelogram = std::fabs(x[0] + x[2] - x[1] - x[3]) < 1.0 / 256 &&
                             std::fabs(y[0] + y[2] - y[1] - y[3]) < 1.0 / 256 &&
                             std::fabs(tu[0] + tu[2] - tu[1] - tu[3]) < 1e-3 &&
                             std::fabs(tv[0] + tv[2] - tv[1] - tv[3]) < 1e-3;
        if (parallelogram) {
            Polygon p;
            p.count = 4;
            for (int i = 0; i < 4; i++) {
                p.x[i] = x[i];
                p.y[i] = y[i];
            }
            const int pick[3] = {0, 1, 3};
            double px[3], py[3], pu[3], pv[3];
            for (int i = 0; i < 3; i++) {
                px[i] = x[pick[i]];
                py[i] = y[pick[i]];
                pu[i] = tu[pick[i]];
                pv[i] = tv[pick[i]];
            }
            if (SolveMapping(p, px, py, pu, pv))
                DrawQuadPolygon<Blend, Sample>(target, p, bandTop, bandBottom, tex, colour, inside);
            continue;
        }
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& tri : tris) {
            Polygon p;
            p.count = 3;
            double pu[3], pv[3];
            for (int i = 0; i < 3; i++) {
                p.x[i] = x[tri[i]];
                p.y[i] = y[tri[i]];
                pu[i] = tu[tri[i]];
                pv[i] = tv[tri[i]];
            }
            if (SolveMapping(p, p.x, p.y, pu, pv))
                DrawQuadPolygon<Blend, Sample>(target, p, bandTop, bandBottom, tex, colour, inside);
        }
    }
}

using DrawQuadsFn = void (*)(const RasterTarget&, const QuadVertex*, int, int, int, int, const BatchTexture&);

template <int Blend>
DrawQuadsFn PickForBlend(int sample)
{
    if (sample == SampleNearest) return DrawQuads<Blend, SampleNearest>;
    if (sample == SampleBilinear) return DrawQuads<Blend, SampleBilinear>;
    return DrawQuads<Blend, SampleNone>;
}

DrawQuadsFn PickDrawQuads(int blend, int sample)
{
    switch (blend) {
    case BlendSolid: return PickForBlend<BlendSolid>(sample);
    case BlendMultiply: return PickForBlend<BlendMultiply>(sample);
    case BlendAdditive: return PickForBlend<BlendAdditive>(sample);
    default: return PickForBlend<BlendAlpha>(sample);
    }
}

// Replays every batch into rows [top, bottom).
void DrawBandWith(const RasterTarget& target, const SoftTexture* textures, int textureCount,
                  const QuadVertex* vertices, const QuadBatch* batches, int batchCount, int top, int bottom)
{
    for (int b = 0; b < batchCount; b++) {
        const QuadBatch& batch = batches[b];
        BatchTexture tex = MakeBatchTexture(nullptr, 1, 1, nullptr);
        int sample = SampleNone;
        if (batch.texture != 0) {
            if (batch.texture <= 0 || batch.texture > textureCount || !textures[batch.texture - 1].used)
                continue;  // a texture that is gone draws nothing
            const SoftTexture& t = textures[batch.texture - 1];
            tex = MakeBatchTexture(t.texels.data(), t.width, t.height, t.quads.get());
            // A texture one texel thin has nothing to blend across; it is sampled as it is.
            sample = t.filtered && t.width > 1 && t.height > 1 ? SampleBilinear : SampleNearest;
        }
        PickDrawQuads(batch.blend, sample)(target, vertices, batch.firstQuad, batch.quadCount, top, bottom, tex);
    }
}

}  // namespace
