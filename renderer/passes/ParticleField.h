// Particle Field: every cell may emit one glowing particle over the background colour. Each
// pixel rebuilds the particles of the 3 x 3 cells around its own from the grid, frame and seed.
#ifndef MOLVY_PARTICLE_FIELD_H
#define MOLVY_PARTICLE_FIELD_H

#include "../MolvyParams.h"
#include "CellGrid.h"
#include "ColorMode.h"
#include "FrontValues.h"
#include "Hash.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// Emission weight of a cell before the threshold ramp, clamped to 0..1.
MV_FN float particleSourceWeight(int source, float lum, float edge) {
    float w = lum;
    if (source == kParticleEdges)
        w = edge;
    else if (source == kParticleHighlights)
        w = lum * lum;
    else if (source == kParticleShadows)
        w = 1.0f - lum;
    return clamp(w, 0.0f, 1.0f);
}

// The order of dissolving, 0..1 before the per-emitter jitter.
MV_FN float particleDissolveOrder(MV_CONSTANT const MolvyParams& p, int pcx, int pcy, int gridW, int gridH) {
    float ux = (float(pcx) + 0.5f) / float(gridW);
    float uy = (float(pcy) + 0.5f) / float(gridH);
    if (p.particleDissolveDir == kDissolveLeftToRight) return ux;
    if (p.particleDissolveDir == kDissolveTopToBottom) return uy;
    if (p.particleDissolveDir == kDissolveRadial) {
        float qx = ux - 0.5f;
        float qy = uy - 0.5f;
        return clamp(sqrt(qx * qx + qy * qy) * 1.41421356f, 0.0f, 1.0f);
    }
    return rnd(pcx, pcy, wrapAdd(p.seed, 1907));
}

// Coverage of a particle's core at offset (ddx, ddy) from its centre, dist the length of it.
MV_FN float particleCore(int shape, float ddx, float ddy, float dist, float radius) {
    if (shape == kShapeStreak) {
        float sx = ddx / (2.4f * radius);
        float sy = ddy / (0.55f * radius);
        return 1.0f - smoothstep(0.70f, 1.0f, sqrt(sx * sx + sy * sy));
    }
    if (shape == kShapeSquare) return 1.0f - smoothstep(0.72f, 1.0f, max(fabs(ddx), fabs(ddy)) / radius);
    if (shape == kShapeRing) return 1.0f - smoothstep(0.12f * radius, 0.32f * radius, fabs(dist - 0.68f * radius));
    return 1.0f - smoothstep(0.65f * radius, radius, dist);
}

MV_FN float3 particleColour(MV_CONSTANT const MolvyParams& p, float3 srcColor, float lum) {
    return colorModeInk(p, colorModeOr(p, kColorSource), srcColor, lum);
}

// What one emitter cell contributes to every pixel that visits it: its particle's centre and
// the factors of its light. lit is false when the cell does not emit or has dissolved.
struct ParticleEmitterState {
    bool lit;
    float px, py;  // the particle's centre, in pixels
    float3 colour;
    float source, survive, shimmer;
    float radius, haloReach;
    // When bounded, a pixel whose centre lies cutoff or further from the particle along x or
    // along y gets exactly no light.
    bool bounded;
    float cutoff;
};

MV_FN bool particleFinite(float v) { return v - v == 0.0f; }

