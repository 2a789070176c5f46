// The CPU renderer on a 1920 x 1080 frame of real footage, one look a row, beside a plain copy
// of the same frame (the memory floor).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameOptions.h"
#include "HdFootage.h"
#include "Renderer.h"

namespace {

constexpr int kWidth = kHdWidth;
constexpr int kHeight = kHdHeight;
constexpr int kFootageFrame = 120;

// One look a line: the name and molvy-frame's options for it.
struct BenchLook {
    const char* name;
    std::vector<std::string> options;
};

const BenchLook kLooks[] = {
    {"ClassicGrid/Dots", {"--pack", "Dots"}},
    {"ClassicGrid/Letters", {"--pack", "Letters", "--set", "cell=16"}},
    {"WordStream", {"--set", "styleMode=1", "--set", "cell=16"}},
    {"Mosaic", {"--set", "styleMode=2"}},
    {"ScanLines", {"--set", "styleMode=3"}},
    {"Hologram", {"--set", "styleMode=4"}},
    {"SpectralCRT", {"--set", "styleMode=5"}},
    {"ParticleField", {"--set", "styleMode=6", "--set", "cell=7"}},
};

void renderLook(benchmark::State& state, const std::vector<float>* src, const BenchLook* look) {
    std::vector<std::string> args = look->options;
    // The two names only complete the command line for the parser; the pixels rendered come from
    // src.
    args.insert(args.end(), {"in", "out"});
    FrameOptions o;
    std::string error = parseFrameOptions(args, o);
    if (!error.empty()) {
        // Returning before the timing loop marks this look alone as failed, and the remaining
        // looks still run.
        state.SkipWithError(error.c_str());
        return;
    }
    // Set after parsing so that the size matches the footage whatever the options left there; src
    // and out both hold 1920 x 1080 x 4 = 8,294,400 floats.
    o.params.width = kWidth;
    o.params.height = kHeight;
    std::vector<float> out(src->size());
    timeFrames(state, out.data(), [&] { OrvaneMolvy_RenderCPU(o.params, src->data(), o.words, out.data()); });
}

void copyFrame(benchmark::State& state, const std::vector<float>* src) {
    std::vector<float> out(src->size());
    timeFrames(state, out.data(), [&] { std::memcpy(out.data(), src->data(), src->size() * sizeof(float)); });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The registered benchmarks keep this vector's address, so it has to be filled before they run
    // and must outlive them.
    static std::vector<float> frame;
    // Without footage nothing is registered and the program ends with status 1.
    if (!loadHdFrame(MOLVY_BENCH_FOOTAGE, kFootageFrame, frame)) return 1;
    benchmark::RegisterBenchmark("Copy", copyFrame, &frame)->Unit(benchmark::kMillisecond);
    for (const BenchLook& look : kLooks) {
        // The loop variable is a reference, so the pointer leads into kLooks itself; a copy made
        // for each turn would be gone by the time the benchmarks run.
        benchmark::RegisterBenchmark(look.name, renderLook, &frame, &look)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
