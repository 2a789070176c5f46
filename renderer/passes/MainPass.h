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

// The front of pixel x of row r, inside output cell s.cxOut == x / fr.cell.
MV_FN FrontValues mainPassFrontAt(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr,
                                  MV_THREAD const FrontRow& r, MV_THREAD const FrontShift& s,
                                  MV_DEVICE const float* src, MV_DEVICE const float* grid, int x) {
    FrontValues f;
    int W = p.width;
    int H = p.height;
    int cell = fr.cell;
    f.x = x;
    f.y = r.y;
    f.orig = readPx(src, x, r.y, W, H);
    f.cell = cell;
    f.nlev = fr.nlev;
    f.gridW = fr.gridW;
    f.gridH = fr.gridH;
    f.cxOut = s.cxOut;
    f.cyOut = r.cyOut;
    f.dx = s.dx;
    f.dy = s.dy;
    f.fl = fr.fl;
    f.gx = clamp(floorToInt(float(x) + f.dx), 0, W - 1);
    f.gy = clamp(floorToInt(float(r.y) + f.dy), 0, H - 1);
    // Undisplaced pixels sample their own cell; that spares the divisions.
    f.cx = f.gx == x ? s.cxOut : f.gx / cell;
    f.cy = f.gy == r.y ? r.cyOut : f.gy / cell;
    int gi = (f.cy * f.gridW + f.cx) * 4;
    f.cellAvg = make_float3(grid[gi], grid[gi + 1], grid[gi + 2]);
    float val = p.inputMode == 1 ? grid[gi + 3] : luma3(f.cellAvg);
    if (p.invert != 0) val = 1.0f - val;
    f.val = clamp(val, 0.0f, 1.0f);
    float nl = float(f.nlev);
    float bq = floor(f.val * nl);
    if (bq > nl - 1.0f) bq = nl - 1.0f;
    f.bq = bq / (nl - 1.0f);
    f.u = (float(f.gx - f.cx * cell) + 0.5f) / fr.cellF;
    f.v = (float(f.gy - f.cy * cell) + 0.5f) / fr.cellF;
    f.aa = fr.aa;
    f.bg = fr.bg;
    return f;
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
MV_FN float4 mainPassStyled(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                            MV_DEVICE const float* grid, MV_DEVICE const float* atlas,
                            MV_DEVICE const int* words, MV_THREAD const FrontValues& f) {
    float3 g;
    switch (p.styleMode) {
    case 1:
        g = styleWordStream(p, grid, atlas, words, f);
        break;
    case 2:
        g = styleMosaic(p, grid, atlas, f);
        break;
    case 3:
        g = styleScanLines(p, grid, atlas, f);
        break;
    case 4:
        g = styleHologram(p, f);
        break;
    case 5:
        g = styleSpectralCrt(p, src, f);
        break;
    case 6:
        g = styleParticleField(p, grid, f);
        break;
    default:
        g = styleClassicGrid(p, grid, atlas, f);
        break;
    }
    return mainPassBack(p, f, g);
}

// One output pixel of the main pass. src is the pass input, grid the filled cell grid.
MV_FN float4 mainPassPixel(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                           MV_DEVICE const float* grid, MV_DEVICE const float* atlas,
                           MV_DEVICE const int* words, int x, int y) {
    if (p.molvyEnable == 0) return readPx(src, x, y, p.width, p.height);
    FrontValues f = mainPassFront(p, src, grid, x, y);
    return mainPassStyled(p, src, grid, atlas, words, f);
}

#endif
