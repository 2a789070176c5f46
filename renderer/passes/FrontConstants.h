// The parts of the main pass front that are the same for a whole frame, a whole row or a whole
// output cell, so that a loop over many pixels can work them out once.
#ifndef MOLVY_FRONT_CONSTANTS_H
#define MOLVY_FRONT_CONSTANTS_H

#include "../MolvyParams.h"
#include "CellGrid.h"
#include "Hash.h"

MOLVY_NAMESPACE_BEGIN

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

struct FrontFrame {
    int cell;  // max(cell, 1)
    int nlev;  // clamp(nlevels, 2, 64)
    int gridW, gridH;
    float cellF;  // cell as a float
    float fl;     // flicker and pulse factor
    float aa;     // antialiasing half-width in cell units
    float3 bg;    // background colour
};

MV_FN FrontFrame frontFrame(MV_CONSTANT const MolvyParams& p) {
    FrontFrame fr;
    fr.cell = cellSize(p);
    fr.nlev = clamp(p.nlevels, 2, 64);
    fr.gridW = gridCells(p.width, fr.cell);
    fr.gridH = gridCells(p.height, fr.cell);
    fr.cellF = float(fr.cell);
    fr.fl = frameBrightness(p);
    fr.aa = 1.5f / fr.cellF;
    fr.bg = make_float3(p.bgR, p.bgG, p.bgB);
    return fr;
}

struct FrontRow {
    int y;
    int cyOut;  // the row's own cell row
    float dx;   // offsetX plus the row's line-switch shift
};

MV_FN FrontRow frontRow(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr, int y) {
    FrontRow r;
    r.y = y;
    r.cyOut = y / fr.cell;
    r.dx = p.offsetX;
    if (p.lineSwitch > 0.0001f) {
        r.dx += (2.0f * rnd(r.cyOut, p.frame, wrapAdd(wrapMul(p.seed, 2), 1)) - 1.0f) * p.lineSwitch * fr.cellF * 3.0f;
    }
    return r;
}

// Displacement of the sampling position for every pixel of output cell (cxOut, r.cyOut).
struct FrontShift {
    int cxOut;
    float dx, dy;
};

MV_FN FrontShift frontShift(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontFrame& fr,
                            MV_THREAD const FrontRow& r, int cxOut) {
    FrontShift s;
    s.cxOut = cxOut;
    s.dx = r.dx;
    s.dy = p.offsetY;
    if (p.jitter > 0.0001f) {
        int salt = wrapAdd(wrapMul(p.frame, 131), p.seed);
        s.dx += (2.0f * rnd(cxOut, r.cyOut, salt) - 1.0f) * p.jitter * fr.cellF * 0.7f;
        s.dy += (2.0f * rnd(cxOut, r.cyOut, wrapAdd(salt, 777)) - 1.0f) * p.jitter * fr.cellF * 0.7f;
    }
    return s;
}

MOLVY_NAMESPACE_END

#endif
