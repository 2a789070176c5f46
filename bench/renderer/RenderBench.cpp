// Whole-frame CPU renders of the grid styles at HD size.
#include <benchmark/benchmark.h>

#include <vector>

#include "Renderer.h"
#include "TestRecord.h"

namespace {

// A horizontal ramp, so cells spread over every level.
std::vector<float> rampFrame(int w, int h)
{
    // Only channels 0 to 2 are overwritten below, so the fourth keeps whatever makeFrame put
    // there.
    std::vector<float> f = makeFrame(w, h, 0.0f, 0.0f, 0.0f);
    // The divisor is the width, not the width less one: at 1920 wide, column 960 gets 0.5 and the
    // last column 1919/1920, so the ramp stays just under 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) f[(size_t(y) * w + x) * 4 + c] = float(x) / float(w);
    return f;
}

// The ramp and the output buffer are made before the loop, so their cost stays out of the timing.
void renderFrame(benchmark::State& state, MolvyParams p)
{
    std::vector<float> src = rampFrame(p.width, p.height), out(src.size());
    for (auto _ : state) {
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Items are pixels, so the reported rate is pixels per second: a 1920 x 1080 frame adds
    // 2,073,600 for each iteration. The products are taken in 64 bits.
    state.SetItemsProcessed(state.iterations() * int64_t(p.width) * p.height);
}

void BM_ClassicGridDots(benchmark::State& state)
{
    MolvyParams p = makeTestRecord(1920, 1080);
    // The cell size comes from the Arg values at registration, 4 and 16.
    p.cell = int(state.range(0));
    renderFrame(state, p);
}

void BM_ClassicGridAtlasWithLinksAndBoost(benchmark::State& state)
{
    MolvyParams p = makeTestRecord(1920, 1080);
    p.cell = int(state.range(0));
    p.pack = 10;
    p.atlasOffset = 48;
    p.atlasCount = 46;
    p.connect = 1.0f;
    p.boostAmount = 0.5f;
    p.jitter = 0.3f;
    renderFrame(state, p);
}

void BM_WordStream(benchmark::State& state)
{
    MolvyParams p = makeTestRecord(1920, 1080);
    p.cell = int(state.range(0));
    p.styleMode = 1;
    p.scrollSpeed = 0.5f;
    p.frame = 40;
    renderFrame(state, p);
}

BENCHMARK(BM_ClassicGridDots)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicGridAtlasWithLinksAndBoost)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordStream)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
