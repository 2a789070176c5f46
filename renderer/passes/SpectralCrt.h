// Spectral CRT: the picture kept whole, torn sideways in bands of rows, jittered band by band,
// split into red and blue either side of green, grained and brightened in its highlights.
#ifndef MOLVY_SPECTRAL_CRT_H
#define MOLVY_SPECTRAL_CRT_H

#include "../MolvyParams.h"
#include "ColorMode.h"
#include "FrontValues.h"
#include "Hash.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// Sideways shift of one band in pixels: a torn band's random offset plus every band's jitter.
MV_FN float crtBandShift(MV_CONSTANT const MolvyParams& p, int band) {
    float tear = 0.0f;
    if (rnd(band, p.frame / 2, wrapAdd(p.seed, 901)) < clamp(p.lineSwitch, 0.0f, 1.0f)) {
        tear = (rnd(band, p.frame, wrapAdd(p.seed, 177)) * 2.0f - 1.0f) * p.lineAmp;
    }
    tear += (rnd(band, p.frame / 3, wrapAdd(p.seed, 411)) * 2.0f - 1.0f) * p.jitter * 8.0f;
    return tear;
}

// Red from split pixels further along the row, green at the sampling position, blue from split
// pixels back; every read clamps to the frame.
MV_FN float3 crtSplitSample(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src, int sx, int sy) {
    int split = max(p.orvane, 0);
    float red = readPx(src, addSaturated(sx, split), sy, p.width, p.height).x;
    float green = readPx(src, sx, sy, p.width, p.height).y;
    float blue = readPx(src, addSaturated(sx, -split), sy, p.width, p.height).z;
    return make_float3(red, green, blue);
}

MV_FN float3 crtColour(MV_CONSTANT const MolvyParams& p, float3 rgb, float lum) {
    int mode = colorModeOr(p, kColorSource);
    return mode == kColorSource ? rgb : lum * colorModeInk(p, mode, rgb, lum);
}

// Band of rows that row y belongs to.
MV_FN int crtBand(MV_CONSTANT const MolvyParams& p, int y) { return y / max(p.lineSpacing, 2); }

// The row that output row y samples.
MV_FN int crtRow(MV_CONSTANT const MolvyParams& p, int y) { return roundToInt(float(y) + p.offsetY); }

// The grain of pixel (x, y), shared by the pixel pair x / 2 of the row.
MV_FN float crtGrain(MV_CONSTANT const MolvyParams& p, int x, int y) {
    float noise = rnd(x / 2, y, wrapAdd(wrapMul(p.frame, 13), p.seed)) - 0.5f;
    return noise * p.jitter * 0.20f;
}

// The style for a pixel of a row whose band is shifted by tear (crtBandShift), which samples
// row sy (crtRow) and has grain (crtGrain).
MV_FN float3 styleSpectralCrtAt(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                                MV_THREAD const FrontValues& f, float tear, int sy, float grain) {
    int sx = roundToInt(float(f.x) + p.offsetX + tear);
    float3 rgb = crtSplitSample(p, src, sx, sy);
    float lum = clamp(luma3(rgb), 0.0f, 1.0f);
    float3 g = crtColour(p, rgb, lum);
    g = g + make_float3(grain, grain, grain);
    // With boostThresh 1 the ramp has no width; smoothstep then gives the full boost at lum 1.
    // The ramp is finite and never negative, so without a boost the factor is 1 either way.
    float hot = p.boostAmount == 0.0f ? 0.0f : smoothstep(p.boostThresh, 1.0f, lum) * p.boostAmount;
    return g * (1.0f + hot) * f.fl;
}

MV_FN float3 styleSpectralCrtTorn(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                                  MV_THREAD const FrontValues& f, float tear) {
    return styleSpectralCrtAt(p, src, f, tear, crtRow(p, f.y), crtGrain(p, f.x, f.y));
}

MV_FN float3 styleSpectralCrt(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* src,
                              MV_THREAD const FrontValues& f) {
    return styleSpectralCrtTorn(p, src, f, crtBandShift(p, crtBand(p, f.y)));
}

MOLVY_NAMESPACE_END

#endif
