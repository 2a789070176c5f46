// The main pass front over rows of the frame on the CPU: every pixel gets the FrontValues that
// mainPassFrontAt gives it, from the same pass functions, but what a row, an output cell and a
// sampled cell share is made once for each.
#ifndef MOLVY_FRONT_ROWS_H
#define MOLVY_FRONT_ROWS_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include "LastValue.h"
#include "StyleRows.h"
#include "passes/MainPass.h"

MOLVY_NAMESPACE_BEGIN

// Writes pixel(f) for every pixel of rows [y0, y1) with the effect on.
template <typename StyledPixel>
void forEachFrontRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1, StyledPixel pixel) {
    const float* input = in.input;
    const float* grid = in.grid;
    const FrontFrame fr = frontFrame(p);
    const int w = p.width;
    // An undisplaced pixel x samples itself: x + 0 is x exactly while floats still hold every
    // whole number, so gx is x, cx its own cell and u that of its place in the cell.
    const bool exactColumns = w <= (1 << 24);
    std::vector<float> uAt(exactColumns ? std::size_t(std::min(fr.cell, w)) : 0);
    for (int lx = 0; lx < int(uAt.size()); ++lx) uAt[lx] = cellOffsetUV(lx, fr.cellF);
    LastValue<FrontCell> cell;
    for (int y = y0; y < y1; ++y) {
        const FrontRow r = frontRow(p, fr, y);
        const float* in = input + std::ptrdiff_t(y) * w * 4;
        float* o = out + std::ptrdiff_t(y) * w * 4;
        for (int cxOut = 0; cxOut < fr.gridW; ++cxOut) {
            const FrontShift s = frontShift(p, fr, r, cxOut);
            const FrontSampleRow row = frontSampleRow(p, fr, r, s);
            const int x0 = cxOut * fr.cell;
            const int x1 = x0 + std::min(fr.cell, w - x0);
            const bool undisplaced = exactColumns && s.dx == 0.0f;
            for (int x = x0; x < x1; ++x) {
                const FrontSampleColumn col =
                    undisplaced ? FrontSampleColumn{x, cxOut, uAt[x - x0]} : frontSampleColumn(p, fr, s, x);
                const FrontCell& c =
                    cell.get(row.cy * fr.gridW + col.cx, [&] { return frontCell(p, fr, grid, col.cx, row.cy); });
                const float* px = in + std::ptrdiff_t(x) * 4;
                const FrontValues f = frontValuesOf(fr, r, s, x, make_float4(px[0], px[1], px[2], px[3]), col, row, c);
                const float4 v = pixel(f);
                float* d = o + std::ptrdiff_t(x) * 4;
                d[0] = v.x;
                d[1] = v.y;
                d[2] = v.z;
                d[3] = v.w;
            }
        }
    }
}

MOLVY_NAMESPACE_END

#endif
