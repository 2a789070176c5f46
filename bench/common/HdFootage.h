// Real footage for the benchmarks: a frame of the sample movie scaled to full HD, and the
// per-frame and per-pixel counters every frame benchmark reports.
#ifndef MOLVY_HD_FOOTAGE_H
#define MOLVY_HD_FOOTAGE_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include "ImageFile.h"

constexpr int kHdWidth = 1920;
constexpr int kHdHeight = 1080;

// Frame `index` of the movie scaled to kHdWidth x kHdHeight RGBA floats, in memory order (bottom
// row first); false, with a line on standard error, when it cannot be read.
inline bool loadHdFrame(const char* movie, int index, std::vector<float>& pixels) {
    Frame frame;
    const std::string error = readFrame(movie, index, frame);
    if (!error.empty()) {
        std::fprintf(stderr, "benchmark footage: %s\n", error.c_str());
        return false;
    }
    OIIO::ImageSpec spec(frame.width, frame.height, 4, OIIO::TypeDesc::FLOAT);
    OIIO::ImageBuf src(spec, frame.pixels.data());
    const OIIO::ROI hd(0, kHdWidth, 0, kHdHeight, 0, 1, 0, 4);
    OIIO::ImageBuf scaled = OIIO::ImageBufAlgo::resize(src, "", 0.0f, hd);
    pixels.resize(size_t(kHdWidth) * kHdHeight * 4);
    return scaled.get_pixels(hd, OIIO::TypeDesc::FLOAT, pixels.data());
}

inline void setFrameCounters(benchmark::State& state) {
    using benchmark::Counter;
    const auto perIteration = Counter::kIsIterationInvariantRate | Counter::kInvert;
    state.counters["s_per_frame"] = Counter(1.0, perIteration);
    state.counters["s_per_px"] = Counter(double(kHdWidth) * kHdHeight, perIteration);
}

// Runs frame() once per iteration, keeping its output live, then sets the frame counters.
template <typename Frame>
void timeFrames(benchmark::State& state, const float* out, Frame frame) {
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    setFrameCounters(state);
}

#endif
