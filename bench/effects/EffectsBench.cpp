// The glow and the pixel sort on a 1920x1080 frame, and the glow's blur beside OpenCV's.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

#include "GlowRows.h"
#include "NoiseFrame.h"
#include "Renderer.h"
#include "TestRecord.h"
#include "passes/Glow.h"

using namespace molvy;  // the pass code measured

namespace {

const int kW = 1920, kH = 1080;

// The chain with the effect off, so that the run is the cell grid plus the pass under test;
// "Chain/Base" is that remainder alone.
MolvyParams chainRecord() {
    MolvyParams p = makeTestRecord(kW, kH);
    p.molvyEnable = 0;
    return p;
}

void runChain(benchmark::State& state, const MolvyParams& p) {
    std::vector<float> src = makeNoiseFrame(kW, kH);
    std::vector<float> out(src.size());
    for (auto _ : state) {
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void ChainBase(benchmark::State& state) { runChain(state, chainRecord()); }

void ChainGlow(benchmark::State& state) {
    MolvyParams p = chainRecord();
    p.glowIntensity = 1.0f;
    p.glowThreshold = 0.5f;
    p.glowRadius = float(state.range(0));
    runChain(state, p);
}

void ChainSortAll256(benchmark::State& state) {
    MolvyParams p = chainRecord();
    p.pixelSort = 1;
    p.psAffect = kSortAll;
    p.psLength = 256;
    runChain(state, p);
}

// Both blur steps over the whole frame, as the renderer runs them.
void GlowBlur(benchmark::State& state) {
    MolvyParams p = chainRecord();
    p.glowRadius = float(state.range(0));
    std::vector<float> a = makeNoiseFrame(kW, kH);
    std::vector<float> b(a.size());
    GlowSpread s = glowSpread(p);
    for (auto _ : state) {
        glowBlurRowsAcross(p, s, a.data(), b.data(), 0, kH);
        glowBlurRowsDown(p, s, b.data(), a.data(), 0, kH);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}

// OpenCV's Gaussian of the same size and sigma, edge replicated, on the same RGBA float frame.
void CvGaussianBlur(benchmark::State& state) {
    cv::setNumThreads(1);
    int r = int(state.range(0));
    double sigma = double(glowSigma(float(r)));
    std::vector<float> data = makeNoiseFrame(kW, kH);
    cv::Mat src(kH, kW, CV_32FC4, data.data());
    cv::Mat dst(kH, kW, CV_32FC4);
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(2 * r + 1, 2 * r + 1), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(ChainBase)->Name("Chain/Base")->Unit(benchmark::kMillisecond);
BENCHMARK(ChainGlow)->Name("Chain/Glow")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainSortAll256)->Name("Chain/SortAll256")->Unit(benchmark::kMillisecond);
BENCHMARK(GlowBlur)->Name("Blur/Glow")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);
BENCHMARK(CvGaussianBlur)->Name("Blur/OpenCV")->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
