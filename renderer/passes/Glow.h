// The glow: a bloom over the finished picture. Four per-pixel steps (one GPU thread per pixel
// each): extract the highlights, blur them across, blur them down, add them to the picture.
#ifndef MOLVY_GLOW_H
#define MOLVY_GLOW_H

#include "../MolvyParams.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// The widest blur reaches this many pixels to each side.
#define GLOW_MAX_RADIUS 48

// The largest finite float.
#define GLOW_FLOAT_MAX 3.40282347e38f

MV_FN bool glowOn(MV_CONSTANT const MolvyParams& p) { return p.glowIntensity > 0.0001f; }

// Taps on each side. A NaN radius clamps to 1, like every radius below 1.
MV_FN int glowRadiusTaps(float r) { return toInt(clamp(r, 1.0f, float(GLOW_MAX_RADIUS))); }

// Gaussian spread, from the unclamped radius. +inf spreads as the largest finite radius does
// (every tap weighs 1); NaN and -inf fall to the narrowest spread through max.
MV_FN float glowSigma(float r) {
    float rf = r > GLOW_FLOAT_MAX ? GLOW_FLOAT_MAX : r;
    return max(rf * 0.5f, 0.5f);
}

MV_FN float glowTapWeight(int k, float sigma) { return exp(-float(k * k) / ((2.0f * sigma) * sigma)); }

// The blur's reach and its tap weights by distance from the centre, made once per frame
// (or once per GPU thread): the weight of taps k and -k is weight[|k|].
struct GlowSpread {
    int radius;
    float weight[GLOW_MAX_RADIUS + 1];
};

MV_FN GlowSpread glowSpread(MV_CONSTANT const MolvyParams& p) {
    GlowSpread s;
    s.radius = glowRadiusTaps(p.glowRadius);
    float sigma = glowSigma(p.glowRadius);
    for (int k = 0; k <= GLOW_MAX_RADIUS; ++k) {
        s.weight[k] = k <= s.radius ? glowTapWeight(k, sigma) : 0.0f;
    }
    return s;
}

// Step 1: the pixel's colour weighted by a soft ramp over the 0.15 of luma above the threshold.
MV_FN void glowExtract(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* base, MV_DEVICE float* highlights,
                       int x, int y) {
    float4 c = readPx(base, x, y, p.width, p.height);
    float w = smoothstep(p.glowThreshold, p.glowThreshold + 0.15f, luma(c.x, c.y, c.z));
    writePx(highlights, x, y, p.width, make_float4(c.x * w, c.y * w, c.z * w, 1.0f));
}

// The weight of tap k, k from -radius to radius.
MV_FN float glowTapWeightAt(MV_THREAD const GlowSpread& s, int k) { return s.weight[k < 0 ? -k : k]; }

// The sum of the tap weights in tap order: the divisor of every blurred pixel.
MV_FN float glowWeightSum(MV_THREAD const GlowSpread& s) {
    float wsum = 0.0f;
    for (int k = -s.radius; k <= s.radius; ++k) wsum += glowTapWeightAt(s, k);
    return wsum;
}

// One blur direction: taps at (x + k*sx, y + k*sy) for k = -radius..radius, edges repeated,
// divided by the weight sum so that a uniform image keeps its level.
MV_FN void glowBlurStep(MV_CONSTANT const MolvyParams& p, MV_THREAD const GlowSpread& s, MV_DEVICE const float* src,
                        MV_DEVICE float* dst, int x, int y, int sx, int sy) {
    float3 acc = make_float3(0.0f, 0.0f, 0.0f);
    for (int k = -s.radius; k <= s.radius; ++k) {
        float4 c = readPx(src, x + k * sx, y + k * sy, p.width, p.height);
        acc += glowTapWeightAt(s, k) * make_float3(c.x, c.y, c.z);
    }
    float3 b = acc / glowWeightSum(s);
    writePx(dst, x, y, p.width, make_float4(b.x, b.y, b.z, 1.0f));
}

// Step 2: across the row.
MV_FN void glowBlurH(MV_CONSTANT const MolvyParams& p, MV_THREAD const GlowSpread& s, MV_DEVICE const float* src,
                     MV_DEVICE float* dst, int x, int y) {
    glowBlurStep(p, s, src, dst, x, y, 1, 0);
}

// Step 3: down the column.
MV_FN void glowBlurV(MV_CONSTANT const MolvyParams& p, MV_THREAD const GlowSpread& s, MV_DEVICE const float* src,
                     MV_DEVICE float* dst, int x, int y) {
    glowBlurStep(p, s, src, dst, x, y, 0, 1);
}

// Step 4: the picture plus the scaled blur, unclamped; alpha stays the picture's. out may be base.
MV_FN void glowComposite(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* base, MV_DEVICE const float* blur,
                         MV_DEVICE float* out, int x, int y) {
    float4 c = readPx(base, x, y, p.width, p.height);
    float4 g = readPx(blur, x, y, p.width, p.height);
    float k = p.glowIntensity;
    writePx(out, x, y, p.width, make_float4(c.x + k * g.x, c.y + k * g.y, c.z + k * g.z, c.w));
}

MOLVY_NAMESPACE_END

#endif
