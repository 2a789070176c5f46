// Hologram: the picture dimmed towards the background, with square blocks of pixels that
// sparkle at random, more often where the picture is bright.
#ifndef MOLVY_HOLOGRAM_H
#define MOLVY_HOLOGRAM_H

#include "../MolvyParams.h"
#include "FrontValues.h"
#include "Hash.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// The block's noise colour: fixed by the seed, so a block shows the same one whenever it lights.
MV_FN float3 hologramNoise(int sx, int sy, int seed) {
    return make_float3(rnd(sx, sy, wrapAdd(seed, 101)), rnd(sx, sy, wrapAdd(seed, 202)),
                       rnd(sx, sy, wrapAdd(seed, 303)));
}

// The block's draw in this frame: all pixels of a block share it, so the brighter ones light first.
MV_FN float hologramDraw(MV_CONSTANT const MolvyParams& p, int sx, int sy) {
    return rnd(sx, sy, wrapAdd(wrapMul(p.frame, 7), p.seed));
}

// Whether block (sx, sy) lights at brightness L in this frame.
MV_FN bool hologramSparkles(MV_CONSTANT const MolvyParams& p, int sx, int sy, float L) {
    return hologramDraw(p, sx, sy) < L * p.sparkleAmount;
}

// The block of sparkleSize pixels that coordinate x (or y) lies in.
MV_FN int hologramBlock(MV_CONSTANT const MolvyParams& p, int x) { return x / max(p.sparkleSize, 1); }

// The pixel's brightness as the sparkles weigh it.
MV_FN float hologramLuma(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontValues& f) {
    float L = luma(f.orig.x, f.orig.y, f.orig.z);
    if (p.invert != 0) L = 1.0f - L;
    return clamp(L, 0.0f, 1.0f);
}

// The picture dimmed towards the background.
MV_FN float3 hologramDim(MV_THREAD const FrontValues& f) {
    float3 orig = make_float3(f.orig.x, f.orig.y, f.orig.z);
    return f.bg + (orig - f.bg) * 0.2f;
}

// A lit pixel of brightness L in a block of noise colour noise (hologramNoise).
MV_FN float3 hologramSparkle(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontValues& f, float L, float3 noise) {
    float3 orig = make_float3(f.orig.x, f.orig.y, f.orig.z);
    float3 picture = orig * (1.0f + L);
    float3 lit = noise * (0.4f + 1.6f * L);
    return picture + (lit - picture) * clamp(p.sparkleSat, 0.0f, 1.0f);
}

MV_FN float3 styleHologram(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontValues& f) {
    float L = hologramLuma(p, f);
    int sx = hologramBlock(p, f.x);
    int sy = hologramBlock(p, f.y);
    float3 g = hologramDim(f);
    if (hologramSparkles(p, sx, sy, L)) g = hologramSparkle(p, f, L, hologramNoise(sx, sy, p.seed));
    return g * f.fl;
}

MOLVY_NAMESPACE_END

#endif
