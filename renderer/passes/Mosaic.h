// Mosaic: pale tiles on the cell grid that merge into 2 x 2 or 4 x 4 cells where the lumas are
// close, each framed by a gap and carrying one text character.
#ifndef MOLVY_MOSAIC_H
#define MOLVY_MOSAIC_H

#include "../MolvyParams.h"
#include "AtlasSample.h"
#include "CellGrid.h"
#include "FrontValues.h"
#include "Hash.h"

MOLVY_NAMESPACE_BEGIN

// Whether the size x size block of cells starting at (bx, by) spreads its lumas less than thresh.
// The fold starts at 2 and -1, so lumas beyond 0..1 measure against those ends.
MV_FN bool mosaicBlockMerges(MV_DEVICE const float* grid, int bx, int by, int size, int gridW, int gridH,
                             float thresh) {
    float lo = 2.0f;
    float hi = -1.0f;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            float l = cellLuma(grid, bx + i, by + j, gridW, gridH);
            lo = min(lo, l);
            hi = max(hi, l);
        }
    }
    return hi - lo < thresh;
}

// 0, 1 or 2: the tile of the cell is 1, 2 or 4 cells on a side. A 4 x 4 block is tried only
// once its 2 x 2 block passed, so every cell of a tile reaches the same level.
MV_FN int mosaicLevel(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, int cx, int cy, int gridW,
                      int gridH) {
    if (p.mosaicLevels <= 0) return 0;
    if (!mosaicBlockMerges(grid, cx & ~1, cy & ~1, 2, gridW, gridH, p.mosaicThresh)) return 0;
    if (p.mosaicLevels < 2) return 1;
    return mosaicBlockMerges(grid, cx & ~3, cy & ~3, 4, gridW, gridH, p.mosaicThresh) ? 2 : 1;
}

// The text-pack character a tile carries, fixed by its first cell and the seed.
MV_FN int mosaicGlyph(MV_CONSTANT const MolvyParams& p, int bcx, int bcy) {
    float r = rnd(bcx, bcy, wrapAdd(wrapMul(p.seed, 3), 11));
    return textGlyph(p, toInt(r * float(p.textCount)));
}

// The character's colour: a dark shade of the tile, the gradient or the foreground colour.
MV_FN float3 mosaicInk(MV_CONSTANT const MolvyParams& p, int bcx, int bcy, float3 bavg) {
    float pick = rnd(bcx, bcy, wrapAdd(p.seed, 77));
    if (pick < 0.55f) return bavg * 0.35f;
    if (pick < 0.80f) return make_float3(p.gradR, p.gradG, p.gradB);
    return make_float3(p.fgR, p.fgG, p.fgB);
}

// Mean colour of the size x size cells from (bx, by), coordinates clamped to the grid.
MV_FN float3 mosaicTileAverage(MV_DEVICE const float* grid, int bx, int by, int size, int gridW, int gridH) {
    float3 sum = make_float3(0.0f, 0.0f, 0.0f);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            sum += cellAvgAt(grid, clamp(bx + i, 0, gridW - 1), clamp(by + j, 0, gridH - 1), gridW);
        }
    }
    return sum / float(size * size);
}

// What every pixel sampling cell (cx, cy) shares: its tile, the tile's colour, level and character.
struct MosaicTile {
    int size;      // cells on a side
    int bcx, bcy;  // the tile's first cell
    float3 bavg;
    float bval, bbq;
    int glyph;    // the atlas character it carries
    float3 ink;   // and that character's colour
    float3 tile;  // the tile's own pale colour
};

MV_FN MosaicTile mosaicTile(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, int cx, int cy, int gridW,
                            int gridH, int nlev) {
    MosaicTile t;
    int lvl = mosaicLevel(p, grid, cx, cy, gridW, gridH);
    t.size = 1 << lvl;
    t.bcx = cx & -t.size;
    t.bcy = cy & -t.size;
    t.bavg = mosaicTileAverage(grid, t.bcx, t.bcy, t.size, gridW, gridH);
    float bval = luma3(t.bavg);
    if (p.invert != 0) bval = 1.0f - bval;
    t.bval = clamp(bval, 0.0f, 1.0f);
    float nl = float(nlev);
    t.bbq = min(floor(t.bval * nl), nl - 1.0f) / (nl - 1.0f);
    t.glyph = mosaicGlyph(p, t.bcx, t.bcy);
    t.ink = mosaicInk(p, t.bcx, t.bcy, t.bavg);
    float3 pale = make_float3(0.93f, 0.94f, 0.96f);
    t.tile = t.bavg + (pale - t.bavg) * (0.55f + 0.25f * t.bval);
    return t;
}

