// The cell grid: one GridCell (mean R, G, B and edge strength) per cell of cell x cell pixels.
#ifndef MOLVY_CELL_GRID_H
#define MOLVY_CELL_GRID_H

#include "../MolvyParams.h"
#include "ColorMode.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// Cells along a side of n pixels: ceil(n / cell), written so that a huge cell cannot overflow.
MV_FN int gridCells(int n, int cell) { return n > 0 ? (n - 1) / cell + 1 : 0; }

MV_FN int cellSize(MV_CONSTANT const MolvyParams& p) { return max(p.cell, 1); }

MV_FN float3 cellAvgAt(MV_DEVICE const float* grid, int cx, int cy, int gridW) {
    int i = (cy * gridW + cx) * 4;
    return make_float3(grid[i], grid[i + 1], grid[i + 2]);
}

MV_FN float cellLuma(MV_DEVICE const float* grid, int cx, int cy, int gridW, int gridH) {
    float3 c = cellAvgAt(grid, clamp(cx, 0, gridW - 1), clamp(cy, 0, gridH - 1), gridW);
    return luma3(c);
}

// Mean colour of the cell's pixels inside the image; the fourth float starts at 1.
MV_FN void cellReduceCell(MV_DEVICE const float* src, MV_DEVICE float* grid, int cx, int cy, int width, int height,
                          int cell, int gridW) {
    int x0 = cx * cell;
    int y0 = cy * cell;
    int x1 = x0 + min(cell, width - x0);
    int y1 = y0 + min(cell, height - y0);
    float sr = 0.0f, sg = 0.0f, sb = 0.0f;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int i = (y * width + x) * 4;
            sr += src[i];
            sg += src[i + 1];
            sb += src[i + 2];
            n += 1;
        }
    }
    float inv = n > 0 ? 1.0f / float(n) : 0.0f;
    int o = (cy * gridW + cx) * 4;
    grid[o] = sr * inv;
    grid[o + 1] = sg * inv;
    grid[o + 2] = sb * inv;
    grid[o + 3] = 1.0f;
}

// Sobel magnitude of the neighbours' lumas; reads only R, G, B and writes only its own fourth
// float, so it runs in place in any order.
MV_FN void cellEdgeCell(MV_CONSTANT const MolvyParams& p, MV_DEVICE float* grid, int cx, int cy, int gridW, int gridH) {
    float l00 = cellLuma(grid, cx - 1, cy - 1, gridW, gridH);
    float l10 = cellLuma(grid, cx, cy - 1, gridW, gridH);
    float l20 = cellLuma(grid, cx + 1, cy - 1, gridW, gridH);
    float l01 = cellLuma(grid, cx - 1, cy, gridW, gridH);
    float l21 = cellLuma(grid, cx + 1, cy, gridW, gridH);
    float l02 = cellLuma(grid, cx - 1, cy + 1, gridW, gridH);
    float l12 = cellLuma(grid, cx, cy + 1, gridW, gridH);
    float l22 = cellLuma(grid, cx + 1, cy + 1, gridW, gridH);
    float sx = (l20 + 2.0f * l21 + l22) - (l00 + 2.0f * l01 + l02);
    float sy = (l02 + 2.0f * l12 + l22) - (l00 + 2.0f * l10 + l20);
    float mag = sqrt(sx * sx + sy * sy) * max(p.edgeGain, 0.0f);
    grid[(cy * gridW + cx) * 4 + 3] = clamp(mag, 0.0f, 1.0f);
}

MV_FN float cellVal(MV_DEVICE const float* grid, int cx, int cy, int gridW, int gridH, int inputMode, int invert) {
    int i = (clamp(cy, 0, gridH - 1) * gridW + clamp(cx, 0, gridW - 1)) * 4;
    float v = inputMode == kInputEdge ? grid[i + 3] : luma(grid[i], grid[i + 1], grid[i + 2]);
    if (invert != 0) v = 1.0f - v;
    return clamp(v, 0.0f, 1.0f);
}

// Foreground colour of a cell by colorMode; Source splits red and blue by orvane pixels.
MV_FN float3 pickFg(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, float3 cellAvg, int cx, int cy,
                    int gridW, int cell, float bq) {
    int mode = colorModeOr(p, kColorFixed);
    if (mode == kColorSource) {
        int dc = p.orvane / cell;
        int cxR = addClamped(clamp(cx, 0, gridW - 1), dc, 0, gridW - 1);
        int cxB = addClamped(clamp(cx, 0, gridW - 1), -max(dc, -2147483647), 0, gridW - 1);
        return make_float3(cellAvgAt(grid, cxR, cy, gridW).x, cellAvg.y, cellAvgAt(grid, cxB, cy, gridW).z);
    }
    return colorModeInk(p, mode, cellAvg, bq);
}

// Where a position px falls between cell centres along one axis: the cell of the centre below
// it and the fraction of the way to the next.
struct GridAxis {
    int c0;
    float t;
};

MV_FN GridAxis gridAxis(float px, int cell) {
    float fx = px / float(cell) - 0.5f;
    GridAxis a;
    a.c0 = floorToInt(fx);
    a.t = fx - floor(fx);
    return a;
}

// The lumas of the four cells (cx0, cy0) to (cx0 + 1, cy0 + 1); beyond the grid the border holds.
struct GridLumas {
    float l00, l10, l01, l11;
};

MV_FN GridLumas gridLumas(MV_DEVICE const float* grid, int cx0, int cy0, int gridW, int gridH) {
    GridLumas l;
    l.l00 = cellLuma(grid, cx0, cy0, gridW, gridH);
    l.l10 = cellLuma(grid, cx0 + 1, cy0, gridW, gridH);
    l.l01 = cellLuma(grid, cx0, cy0 + 1, gridW, gridH);
    l.l11 = cellLuma(grid, cx0 + 1, cy0 + 1, gridW, gridH);
    return l;
}

MV_FN float gridLumaMix(MV_THREAD const GridLumas& l, float tx, float ty) {
    return mix(mix(l.l00, l.l10, tx), mix(l.l01, l.l11, tx), ty);
}

// Cell lumas interpolated between cell centres; beyond the outer centres the border lumas hold.
MV_FN float gridLumaBilinear(MV_DEVICE const float* grid, float px, float py, int cell, int gridW, int gridH) {
    GridAxis ax = gridAxis(px, cell);
    GridAxis ay = gridAxis(py, cell);
    GridLumas l = gridLumas(grid, ax.c0, ay.c0, gridW, gridH);
    return gridLumaMix(l, ax.t, ay.t);
}

MOLVY_NAMESPACE_END

#endif
