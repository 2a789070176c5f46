// Particle Field: every cell may emit one glowing particle over the background colour. Each
// pixel rebuilds the particles of the 3 x 3 cells around its own from the grid, frame and seed.
#ifndef MOLVY_PARTICLE_FIELD_H
#define MOLVY_PARTICLE_FIELD_H

#include "../MolvyParams.h"
#include "CellGrid.h"
#include "FrontValues.h"
#include "Hash.h"
#include "Pixel.h"

// Emission weight of a cell before the threshold ramp, clamped to 0..1.
MV_FN float particleSourceWeight(int source, float lum, float edge) {
    float w = lum;
    if (source == 1) w = edge;
    else if (source == 2) w = lum * lum;
    else if (source == 3) w = 1.0f - lum;
    return clamp(w, 0.0f, 1.0f);
}

// The order of dissolving, 0..1 before the per-emitter jitter.
MV_FN float particleDissolveOrder(MV_CONSTANT const MolvyParams& p, int pcx, int pcy, int gridW, int gridH) {
    float ux = (float(pcx) + 0.5f) / float(gridW);
    float uy = (float(pcy) + 0.5f) / float(gridH);
    if (p.particleDissolveDir == 1) return ux;
    if (p.particleDissolveDir == 2) return uy;
    if (p.particleDissolveDir == 3) {
        float qx = ux - 0.5f;
        float qy = uy - 0.5f;
        return clamp(sqrt(qx * qx + qy * qy) * 1.41421356f, 0.0f, 1.0f);
    }
    return rnd(pcx, pcy, wrapAdd(p.seed, 1907));
}

// Coverage of a particle's core at offset (ddx, ddy) from its centre, dist the length of it.
MV_FN float particleCore(int shape, float ddx, float ddy, float dist, float radius) {
    if (shape == 1) {
        float sx = ddx / (2.4f * radius);
        float sy = ddy / (0.55f * radius);
        return 1.0f - smoothstep(0.70f, 1.0f, sqrt(sx * sx + sy * sy));
    }
    if (shape == 2) return 1.0f - smoothstep(0.72f, 1.0f, max(fabs(ddx), fabs(ddy)) / radius);
    if (shape == 3) return 1.0f - smoothstep(0.12f * radius, 0.32f * radius, fabs(dist - 0.68f * radius));
    return 1.0f - smoothstep(0.65f * radius, radius, dist);
}

MV_FN float3 particleColour(MV_CONSTANT const MolvyParams& p, float3 srcColor, float lum) {
    float3 fg = make_float3(p.fgR, p.fgG, p.fgB);
    if (p.colorMode == 1) return fg;
    if (p.colorMode == 2) return fg + (make_float3(p.gradR, p.gradG, p.gradB) - fg) * lum;
    return srcColor;
}

// Light that the emitter of cell (pcx, pcy) adds to the pixel; zero when it does not emit or
// has dissolved.
MV_FN float3 particleEmitter(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                             MV_THREAD const FrontValues& f, int pcx, int pcy, float phase) {
    float3 none = make_float3(0.0f, 0.0f, 0.0f);
    float soft = max(p.particleSoftness, 0.001f);
    float dsoft = max(p.particleDissolveSoft, 0.001f);
    float radius = max(p.particleSize, 0.35f);
    float cellF = float(f.cell);

    int gi = (pcy * f.gridW + pcx) * 4;
    float3 srcColor = make_float3(grid[gi], grid[gi + 1], grid[gi + 2]);
    float lum = luma3(srcColor);
    float source = particleSourceWeight(p.particleSource, lum, grid[gi + 3]);
    source = smoothstep(p.particleThreshold - soft, p.particleThreshold + soft, source);

    float emitterHash = rnd(pcx, pcy, wrapAdd(p.seed, 1701));
    if (emitterHash > clamp(source * p.particleDensity, 0.0f, 1.0f)) return none;

    float order = particleDissolveOrder(p, pcx, pcy, f.gridW, f.gridH);
    order = clamp(order + (rnd(pcx, pcy, wrapAdd(p.seed, 2017)) - 0.5f) * dsoft, 0.0f, 1.0f);
    float survive = smoothstep(p.particleDissolve - dsoft, p.particleDissolve + dsoft, order);
    if (survive <= 0.0001f) return none;

    float px = (float(pcx) + 0.5f) * cellF +
               (rnd(pcx, pcy, wrapAdd(p.seed, 2111)) * 2.0f - 1.0f) * p.particleScatter * cellF * 0.48f;
    float py = (float(pcy) + 0.5f) * cellF +
               (rnd(pcx, pcy, wrapAdd(p.seed, 2237)) * 2.0f - 1.0f) * p.particleScatter * cellF * 0.48f;
    float wave = (float(pcx) * 0.73f + float(pcy) * 1.37f) * p.particleFrequency;
    px += sin(wave + phase + emitterHash * 6.2831853f) * p.particleTurbulence * cellF;
    py += cos(wave * 1.17f - phase * 0.83f + emitterHash * 4.712389f) * p.particleTurbulence * cellF;

    float ddx = float(f.x) + 0.5f - px;
    float ddy = float(f.y) + 0.5f - py;
    float dist = sqrt(ddx * ddx + ddy * ddy);
    float core = particleCore(p.particleShape, ddx, ddy, dist, radius);
    float haloReach = radius * (2.5f + clamp(p.particleHalo, 0.0f, 2.0f) * 2.0f);
    float halo = (1.0f - smoothstep(radius, haloReach, dist)) * p.particleHalo * 0.35f;

    float3 pc = particleColour(p, srcColor, lum);
    float shimmer = 0.82f + 0.18f * sin(phase * 2.0f + emitterHash * 12.0f);
    return pc * (core * p.particleOpacity + halo) * source * survive * shimmer;
}

MV_FN float3 styleParticleField(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                                MV_THREAD const FrontValues& f) {
    float phase = float(p.frame) * p.particleSpeed * 0.09f;
    float3 acc = make_float3(0.0f, 0.0f, 0.0f);
    // The 3 x 3 cells around the pixel's own, row by row; cells outside the grid are skipped,
    // never clamped, so a particle reaches no pixel further than one cell from its emitter.
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            int pcx = f.cxOut + ox;
            int pcy = f.cyOut + oy;
            if (pcx < 0 || pcy < 0 || pcx >= f.gridW || pcy >= f.gridH) continue;
            acc += particleEmitter(p, grid, f, pcx, pcy, phase);
        }
    }
    return (f.bg + acc) * f.fl;
}

#endif
