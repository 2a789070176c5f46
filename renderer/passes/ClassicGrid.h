// Classic Grid: every cell shows a procedural shape or an atlas character chosen by its level.
#ifndef MOLVY_CLASSIC_GRID_H
#define MOLVY_CLASSIC_GRID_H

#include "AtlasSample.h"
#include "CellTail.h"

MOLVY_NAMESPACE_BEGIN

// Soft-edged inside test: 1 well inside the edge at e, 0 well outside, aa wide on each side.
MV_FN float insideEdge(float e, float aa, float d) { return 1.0f - smoothstep(e - aa, e + aa, d); }

// Coverage of the procedural pack `pack` at (u, v) of a cell for the value b in 0..1.
MV_FN float molvyCoverage(int pack, float u, float v, float b, float aa) {
    if (b <= 0.0f) return 0.0f;
    float dx = u - 0.5f;
    float dy = v - 0.5f;
    float len = sqrt(dx * dx + dy * dy);
    switch (pack) {
        case kPackDots:
            return insideEdge(0.5f * sqrt(b), aa, len);
        case kPackBars:
            return insideEdge(b, aa, v);
        case kPackBlocks:
            return insideEdge(0.5f * b, aa, max(fabs(dx), fabs(dy)));
        case kPackLines: {
            // Stripes are measured in band units, so their soft edge scales with the band count.
            float n = floor(b * 5.0f) + 1.0f;
            float pos = v * n - floor(v * n);
            return insideEdge(0.25f, aa * n, fabs(pos - 0.5f));
        }
        case kPackRings: {
            float rOut = 0.5f * sqrt(b);
            float rIn = 0.5f * rOut;
            return insideEdge(rOut, aa, len) * smoothstep(rIn - aa, rIn + aa, len);
        }
        case kPackCross: {
            float w = 0.10f + 0.28f * b;
            return max(insideEdge(w, aa, fabs(dx)), insideEdge(w, aa, fabs(dy)));
        }
        default:  // kPackDiamond
            return insideEdge(0.5f * b, aa, fabs(dx) + fabs(dy));
    }
}

// The shape's coverage at (u, v) of a cell at level bq: an atlas character or a procedural shape.
MV_FN float classicGridCoverage(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* atlas, float bq, float u,
                                float v, float aa) {
    if (p.pack >= kPackFirstAtlas) {
        // Rounds halves up: the product is never negative. Level 0 shows the pack's first character.
        int idx = toInt(bq * float(max(p.atlasCount, 1) - 1) + 0.5f);
        return atlasCov(atlas, p.atlasCell, packGlyph(p, idx), u, v);
    }
    return molvyCoverage(p.pack, u, v, bq, aa);
}

MV_FN float3 styleClassicGrid(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                              MV_DEVICE const float* atlas, MV_THREAD const FrontValues& f) {
    return cellTail(p, grid, f, classicGridCoverage(p, atlas, f.bq, f.u, f.v, f.aa));
}

MOLVY_NAMESPACE_END

#endif