// The emitter of cell (pcx, pcy), the same for every pixel: hash draws, emission and dissolve
// tests, home position and motion.
MV_FN ParticleEmitterState particleEmitterState(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid, int cell,
                                                int gridW, int gridH, int pcx, int pcy, float phase) {
    ParticleEmitterState e;
    e.lit = false;
    e.px = 0.0f;
    e.py = 0.0f;
    e.colour = make_float3(0.0f, 0.0f, 0.0f);
    e.source = 0.0f;
    e.survive = 0.0f;
    e.shimmer = 0.0f;
    e.radius = max(p.particleSize, 0.35f);
    e.haloReach = e.radius * (2.5f + clamp(p.particleHalo, 0.0f, 2.0f) * 2.0f);
    e.bounded = false;
    e.cutoff = 0.0f;
    float soft = max(p.particleSoftness, 0.001f);
    float dsoft = max(p.particleDissolveSoft, 0.001f);
    float cellF = float(cell);

    int gi = (pcy * gridW + pcx) * 4;
    float3 srcColor = make_float3(grid[gi], grid[gi + 1], grid[gi + 2]);
    float lum = luma3(srcColor);
    float source = particleSourceWeight(p.particleSource, lum, grid[gi + 3]);
    source = smoothstep(p.particleThreshold - soft, p.particleThreshold + soft, source);

    float emitterHash = rnd(pcx, pcy, wrapAdd(p.seed, 1701));
    if (emitterHash > clamp(source * p.particleDensity, 0.0f, 1.0f)) return e;

    float order = particleDissolveOrder(p, pcx, pcy, gridW, gridH);
    order = clamp(order + (rnd(pcx, pcy, wrapAdd(p.seed, 2017)) - 0.5f) * dsoft, 0.0f, 1.0f);
    float survive = smoothstep(p.particleDissolve - dsoft, p.particleDissolve + dsoft, order);
    if (survive <= 0.0001f) return e;

    float px = (float(pcx) + 0.5f) * cellF +
               (rnd(pcx, pcy, wrapAdd(p.seed, 2111)) * 2.0f - 1.0f) * p.particleScatter * cellF * 0.48f;
    float py = (float(pcy) + 0.5f) * cellF +
               (rnd(pcx, pcy, wrapAdd(p.seed, 2237)) * 2.0f - 1.0f) * p.particleScatter * cellF * 0.48f;
    float wave = (float(pcx) * 0.73f + float(pcy) * 1.37f) * p.particleFrequency;
    e.px = px + sin(wave + phase + emitterHash * 6.2831853f) * p.particleTurbulence * cellF;
    e.py = py + cos(wave * 1.17f - phase * 0.83f + emitterHash * 4.712389f) * p.particleTurbulence * cellF;

    e.lit = true;
    e.colour = particleColour(p, srcColor, lum);
    e.source = source;
    e.survive = survive;
    e.shimmer = 0.82f + 0.18f * sin(phase * 2.0f + emitterHash * 12.0f);

    // Past the halo's reach both the halo and the core of every shape (which ends within 2.4
    // radii) are exactly 0, so the light is a zero of either sign, which leaves any sum as it
    // is, provided every factor is finite. dist >= max(|dx|, |dy|) up to rounding, which the
    // 0.1 % margin covers.
    e.cutoff = e.haloReach * 1.001f;
    e.bounded = particleFinite(e.px) && particleFinite(e.py) && particleFinite(e.colour.x) &&
                particleFinite(e.colour.y) && particleFinite(e.colour.z) && particleFinite(source) &&
                particleFinite(survive) && particleFinite(e.shimmer) && particleFinite(p.particleHalo) &&
                particleFinite(p.particleOpacity) && particleFinite(e.cutoff);
    return e;
}

// Offset of pixel coordinate c's centre (x or y) from a particle's centre pc along that axis.
MV_FN float particleOffset(int c, float pc) { return float(c) + 0.5f - pc; }

// Light that a lit emitter adds to the pixel whose centre lies (ddx, ddy) from the particle's:
// its core and halo there.
MV_FN float3 particleLightAt(MV_CONSTANT const MolvyParams& p, MV_THREAD const ParticleEmitterState& e, float ddx,
                             float ddy) {
    float dist = sqrt(ddx * ddx + ddy * ddy);
    float core = particleCore(p.particleShape, ddx, ddy, dist, e.radius);
    float halo = (1.0f - smoothstep(e.radius, e.haloReach, dist)) * p.particleHalo * 0.35f;
    return e.colour * (core * p.particleOpacity + halo) * e.source * e.survive * e.shimmer;
}

