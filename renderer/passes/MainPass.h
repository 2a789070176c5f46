// The main pass: for each output pixel the front (displacement, flicker and pulse, sampled cell,
// value, level, position in the cell), the selected style, then row darkening and the final mix.
#ifndef MOLVY_MAIN_PASS_H
#define MOLVY_MAIN_PASS_H

#include "CellGrid.h"
#include "Hash.h"
#include "FrontConstants.h"
#include "FrontValues.h"
#include "ClassicGrid.h"
#include "WordStream.h"
#include "Mosaic.h"
#include "ScanLines.h"
#include "Hologram.h"
#include "SpectralCrt.h"
#include "ParticleField.h"

MOLVY_NAMESPACE_BEGIN

// The centre of pixel `offset` of a cell, in cell units: u across, v down.
MV_FN float cellOffsetUV(int offset, float cellF) { return (float(offset) + 0.5f) / cellF; }

// Where a pixel of output cell s samples along y: the same for every pixel of the cell in row r.
struct FrontSampleRow {
    int gy, cy;
    float v;
};

MV_FN FrontSampleRow frontSampleRow(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr,
                                    MV_THREAD const FrontRow& r, MV_THREAD const FrontShift& s) {
    FrontSampleRow q;
    q.gy = clamp(floorToInt(float(r.y) + s.dy), 0, p.height - 1);
    // Undisplaced pixels sample their own cell; that spares the division.
    q.cy = q.gy == r.y ? r.cyOut : q.gy / fr.cell;
    q.v = cellOffsetUV(q.gy - q.cy * fr.cell, fr.cellF);
    return q;
}

// Where pixel x of output cell s samples along x.
struct FrontSampleColumn {
    int gx, cx;
    float u;
};

MV_FN FrontSampleColumn frontSampleColumn(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr,
                                          MV_THREAD const FrontShift& s, int x) {
    FrontSampleColumn q;
    q.gx = clamp(floorToInt(float(x) + s.dx), 0, p.width - 1);
    q.cx = q.gx == x ? s.cxOut : q.gx / fr.cell;
    q.u = cellOffsetUV(q.gx - q.cx * fr.cell, fr.cellF);
    return q;
}

// What the front reads of the sampled cell (cx, cy): its mean colour, value and level.
struct FrontCell {
    float3 cellAvg;
    float val, bq;
};

// The level of value val among nlev: floor(val * nlev), at most nlev - 1, over nlev - 1.
MV_FN float frontLevel(float val, int nlev) {
    float nl = float(nlev);
    float bq = floor(val * nl);
    if (bq > nl - 1.0f) bq = nl - 1.0f;
    return bq / (nl - 1.0f);
}

MV_FN FrontCell frontCell(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr, MV_DEVICE const float* grid,
                          int cx, int cy) {
    FrontCell c;
    int gi = (cy * fr.gridW + cx) * 4;
    c.cellAvg = make_float3(grid[gi], grid[gi + 1], grid[gi + 2]);
    float val = p.inputMode == kInputEdge ? grid[gi + 3] : luma3(c.cellAvg);
    if (p.invert != 0) val = 1.0f - val;
    c.val = clamp(val, 0.0f, 1.0f);
    c.bq = frontLevel(c.val, fr.nlev);
    return c;
}

// The front of pixel x of row r inside output cell s.cxOut == x / fr.cell, from its parts.
MV_FN FrontValues frontValuesOf(MV_THREAD const FrontFrame& fr, MV_THREAD const FrontRow& r,
                                MV_THREAD const FrontShift& s, int x, float4 orig,
                                MV_THREAD const FrontSampleColumn& col, MV_THREAD const FrontSampleRow& row,
                                MV_THREAD const FrontCell& c) {
    FrontValues f;
    f.x = x;
    f.y = r.y;
    f.orig = orig;
    f.cell = fr.cell;
    f.nlev = fr.nlev;
    f.gridW = fr.gridW;
    f.gridH = fr.gridH;
    f.cxOut = s.cxOut;
    f.cyOut = r.cyOut;
    f.dx = s.dx;
    f.dy = s.dy;
    f.fl = fr.fl;
    f.gx = col.gx;
    f.gy = row.gy;
    f.cx = col.cx;
    f.cy = row.cy;
    f.cellAvg = c.cellAvg;
    f.val = c.val;
    f.bq = c.bq;
    f.u = col.u;
    f.v = row.v;
    f.aa = fr.aa;
    f.bg = fr.bg;
    return f;
}

// The front of pixel x of row r, inside output cell s.cxOut == x / fr.cell.
MV_FN FrontValues mainPassFrontAt(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr,
                                  MV_THREAD const FrontRow& r, MV_THREAD const FrontShift& s,
                                  MV_DEVICE const float* src, MV_DEVICE const float* grid, int x) {
    FrontSampleColumn col = frontSampleColumn(p, fr, s, x);
    FrontSampleRow row = frontSampleRow(p, fr, r, s);
    FrontCell c = frontCell(p, fr, grid, col.cx, row.cy);
    return frontValuesOf(fr, r, s, x, readPx(src, x, r.y, p.width, p.height), col, row, c);
}

MV_FN FrontValues mainPassFront(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                                MV_DEVICE const float* grid, int x, int y) {
    FrontFrame fr = frontFrame(p);
    FrontRow r = frontRow(p, fr, y);
    FrontShift s = frontShift(p, fr, r, x / fr.cell);
    return mainPassFrontAt(p, fr, r, s, src, grid, x);
}

// Row darkening on every second pair of rows, then the mix back into the pass input.
MV_FN float4 mainPassBack(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontValues& f, float3 g) {
    if (p.scanlineDark > 0.0001f && ((f.y / 2) & 1) != 0) {
        g = g * (1.0f - clamp(p.scanlineDark, 0.0f, 1.0f));
    }
    float m = clamp(p.mix, 0.0f, 1.0f);
    return make_float4(f.orig.x + (g.x - f.orig.x) * m, f.orig.y + (g.y - f.orig.y) * m,
                       f.orig.z + (g.z - f.orig.z) * m, f.orig.w);
}

// The selected style and the back for the front f.
MV_FN float4 mainPassStyled(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src, MV_DEVICE const float* grid,
                            MV_DEVICE const float* atlas, MV_DEVICE const int* words, MV_THREAD const FrontValues& f) {
    float3 g;
    switch (p.styleMode) {
        case kStyleWordStream:
            g = styleWordStream(p, grid, atlas, words, f);
            break;
        case kStyleMosaic:
            g = styleMosaic(p, grid, atlas, f);
            break;
        case kStyleScanLines:
            g = styleScanLines(p, grid, atlas, f);
            break;
        case kStyleHologram:
            g = styleHologram(p, f);
            break;
        case kStyleSpectralCrt:
            g = styleSpectralCrt(p, src, f);
            break;
        case kStyleParticleField:
            g = styleParticleField(p, grid, f);
            break;
        default:  // kStyleClassicGrid, and every number past the table
            g = styleClassicGrid(p, grid, atlas, f);
            break;
    }
    return mainPassBack(p, f, g);
}

// One output pixel of the main pass. src is the pass input, grid the filled cell grid.
MV_FN float4 mainPassPixel(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src, MV_DEVICE const float* grid,
                           MV_DEVICE const float* atlas, MV_DEVICE const int* words, int x, int y) {
    if (p.molvyEnable == 0) return readPx(src, x, y, p.width, p.height);
    FrontValues f = mainPassFront(p, src, grid, x, y);
    return mainPassStyled(p, src, grid, atlas, words, f);
}

MOLVY_NAMESPACE_END

#endif
