// Hologram: the picture dimmed towards the background, with square blocks of pixels that
// sparkle at random, more often where the picture is bright.
#ifndef MOLVY_HOLOGRAM_H
#define MOLVY_HOLOGRAM_H

#include "../MolvyParams.h"
#include "FrontValues.h"
#include "Hash.h"
#include "Pixel.h"

// The block's noise colour: fixed by the seed, so a block shows the same one whenever it lights.
MV_FN float3 hologramNoise(int sx, int sy, int seed) {
    return make_float3(rnd(sx, sy, wrapAdd(seed, 101)), rnd(sx, sy, wrapAdd(seed, 202)),
                       rnd(sx, sy, wrapAdd(seed, 303)));
}

// Whether block (sx, sy) lights at brightness L in this frame; all pixels of a block draw one
// hash value, so the brighter ones light first.
MV_FN bool hologramSparkles(MV_CONSTANT const MolvyParams& p, int sx, int sy, float L) {
    return rnd(sx, sy, wrapAdd(wrapMul(p.frame, 7), p.seed)) < L * p.sparkleAmount;
}

MV_FN float3 styleHologram(MV_CONSTANT const MolvyParams& p, MV_THREAD const FrontValues& f) {
    float3 orig = make_float3(f.orig.x, f.orig.y, f.orig.z);
    float L = luma3(orig);
    if (p.invert != 0) L = 1.0f - L;
    L = clamp(L, 0.0f, 1.0f);
    int ss = max(p.sparkleSize, 1);
    int sx = f.x / ss;
    int sy = f.y / ss;
    float3 g = f.bg + (orig - f.bg) * 0.2f;
    if (hologramSparkles(p, sx, sy, L)) {
        float3 picture = orig * (1.0f + L);
        float3 noise = hologramNoise(sx, sy, p.seed) * (0.4f + 1.6f * L);
        g = picture + (noise - picture) * clamp(p.sparkleSat, 0.0f, 1.0f);
    }
    return g * f.fl;
}

#endif