// Whether tile t lies outside the level window, where only the background and a dot show.
MV_FN bool mosaicHidden(MV_CONSTANT const MolvyParams& p, MV_THREAD const MosaicTile& t) {
    return t.bbq < p.levelMin - 0.001f || t.bbq > p.levelMax + 0.001f;
}

MV_FN float3 mosaicDot(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontValues& f) {
    float dotc = (f.gx % f.cell < 2 && f.gy % f.cell < 2) ? 0.10f : 0.0f;
    return make_float3(p.bgR + dotc, p.bgG + dotc, p.bgB + dotc) * f.fl;
}

// The sampling pixel's place in tile t: its offsets from the tile's first pixel and the
// tile's side, in pixels. bcx * cell <= gx, so the offsets stay small; the side goes through
// float, as 4 * cell may not fit an int.
struct MosaicPlace {
    float bpx, bpy, bsz;
};

MV_FN float mosaicSide(MV_THREAD const MosaicTile& t, int cell) { return float(t.size) * float(cell); }

MV_FN MosaicPlace mosaicPlace(MV_THREAD const FrontValues& f, MV_THREAD const MosaicTile& t) {
    MosaicPlace m;
    m.bpx = float(f.gx - t.bcx * f.cell);
    m.bpy = float(f.gy - t.bcy * f.cell);
    m.bsz = mosaicSide(t, f.cell);
    return m;
}

// Distance from offset bp to the nearer end of a tile side of bsz pixels.
MV_FN float mosaicEdgeAlong(float bp, float bsz) { return min(bp, bsz - 1.0f - bp); }

// Distance to the tile's nearest side, in pixels.
MV_FN float mosaicEdge(MV_THREAD const MosaicPlace& m) {
    return min(mosaicEdgeAlong(m.bpx, m.bsz), mosaicEdgeAlong(m.bpy, m.bsz));
}

// Where the tile's character is sampled at offset bp of a tile of side bsz, along either axis.
MV_FN float mosaicGlyphAt(float bp, float bsz) { return ((bp + 0.5f) / bsz - 0.5f) * 1.6f + 0.5f; }

// Whether (gu, gv) lies on the character.
MV_FN bool mosaicGlyphInside(float gu, float gv) { return gu >= 0.0f && gu < 1.0f && gv >= 0.0f && gv < 1.0f; }

// The tile's colour under its character's coverage cov.
MV_FN float3 mosaicInked(MV_THREAD const FrontValues& f, MV_THREAD const MosaicTile& t, float cov) {
    return (t.tile + (t.ink - t.tile) * cov) * f.fl;
}

// The tile's character over its colour, sampled at (gu, gv).
MV_FN float3 mosaicCharacter(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* atlas,
                             MV_THREAD const FrontValues& f, MV_THREAD const MosaicTile& t, float gu, float gv) {
    float cov = 0.0f;
    if (mosaicGlyphInside(gu, gv)) cov = atlasCov(atlas, p.atlasCell, t.glyph, gu, gv);
    return mosaicInked(f, t, cov);
}

// The style for a pixel whose sampling cell has tile t.
MV_FN float3 styleMosaicTile(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* atlas,
                             MV_THREAD const FrontValues& f, MV_THREAD const MosaicTile& t) {
    if (mosaicHidden(p, t)) return mosaicDot(p, f);
    MosaicPlace m = mosaicPlace(f, t);
    if (mosaicEdge(m) < p.mosaicGap) return f.bg * f.fl;
    return mosaicCharacter(p, atlas, f, t, mosaicGlyphAt(m.bpx, m.bsz), mosaicGlyphAt(m.bpy, m.bsz));
}

MV_FN float3 styleMosaic(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, MV_DEVICE const float* atlas,
                         MV_THREAD const FrontValues& f) {
    return styleMosaicTile(p, atlas, f, mosaicTile(p, grid, f.cx, f.cy, f.gridW, f.gridH, f.nlev));
}

MOLVY_NAMESPACE_END

#endif
