// Renders side by side: one instance from four threads at different times, and three instances
// at once, on the CPU and the Metal path. Each case starts with cold caches (a process of its
// own) and its pictures equal, bit for bit, the same renders done one at a time afterwards.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Host.h"
#include "ImageIO.h"
#include "Instance.h"
#include "NoiseFootage.h"
#include "ofxImageEffect.h"

using namespace ofxhost;

namespace {

constexpr int kWidth = 67, kHeight = 45;
constexpr int kFrames = 8;

// Noise frames 1..8 and a mask, in a folder of the test's own.
class Footage : public NoiseFootage {
public:
    Footage() : NoiseFootage("molvy-threads", kWidth, kHeight, kFrames, 70u, "mask.exr", 7u) {}
};

FloatImage blank() {
    FloatImage img;
    img.width = kWidth;
    img.height = kHeight;
    img.pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0.0f);
    return img;
}

// Runs each job on a thread of its own, all let go at once; rethrows the first failure.
void runTogether(const std::vector<std::function<void()>>& jobs) {
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    std::vector<std::exception_ptr> failures(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] {
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return go; });
            }
            try {
                jobs[i]();
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    {
        std::lock_guard<std::mutex> lock(m);
        go = true;
    }
    cv.notify_all();
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failures)
        if (e) std::rethrow_exception(e);
}

// One host with three CPUs on the CPU or the Metal path, the bundle, and nodes of a look each:
// the echo over three frames and the mask, so every render fetches four images.
class ConcurrentRender : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        HostOptions o;
        o.threads = 3;
        o.err = &err_;
        o.metal = GetParam();
        host_ = std::make_unique<Host>(o);
        plugin_ = std::make_unique<Plugin>(*host_, ORVANE_MOLVY_BUNDLE);
    }
    void TearDown() override {
        nodes_.clear();
        EXPECT_EQ(host_->liveAllocations(), 0u);
        EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();
        EXPECT_EQ(err_.str(), "");
        plugin_.reset();
        host_.reset();
    }

    Instance& node(int look) {
        std::map<std::string, std::shared_ptr<ImageSource>> inputs = {
            {"Source", std::make_shared<ImageSource>(footage_.path("in.%04d.exr"))},
            {"Mask", std::make_shared<ImageSource>(footage_.path("mask.exr"))}};
        nodes_.push_back(std::make_unique<Instance>(*plugin_, kOfxImageEffectContextGeneral, inputs));
        Instance& inst = *nodes_.back();
        inst.setValueText("preset", std::to_string(look), 1);
        inst.setValueText("echoCount", "3", 1);
        return inst;
    }

    static FloatImage render(Instance& inst, int frame) { return inst.renderFrame(frame, inst.frame(), blank()); }

    static void expectSame(const FloatImage& got, const FloatImage& want, const std::string& what) {
        ASSERT_EQ(got.pixels.size(), want.pixels.size()) << what;
        long differ = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i)
            if (std::memcmp(&got.pixels[i], &want.pixels[i], sizeof(float)) != 0) ++differ;
        EXPECT_EQ(differ, 0) << what << ": floats that differ from the render done alone";
    }

    Footage footage_;
    std::ostringstream err_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Plugin> plugin_;
    std::vector<std::unique_ptr<Instance>> nodes_;
};

// 4 threads x 50 renders: every frame on every thread, each thread at a frame of its own.
TEST_P(ConcurrentRender, OneInstanceFromFourThreadsAtDifferentTimes) {
    constexpr int kThreads = 4, kRenders = 50;
    Instance& inst = node(14);
    std::vector<std::vector<FloatImage>> got(kThreads);
    std::vector<std::function<void()>> jobs;
    auto frameOf = [](int thread, int i) { return 1 + (thread * 2 + i) % kFrames; };
    for (int t = 0; t < kThreads; ++t)
        jobs.push_back([&, t] {
            for (int i = 0; i < kRenders; ++i) got[t].push_back(render(inst, frameOf(t, i)));
        });
    runTogether(jobs);
    std::map<int, FloatImage> alone;
    for (int f = 1; f <= kFrames; ++f) alone[f] = render(inst, f);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kRenders; ++i)
            expectSame(got[t][i], alone[frameOf(t, i)], "thread " + std::to_string(t) + " render " + std::to_string(i));
}

TEST_P(ConcurrentRender, ThreeInstancesAtOnce) {
    const int looks[] = {3, 9, 20};
    std::vector<Instance*> insts;
    for (int look : looks) insts.push_back(&node(look));
    std::vector<std::vector<FloatImage>> got(insts.size());
    std::vector<std::function<void()>> jobs;
    for (size_t n = 0; n < insts.size(); ++n)
        jobs.push_back([&, n] {
            for (int f = 1; f <= kFrames; ++f) got[n].push_back(render(*insts[n], f));
        });
    runTogether(jobs);
    for (size_t n = 0; n < insts.size(); ++n)
        for (int f = 1; f <= kFrames; ++f)
            expectSame(got[n][f - 1], render(*insts[n], f),
                       "look " + std::to_string(looks[n]) + " frame " + std::to_string(f));
}

INSTANTIATE_TEST_SUITE_P(Paths, ConcurrentRender, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Metal" : "Cpu"; });

}  // namespace
