// A 1920 x 1080 render through the host and the bundle beside the same OrvaneMolvy_RenderCPU
// call alone: the difference is the plug-in's own cost (fetching the frames, filling the record,
// the echo and mask blends, the row copies into the destination). Then each style with its
// defaults through a host of one CPU and one of every CPU, beside a plain copy of the frame on
// one thread and on every CPU (the memory floors) and arithmetic alone on both (the compute
// ceiling); run.sh turns the pairs into speed-ups.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameOptions.h"
#include "FrameThreads.h"
#include "HdFootage.h"
#include "Host.h"
#include "ImageIO.h"
#include "Instance.h"
#include "Renderer.h"
#include "WordEncoding.h"

namespace {

constexpr int kWidth = kHdWidth;
constexpr int kHeight = kHdHeight;
constexpr int kFirstFootageFrame = 113;
constexpr int kFrames = 8;  // enough for the longest echo

// One case a row: its name, the style, the other parameter edits and whether the mask is
// connected. The renderer alone gets the defaults of the style: echo and mask are the plug-in's
// work.
struct BenchCase {
    const char* name;
    int style;
    std::vector<std::pair<std::string, std::string>> edits;
    bool mask;
};

const BenchCase kCases[] = {
    {"Defaults", kStyleClassicGrid, {}, false},
    {"Echo8+Mask", kStyleClassicGrid, {{"echoCount", "8"}, {"echoDecay", "0.7"}}, true},
};

// Each style with its defaults, through hosts of one CPU and of every CPU.
const BenchCase kStyleCases[] = {
    {"ClassicGrid", kStyleClassicGrid, {}, false},
    {"WordStream", kStyleWordStream, {}, false},
    {"Mosaic", kStyleMosaic, {}, false},
    {"ScanLines", kStyleScanLines, {}, false},
    {"Hologram", kStyleHologram, {}, false},
    {"SpectralCRT", kStyleSpectralCrt, {}, false},
    {"ParticleField", kStyleParticleField, {}, false},
};

// Movie frames scaled to full HD, written as an EXR sequence 1..kFrames; a gradient mask.
bool writeInputs(const std::filesystem::path& dir) {
    for (int f = 1; f <= kFrames; ++f) {
        ofxhost::FloatImage img;
        img.width = kWidth;
        img.height = kHeight;
        if (!loadHdFrame(MOLVY_BENCH_FOOTAGE, kFirstFootageFrame + f, img.pixels)) return false;
        ofxhost::writeImageFile(ofxhost::formatFrame((dir / "in.%04d.exr").string(), f), img);
    }
    ofxhost::FloatImage mask;
    mask.width = kWidth;
    mask.height = kHeight;
    mask.pixels.resize(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 4; ++c) mask.pixels[(size_t(y) * kWidth + x) * 4 + c] = float(x) / float(kWidth - 1);
    ofxhost::writeImageFile((dir / "mask.exr").string(), mask);
    return true;
}

// A host of `cpus` CPUs for each benchmark: only one host runs at a time.
void throughHost(benchmark::State& state, const std::filesystem::path* dir, const BenchCase* c, unsigned cpus) {
    ofxhost::HostOptions o;
    o.threads = cpus;
    ofxhost::Host host(o);
    ofxhost::Plugin plugin(host, MOLVY_BUNDLE);
    std::map<std::string, std::shared_ptr<ofxhost::ImageSource>> clips{
        {"Source", std::make_shared<ofxhost::ImageSource>((*dir / "in.%04d.exr").string())}};
    if (c->mask) clips["Mask"] = std::make_shared<ofxhost::ImageSource>((*dir / "mask.exr").string());
    ofxhost::Instance node(plugin, "OfxImageEffectContextFilter", clips);
    node.setValueText("styleMode", std::to_string(c->style), kFrames);
    for (const auto& e : c->edits) node.setValueText(e.first, e.second, kFrames);
    const ofxhost::Rect window = node.frame();
    node.render(kFrames, window);  // decodes the frames once; the host keeps them
    double actionMs = 0.0;
    for (auto _ : state) {
        node.render(kFrames, window);
        actionMs += node.lastActionMs();
    }
    setFrameCounters(state);
    // The render action alone, as ofxrender reports it: without the host's copy of the output
    // the render starts from.
    state.counters["action_ms"] = benchmark::Counter(actionMs, benchmark::Counter::kAvgIterations);
}

// On as many threads as the host has CPUs, as the frame job runs it.
void rendererAlone(benchmark::State& state, const std::vector<float>* src, unsigned cpus, const BenchCase* c) {
    MolvyParams p = defaultRecord();
    p.styleMode = c->style;
    p.width = kWidth;
    p.height = kHeight;
    int32_t words[kWordBlockInts];
    encodeWords(kDefaultWords, words);
    std::vector<float> out(src->size());
    const FrameThreads threads(static_cast<int>(cpus));
    timeFrames(state, out.data(), [&] { OrvaneMolvy_RenderCPU(p, src->data(), words, out.data(), threads); });
}

// The frame copied once, a band of rows at a time as the row copies go, on `cpus` threads.
void copyFrame(benchmark::State& state, const std::vector<float>* src, unsigned cpus) {
    std::vector<float> out(src->size());
    const FrameThreads threads(static_cast<int>(cpus));
    const std::ptrdiff_t rowFloats = std::ptrdiff_t(kWidth) * 4;
    timeFrames(state, out.data(), [&] {
        threads.forRanges(kHeight, 4, [&](std::ptrdiff_t y0, std::ptrdiff_t y1) {
            std::memcpy(out.data() + y0 * rowFloats, src->data() + y0 * rowFloats,
                        size_t((y1 - y0) * rowFloats) * sizeof(float));
        });
    });
}

// Arithmetic alone, a frame's rows of it shared out as the passes share theirs: how many cores'
// worth of computing the machine gives at once, the ceiling of any speed-up in the same run. A
// shared or hyper-threaded machine gives fewer than its CPUs.
void computeCeiling(benchmark::State& state, unsigned cpus) {
    std::vector<float> rows(kHeight);
    const FrameThreads threads(static_cast<int>(cpus));
    timeFrames(state, rows.data(), [&] {
        threads.forRanges(kHeight, 4, [&](std::ptrdiff_t y0, std::ptrdiff_t y1) {
            for (std::ptrdiff_t y = y0; y < y1; ++y) {
                double x = double(y), v = 1.0;
                for (int i = 0; i < 6500; ++i) {
                    x = x * 1.0000001 + 0.5;
                    v = std::sqrt(v + x * 1e-9);
                }
                rows[size_t(y)] = float(v);
            }
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench-plugin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int status = 1;
    if (writeInputs(dir)) {
        const unsigned all = std::max(1u, std::thread::hardware_concurrency());
        static const std::filesystem::path inputs = dir;
        static std::vector<float> frame = ofxhost::readImageFile((dir / "in.0008.exr").string()).pixels;
        auto add = [](const std::string& name, auto&&... args) {
            benchmark::RegisterBenchmark(name.c_str(), args...)->Unit(benchmark::kMillisecond)->UseRealTime();
        };
        add("RenderCPU/Defaults", rendererAlone, &frame, all, &kCases[0]);
        for (const BenchCase& c : kCases) add(std::string("Host/") + c.name, throughHost, &inputs, &c, all);
        // One CPU and every CPU side by side, so that each pair is measured at about one time.
        auto threadsName = [](const char* what, unsigned cpus) {
            return std::string("Threads/") + what + "/" + std::to_string(cpus);
        };
        for (unsigned cpus : {1u, all}) add(threadsName("Copy", cpus), copyFrame, &frame, cpus);
        for (unsigned cpus : {1u, all}) add(threadsName("Compute", cpus), computeCeiling, cpus);
        for (const BenchCase& c : kStyleCases)
            for (unsigned cpus : {1u, all}) add(threadsName(c.name, cpus), throughHost, &inputs, &c, cpus);
        // The renderer alone on the same styles, to tell its own scaling from the host's.
        for (const BenchCase& c : kStyleCases)
            for (unsigned cpus : {1u, all})
                add("Renderer/" + std::string(c.name) + "/" + std::to_string(cpus), rendererAlone, &frame, cpus, &c);
        benchmark::RunSpecifiedBenchmarks();
        status = 0;
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return status;
}
