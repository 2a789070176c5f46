// The pixel sort: runs of qualifying pixels in each column are rewritten in order of luma.
// One call handles one column; the columns are independent (one GPU thread each).
#ifndef MOLVY_PIXEL_SORT_H
#define MOLVY_PIXEL_SORT_H

#include "../MolvyParams.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// The longest span sorted as one; it also sizes the two per-column span arrays.
#define PS_MAX 256

// Whether a pixel of luma l joins a span. A NaN luma fails both comparisons.
MV_FN bool sortQualifies(MV_CONSTANT const MolvyParams& p, float l) {
    if (p.psAffect == kSortHighlights) return l >= p.psThreshold;
    if (p.psAffect == kSortShadows) return l <= p.psThreshold;
    return true;
}

// Sorts column x of src into dst. Pixels outside every span are copied unchanged.
MV_FN void pixelSortColumn(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src, MV_DEVICE float* dst, int x) {
    int W = p.width;
    int H = p.height;
    if (x < 0 || x >= W) return;
    int cap = clamp(p.psLength, 1, PS_MAX);
    int rows[PS_MAX];
    float lumas[PS_MAX];
    int y = 0;
    while (y < H) {
        // Gather the span that starts at y; it ends at the first pixel that does not qualify.
        int start = y;
        int n = 0;
        while (y < H && n < cap) {
            float4 c = readPx(src, x, y, W, H);
            float l = luma(c.x, c.y, c.z);
            if (!sortQualifies(p, l)) break;
            rows[n] = y;
            lumas[n] = l;
            n += 1;
            y += 1;
        }
        if (n == 0) {
            writePx(dst, x, y, W, readPx(src, x, y, W, H));
            y += 1;
            continue;
        }
        // Stable insertion sort by ascending luma: an entry moves down only past strictly
        // greater lumas, so equal lumas and NaNs keep their row order.
        for (int i = 1; i < n; ++i) {
            int r = rows[i];
            float l = lumas[i];
            int j = i;
            while (j > 0 && lumas[j - 1] > l) {
                rows[j] = rows[j - 1];
                lumas[j] = lumas[j - 1];
                j -= 1;
            }
            rows[j] = r;
            lumas[j] = l;
        }
        for (int k = 0; k < n; ++k) {
            int from = p.psReverse != 0 ? rows[n - 1 - k] : rows[k];
            writePx(dst, x, start + k, W, readPx(src, x, from, W, H));
        }
    }
}

MOLVY_NAMESPACE_END

#endif
