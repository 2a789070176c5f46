// The main pass: for each output pixel the front (displacement, flicker and pulse, sampled cell,
// value, level, position in the cell), the selected style, then row darkening and the final mix.
#ifndef MOLVY_MAIN_PASS_H
#define MOLVY_MAIN_PASS_H

#include "CellGrid.h"
#include "Hash.h"
#include "FrontValues.h"
#include "ClassicGrid.h"
#include "WordStream.h"
#include "Mosaic.h"
#include "ScanLines.h"
#include "Hologram.h"
#include "SpectralCrt.h"
#include "ParticleField.h"

// Brightness factor of the frame: flicker, then the pulse flash.
MV_FN float frameBrightness(MV_CONSTANT const MolvyParams& p) {
    float fl = max(1.0f + (2.0f * rnd(p.frame, p.seed, 12345) - 1.0f) * p.flicker, 0.0f);
    if (p.pulseAmount > 0.0001f) {
        float ph = float(p.frame) * p.pulseRate / 24.0f;
        ph = ph - floor(ph);
        float pw = 1.0f - ph;
        fl = fl * (1.0f + 2.0f * p.pulseAmount * pw * pw * pw);
    }
    return fl;
}

MV_FN FrontValues mainPassFront(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                                MV_DEVICE const float* grid, int x, int y) {
    FrontValues f;
    int W = p.width;
    int H = p.height;
    f.x = x;
    f.y = y;
    f.orig = readPx(src, x, y, W, H);
    f.cell = cellSize(p);
    f.nlev = clamp(p.nlevels, 2, 64);
    f.gridW = gridCells(W, f.cell);
    f.gridH = gridCells(H, f.cell);
    f.cxOut = x / f.cell;
    f.cyOut = y / f.cell;
    float cellF = float(f.cell);
    f.dx = p.offsetX;
    f.dy = p.offsetY;
    if (p.lineSwitch > 0.0001f) {
        f.dx += (2.0f * rnd(f.cyOut, p.frame, wrapAdd(wrapMul(p.seed, 2), 1)) - 1.0f) * p.lineSwitch * cellF * 3.0f;
    }
    if (p.jitter > 0.0001f) {
        int salt = wrapAdd(wrapMul(p.frame, 131), p.seed);
        f.dx += (2.0f * rnd(f.cxOut, f.cyOut, salt) - 1.0f) * p.jitter * cellF * 0.7f;
        f.dy += (2.0f * rnd(f.cxOut, f.cyOut, wrapAdd(salt, 777)) - 1.0f) * p.jitter * cellF * 0.7f;
    }
    f.fl = frameBrightness(p);
    f.gx = clamp(floorToInt(float(x) + f.dx), 0, W - 1);
    f.gy = clamp(floorToInt(float(y) + f.dy), 0, H - 1);
    f.cx = f.gx / f.cell;
    f.cy = f.gy / f.cell;
    int gi = (f.cy * f.gridW + f.cx) * 4;
    f.cellAvg = make_float3(grid[gi], grid[gi + 1], grid[gi + 2]);
    float val = p.inputMode == 1 ? grid[gi + 3] : luma3(f.cellAvg);
    if (p.invert != 0) val = 1.0f - val;
    f.val = clamp(val, 0.0f, 1.0f);
    float nl = float(f.nlev);
    float bq = floor(f.val * nl);
    if (bq > nl - 1.0f) bq = nl - 1.0f;
    f.bq = bq / (nl - 1.0f);
    f.u = (float(f.gx - f.cx * f.cell) + 0.5f) / cellF;
    f.v = (float(f.gy - f.cy * f.cell) + 0.5f) / cellF;
    f.aa = 1.5f / cellF;
    f.bg = make_float3(p.bgR, p.bgG, p.bgB);
    return f;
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

// One output pixel of the main pass. src is the pass input, grid the filled cell grid.
MV_FN float4 mainPassPixel(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                           MV_DEVICE const float* grid, MV_DEVICE const float* atlas,
                           MV_DEVICE const int* words, int x, int y) {
    if (p.molvyEnable == 0) return readPx(src, x, y, p.width, p.height);
    FrontValues f = mainPassFront(p, src, grid, x, y);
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

// mainPassPixel for Particle Field with the effect on, from the emitter states of every cell
// (see styleParticleFieldFromStates).
MV_FN float4 mainPassParticlePixel(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                                   MV_DEVICE const float* grid, MV_DEVICE const ParticleEmitterState* emitters,
                                   int x, int y) {
    FrontValues f = mainPassFront(p, src, grid, x, y);
    return mainPassBack(p, f, styleParticleFieldFromStates(p, emitters, f));
}

#endif
