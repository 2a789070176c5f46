// Scan Lines: evenly spaced vertical lines bent sideways and brightened by the smoothed luma,
// with a two-digit number stamped on cells that reach the boost threshold.
#ifndef MOLVY_SCAN_LINES_H
#define MOLVY_SCAN_LINES_H

#include "../MolvyParams.h"
#include "AtlasSample.h"
#include "CellGrid.h"
#include "FrontValues.h"
#include "Hash.h"

MOLVY_NAMESPACE_BEGIN

// Coverage of the nearest line at sampling column gx for the smoothed brightness lum; a line
// leaves column k * spacing and moves lineAmp * lum pixels towards lower x.
MV_FN float scanLineCoverage(MV_CONSTANT const MolvyParams& p, int gx, float lum) {
    float spacing = float(max(p.lineSpacing, 2));
    float s = float(gx) + p.lineAmp * lum;
    float m = fmodExact(s, spacing);
    if (m < 0.0f) m += spacing;
    float dist = min(m, spacing - m);
    float lw = max(p.lineWidth, 0.5f);
    float lineCov = 1.0f - smoothstep(lw - 1.0f, lw + 1.0f, dist);
    return lineCov * (0.30f + 0.70f * lum);
}

// Coverage of the cell's number at (u, v): tens on the lower-x half, units on the other, each
// digit squeezed into half the cell. The digits sit at fixed codes of the text pack, whatever
// textCount says.
MV_FN float scanLineDigitCoverage(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* atlas, int cx, int cy,
                                  float u, float v) {
    int num = toInt(rnd(cx, cy, wrapAdd(wrapMul(p.seed, 5), 3)) * 99.0f);
    int digit = u < 0.5f ? num / 10 : num - (num / 10) * 10;
    float uu = 2.0f * u - floor(2.0f * u);
    return atlasCov(atlas, p.atlasCell, wrapAdd(p.textOffset, int(kTextFirstDigit) + clamp(digit, 0, 9)), uu, v);
}

// The coverage of the lines and the number at f, for the smoothed luma lum at its sampling pixel.
MV_FN float scanLinesCoverage(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* atlas,
                              MV_THREAD const FrontValues& f, float lum) {
    if (p.invert != 0) lum = 1.0f - lum;
    lum = clamp(lum, 0.0f, 1.0f);
    float cov = scanLineCoverage(p, f.gx, lum);
    if (p.boostAmount > 0.0001f && f.val >= p.boostThresh) {
        float dc = scanLineDigitCoverage(p, atlas, f.cx, f.cy, f.u, f.v);
        cov = max(cov, dc * min(p.boostAmount, 1.0f) * (0.5f + 0.5f * f.val));
    }
    return cov;
}

// The foreground fg of the sampled cell (pickFg) over the background by the coverage.
MV_FN float3 scanLinesMix(MV_THREAD const FrontValues& f, float cov, float3 fg) {
    return (f.bg + (fg - f.bg) * clamp(cov, 0.0f, 1.0f)) * f.fl;
}

MV_FN float3 styleScanLines(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, MV_DEVICE const float* atlas,
                            MV_THREAD const FrontValues& f) {
    float lum = gridLumaBilinear(grid, float(f.gx), float(f.gy), f.cell, f.gridW, f.gridH);
    float cov = scanLinesCoverage(p, atlas, f, lum);
    return scanLinesMix(f, cov, pickFg(p, grid, f.cellAvg, f.cx, f.cy, f.gridW, f.cell, f.bq));
}

MOLVY_NAMESPACE_END

#endif
