// What follows a cell's shape coverage in the grid styles: the level window, the links to
// neighbouring cells, the highlight boost and the mix of foreground over background.
#ifndef MOLVY_CELL_TAIL_H
#define MOLVY_CELL_TAIL_H

#include "CellGrid.h"
#include "FrontValues.h"

MOLVY_NAMESPACE_BEGIN

// Whether the neighbour (ncx, ncy) exists and reaches the link threshold.
MV_FN bool linksTo(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, MV_THREAD const FrontValues& f,
                   int ncx, int ncy) {
    if (ncx < 0 || ncx >= f.gridW || ncy < 0 || ncy >= f.gridH) return false;
    return cellVal(grid, ncx, ncy, f.gridW, f.gridH, p.inputMode, p.invert) >= p.connectThresh;
}

// Coverage of the half-links from the cell's centre towards its linked neighbours. A pixel
// exactly on a centre line belongs to the right-hand (lower) half.
MV_FN float connectionCov(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                          MV_THREAD const FrontValues& f) {
    float fx = float(f.gx) + 0.5f;
    float fy = float(f.gy) + 0.5f;
    float cellF = float(f.cell);
    float CX = float(f.cx * f.cell) + cellF * 0.5f;
    float CY = float(f.cy * f.cell) + cellF * 0.5f;
    float thick = max(p.connectWidth, 0.5f);
    float conn = 0.0f;
    float dyl = fabs(fy - CY);
    if (dyl < thick + 1.0f) {
        int ncx = fx >= CX ? f.cx + 1 : f.cx - 1;
        if (linksTo(p, grid, f, ncx, f.cy)) conn = max(conn, 1.0f - smoothstep(thick - 1.0f, thick + 1.0f, dyl));
    }
    float dxl = fabs(fx - CX);
    if (dxl < thick + 1.0f) {
        int ncy = fy >= CY ? f.cy + 1 : f.cy - 1;
        if (linksTo(p, grid, f, f.cx, ncy)) conn = max(conn, 1.0f - smoothstep(thick - 1.0f, thick + 1.0f, dxl));
    }
    return conn;
}

// The foreground colour of the sampled cell before the boost: the same for every pixel of it.
MV_FN float3 cellTailInk(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                         MV_THREAD const FrontValues& f) {
    return pickFg(p, grid, f.cellAvg, f.cx, f.cy, f.gridW, f.cell, f.bq);
}

// cellTail with the cell's ink (cellTailInk) made beforehand.
MV_FN float3 cellTailWithInk(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                             MV_THREAD const FrontValues& f, float cov, float3 ink) {
    // The window hides only the shape; links and the boost dither still show.
    if (f.bq < p.levelMin - 0.001f || f.bq > p.levelMax + 0.001f) cov = 0.0f;
    float finalCov = cov;
    if (p.connect > 0.0001f && f.val >= p.connectThresh) {
        finalCov = max(cov, connectionCov(p, grid, f) * p.connect);
    }
    float boostMul = 1.0f;
    if (p.boostAmount > 0.0001f && f.val >= p.boostThresh) {
        finalCov = max(finalCov, float((f.gx + f.gy) & 1));
        boostMul = 1.0f + p.boostAmount * (f.val - p.boostThresh) / max(1.0f - p.boostThresh, 0.001f);
    }
    float3 fg = ink * boostMul;
    return (f.bg + (fg - f.bg) * finalCov) * f.fl;
}

MV_FN float3 cellTail(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, MV_THREAD const FrontValues& f,
                      float cov) {
    return cellTailWithInk(p, grid, f, cov, cellTailInk(p, grid, f));
}

MOLVY_NAMESPACE_END

#endif
