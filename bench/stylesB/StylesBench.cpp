// Whole-frame CPU renders of Spectral CRT and Particle Field at 1280 x 720, with the looks'
// moving parts on; Particle Field by particle spacing (its cell size).
#include <benchmark/benchmark.h>

#include <vector>

#include "NoiseFrame.h"
#include "Renderer.h"
#include "TestRecord.h"

namespace {

const int kW = 1280, kH = 720;

// The record is constant and the noise is made once, so each iteration renders the same input with
// the same settings.
void runFrame(benchmark::State& state, const MolvyParams& p) {
    std::vector<float> src = makeNoiseFrame(kW, kH);
    std::vector<float> out(src.size());
    for (auto _ : state) {
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the output's memory as observed, so the stores into it cannot
        // be dropped as unused.
        benchmark::ClobberMemory();
    }
    // The product starts from the 64-bit iteration count, so it does not overflow an int on long
    // runs; each frame adds 1280 x 720 = 921,600 pixels.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void SpectralCrt(benchmark::State& state) {
    MolvyParams p = makeTestRecord(kW, kH);
    p.styleMode = kStyleSpectralCrt;
    p.colorMode = kColorGradient;
    p.orvane = 7;
    p.lineSwitch = 0.68f;
    p.jitter = 0.18f;
    p.lineSpacing = 12;
    p.lineAmp = 52.0f;
    p.boostAmount = 0.65f;
    p.boostThresh = 0.58f;
    runFrame(state, p);
}

void ParticleField(benchmark::State& state) {
    MolvyParams p = makeTestRecord(kW, kH);
    p.styleMode = kStyleParticleField;
    // Takes 3, 7 and 32 in turn from the registration below, while the other settings stay fixed,
    // so the timings differ by spacing alone.
    p.cell = int(state.range(0));
    p.colorMode = kColorGradient;
    p.particleSize = 2.2f;
    p.particleDensity = 1.25f;
    p.particleThreshold = 0.14f;
    p.particleSoftness = 0.15f;
    p.particleScatter = 0.72f;
    p.particleTurbulence = 0.38f;
    p.particleFrequency = 0.82f;
    p.particleSpeed = 0.72f;
    p.particleOpacity = 1.15f;
    p.particleHalo = 0.68f;
    p.frame = 12;
    runFrame(state, p);
}

}  // namespace

BENCHMARK(SpectralCrt)->Unit(benchmark::kMillisecond);
BENCHMARK(ParticleField)->Arg(3)->Arg(7)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
