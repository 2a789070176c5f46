// A 1920 x 1080 render through the host and the bundle beside the same OrvaneMolvy_RenderCPU
// call alone: the difference is the plug-in's own cost (fetching the frames, filling the record,
// the echo and mask blends, the row copies into the destination).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Effect.h"
#include "FrameOptions.h"
#include "HdFootage.h"
#include "Host.h"
#include "ImageIO.h"
#include "Renderer.h"
#include "WordEncoding.h"

namespace {

constexpr int kWidth = kHdWidth;
constexpr int kHeight = kHdHeight;
constexpr int kFirstFootageFrame = 113;
constexpr int kFrames = 8;  // enough for the longest echo

// One case a row: its name, the parameter edits and whether the mask is connected. The renderer
// alone gets the same record in every case: echo and mask are the plug-in's work.
struct BenchCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    bool mask;
};

const BenchCase kCases[] = {
    {"Defaults", {}, false},
    {"Echo8+Mask", {{"echoCount", "8"}, {"echoDecay", "0.7"}}, true},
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

struct Inputs {
    std::filesystem::path dir;
    ofxhost::Host* host;
    ofxhost::Plugin* plugin;
};

void throughHost(benchmark::State& state, const Inputs* in, const BenchCase* c) {
    std::map<std::string, std::shared_ptr<ofxhost::ImageSource>> clips{
        {"Source", std::make_shared<ofxhost::ImageSource>((in->dir / "in.%04d.exr").string())}};
    if (c->mask) clips["Mask"] = std::make_shared<ofxhost::ImageSource>((in->dir / "mask.exr").string());
    ofxhost::Instance node(*in->plugin, "OfxImageEffectContextFilter", clips);
    for (const auto& e : c->edits) node.setValueText(e.first, e.second, kFrames);
    const ofxhost::Rect window = node.frame();
    node.render(kFrames, window);  // decodes the frames once; the host keeps them
    for (auto _ : state) node.render(kFrames, window);
    setFrameCounters(state);
}

void rendererAlone(benchmark::State& state, const std::vector<float>* src) {
    MolvyParams p = defaultRecord();
    p.width = kWidth;
    p.height = kHeight;
    int32_t words[kWordBlockInts];
    encodeWords(kDefaultWords, words);
    std::vector<float> out(src->size());
    for (auto _ : state) {
        OrvaneMolvy_RenderCPU(p, src->data(), words, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setFrameCounters(state);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench-plugin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int status = 1;
    if (writeInputs(dir)) {
        ofxhost::HostOptions o;
        o.threads = std::max(1u, std::thread::hardware_concurrency());
        ofxhost::Host host(o);
        ofxhost::Plugin plugin(host, MOLVY_BUNDLE);
        Inputs in{dir, &host, &plugin};
        static std::vector<float> frame = ofxhost::readImageFile((dir / "in.0008.exr").string()).pixels;
        benchmark::RegisterBenchmark("RenderCPU/Defaults", rendererAlone, &frame)->Unit(benchmark::kMillisecond)->UseRealTime();
        for (const BenchCase& c : kCases)
            benchmark::RegisterBenchmark((std::string("Host/") + c.name).c_str(), throughHost, &in, &c)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
        status = 0;
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return status;
}