// Light that a lit emitter adds to pixel (x, y).
MV_FN float3 particleLight(MV_CONSTANT const MolvyParams& p, MV_THREAD const ParticleEmitterState& e, int x, int y) {
    return particleLightAt(p, e, particleOffset(x, e.px), particleOffset(y, e.py));
}

// Whether a bounded emitter's light at offset (ddx, ddy) is a zero: the squared distance reaches
// the squared cutoff, so the distance itself passes the halo's reach (sqrt rounds monotonically
// and the cutoff's margin covers the rounding of the squares).
MV_FN bool particleBeyondReach(MV_THREAD const ParticleEmitterState& e, float ddx, float ddy) {
    return e.bounded && ddx * ddx + ddy * ddy >= e.cutoff * e.cutoff;
}

// particleLight, or zero for an emitter that is not lit.
MV_FN float3 particleStateLight(MV_CONSTANT const MolvyParams& p, MV_THREAD const ParticleEmitterState& e, int x,
                                int y) {
    if (!e.lit) return make_float3(0.0f, 0.0f, 0.0f);
    return particleLight(p, e, x, y);
}

// Light that the emitter of cell (pcx, pcy) adds to the pixel; zero when it does not emit or
// has dissolved.
MV_FN float3 particleEmitter(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                             MV_THREAD const FrontValues& f, int pcx, int pcy, float phase) {
    ParticleEmitterState e = particleEmitterState(p, grid, f.cell, f.gridW, f.gridH, pcx, pcy, phase);
    return particleStateLight(p, e, f.x, f.y);
}

MV_FN float particlePhase(MV_CONSTANT const MolvyParams& p) { return float(p.frame) * p.particleSpeed * 0.09f; }

// Whether cell (cxOut + ox, cyOut + oy) of the pixel's 3 x 3 window lies in the grid. Cells
// outside are skipped, never clamped, so a particle reaches no pixel further than one cell
// from its emitter.
MV_FN bool particleWindowCell(MV_THREAD const FrontValues& f, int ox, int oy) {
    int pcx = f.cxOut + ox;
    int pcy = f.cyOut + oy;
    return pcx >= 0 && pcy >= 0 && pcx < f.gridW && pcy < f.gridH;
}

// The particles' light acc over the background.
MV_FN float3 particleFieldOver(MV_THREAD const FrontValues& f, float3 acc) { return (f.bg + acc) * f.fl; }

// The window visits the 3 x 3 cells around the pixel's own, row by row.
MV_FN float3 styleParticleField(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                                MV_THREAD const FrontValues& f) {
    float phase = particlePhase(p);
    float3 acc = make_float3(0.0f, 0.0f, 0.0f);
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            if (!particleWindowCell(f, ox, oy)) continue;
            acc += particleEmitter(p, grid, f, f.cxOut + ox, f.cyOut + oy, phase);
        }
    }
    return particleFieldOver(f, acc);
}

// Whether a bounded emitter's light misses pixel coordinate c (x or y) along that axis: its
// centre c + 0.5 lies cutoff or further from the particle's centre pc.
MV_FN bool particleBeyond(MV_THREAD const ParticleEmitterState& e, int c, float pc) {
    return e.bounded && fabs(particleOffset(c, pc)) >= e.cutoff;
}

// The same style from the emitter states of every cell, made once per frame by
// particleEmitterState (gridW x gridH of them, row by row).
MV_FN float3 styleParticleFieldFromStates(MV_CONSTANT const MolvyParams& p,
                                          MV_DEVICE const ParticleEmitterState* states,
                                          MV_THREAD const FrontValues& f) {
    float3 acc = make_float3(0.0f, 0.0f, 0.0f);
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            if (!particleWindowCell(f, ox, oy)) continue;
            ParticleEmitterState e = states[(f.cyOut + oy) * f.gridW + f.cxOut + ox];
            if (particleBeyond(e, f.x, e.px) || particleBeyond(e, f.y, e.py)) continue;
            acc += particleStateLight(p, e, f.x, f.y);
        }
    }
    return particleFieldOver(f, acc);
}

MOLVY_NAMESPACE_END

#endif
