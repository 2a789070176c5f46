// The frame's work split over threads: every thread count gives the one-thread picture bit for
// bit, no more threads than asked for ever run, and none is left once the work is done.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "BusyRecord.h"
#include "FrameBlends.h"
#include "FrameThreads.h"
#include "NoiseFrame.h"
#include "ProcessThreads.h"
#include "Renderer.h"
#include "TestRecord.h"

namespace {

// 203 x 117 with cell 7: neither side is a multiple of the cell, of the rows (4) or columns (16)
// handed out at a time, and the last cells are narrow.
constexpr int kW = 203;
constexpr int kH = 117;

std::vector<int> threadCounts() {
    const int all = int(std::max(1u, std::thread::hardware_concurrency()));
    return {2, 3, 7, all};
}

// Index of the first float that differs bit for bit, or -1.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return long(i);
    return -1;
}

struct StyleCase {
    const char* name;
    int styleMode;
};

const StyleCase kStyles[] = {
    {"ClassicGrid", kStyleClassicGrid},     {"WordStream", kStyleWordStream}, {"Mosaic", kStyleMosaic},
    {"ScanLines", kStyleScanLines},         {"Hologram", kStyleHologram},     {"SpectralCrt", kStyleSpectralCrt},
    {"ParticleField", kStyleParticleField},
};

struct ChainCase {
    const char* name;
    std::function<void(MolvyParams&)> edit;
};

void sortAll(MolvyParams& p) {
    p.pixelSort = 1;
    p.psAffect = kSortAll;
    p.psLength = 40;
}

void glowOn(MolvyParams& p) {
    p.glowIntensity = 1.5f;
    p.glowRadius = 12.0f;
    p.glowThreshold = 0.3f;
}

const ChainCase kChains[] = {
    {"Plain", [](MolvyParams&) {}},
    {"Sort", sortAll},
    {"Glow", glowOn},
    {"SortAndGlow",
     [](MolvyParams& p) {
         sortAll(p);
         glowOn(p);
     }},
    {"EffectOffWithGlow",
     [](MolvyParams& p) {
         p.molvyEnable = 0;
         glowOn(p);
     }},
};

// The busy record on the odd frame, with cell 7 and particles that move and scatter.
MolvyParams busyRecord(int styleMode) {
    MolvyParams p = makeTestRecord(kW, kH);
    setBusyStyle(p, styleMode, kPackDots);
    p.cell = 7;
    p.particleSize = 2.5f;
    p.particleScatter = 0.8f;
    p.particleTurbulence = 0.6f;
    p.particleDissolve = 0.3f;
    return p;
}

class SplitFrame : public ::testing::TestWithParam<std::tuple<StyleCase, ChainCase>> {};

TEST_P(SplitFrame, EveryThreadCountGivesTheOneThreadPicture) {
    MolvyParams p = busyRecord(std::get<0>(GetParam()).styleMode);
    std::get<1>(GetParam()).edit(p);
    const std::vector<float> src = makeNoiseFrame(kW, kH);
    std::vector<float> alone(src.size(), -7.0f);
    OrvaneMolvy_RenderCPU(p, src.data(), nullptr, alone.data());
    for (int n : threadCounts()) {
        std::vector<float> split(src.size(), -7.0f);
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, split.data(), FrameThreads(n));
        const long at = firstDifference(alone, split);
        EXPECT_EQ(at, -1) << n << " threads: first difference at pixel " << at / 4 % kW << "," << at / 4 / kW;
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, SplitFrame,
                         ::testing::Combine(::testing::ValuesIn(kStyles), ::testing::ValuesIn(kChains)),
                         [](const ::testing::TestParamInfo<SplitFrame::ParamType>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// The blends over a frame of many ranges whose float count is a multiple of no range length.
TEST(SplitBlends, EchoAndMaskGiveTheOneThreadPicture) {
    const int w = 701, h = 301;
    std::vector<std::vector<float>> frames;
    for (unsigned k = 0; k < 5; ++k) frames.push_back(makeNoiseFrame(w, h, 11u + k));
    const float* ptrs[5];
    for (int k = 0; k < 5; ++k) ptrs[k] = frames[k].data();
    const std::vector<float> mask = makeNoiseFrame(w, h, 99u);
    const size_t floats = frames[0].size();

    std::vector<float> echoAlone(floats, -7.0f), maskAlone(frames[1]);
    echoBlendFrames(ptrs, 5, 0.7f, floats, echoAlone.data());
    maskBlendFrame(ptrs[0], mask.data(), floats, maskAlone.data());
    for (int n : threadCounts()) {
        const FrameThreads threads(n);
        std::vector<float> echo(floats, -7.0f), masked(frames[1]);
        echoBlendFrames(ptrs, 5, 0.7f, floats, echo.data(), threads);
        maskBlendFrame(ptrs[0], mask.data(), floats, masked.data(), threads);
        EXPECT_EQ(firstDifference(echoAlone, echo), -1) << n << " threads, echo";
        EXPECT_EQ(firstDifference(maskAlone, masked), -1) << n << " threads, mask";
    }
}

// Ranges cover the whole once, on at most the threads asked for, more than one of them when
// asked for more; the threads are gone when the FrameThreads is.
TEST(FrameThreads, RangesOnAtMostTheThreadsAskedForAndNoneLeftAfter) {
    const int before = processThreadsBeforeAnyWork();
    for (int n : {1, 2, 3, 7}) {
        std::vector<std::atomic<int>> visits(1000);
        std::mutex m;
        std::set<std::thread::id> ids;
        std::atomic<bool> secondThread{false};
        const std::thread::id first = std::this_thread::get_id();
        {
            const FrameThreads threads(n);
            EXPECT_EQ(threads.threads(), n);
            threads.forRanges(1000, 3, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
                for (std::ptrdiff_t i = b; i < e; ++i) visits[size_t(i)]++;
                {
                    std::lock_guard<std::mutex> lock(m);
                    ids.insert(std::this_thread::get_id());
                }
                if (std::this_thread::get_id() != first) secondThread = true;
                // The calling thread waits (up to seconds) for a worker to take a range.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (n > 1 && !secondThread && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        for (const std::atomic<int>& v : visits) {
            ASSERT_EQ(v.load(), 1) << n << " threads";
        }
        EXPECT_LE(ids.size(), size_t(n));
        if (n > 1) {
            EXPECT_TRUE(secondThread) << n << " threads";
        }
        EXPECT_LE(processThreadsSettledTo(before), before) << "after " << n << " threads";
    }
}

TEST(FrameThreads, ARenderLeavesNoThreadBehind) {
    const int before = processThreadsBeforeAnyWork();
    MolvyParams p = busyRecord(kStyleParticleField);
    glowOn(p);
    const std::vector<float> src = makeNoiseFrame(kW, kH);
    std::vector<float> out(src.size());
    OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data(), FrameThreads(7));
    EXPECT_LE(processThreadsSettledTo(before), before);
}

// The busy record with sort and glow on a noise frame, and its picture on one thread.
struct SortedGlowFrame {
    MolvyParams p;
    std::vector<float> src, alone;
    explicit SortedGlowFrame(int styleMode) : p(busyRecord(styleMode)), src(makeNoiseFrame(kW, kH)) {
        sortAll(p);
        glowOn(p);
        alone.resize(src.size());
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, alone.data());
    }
};

// Two frames split at once from two threads, each with its own FrameThreads, as two renders of
// a host may be: both pictures right, and no thread left once both are done.
TEST(FrameThreads, TwoAtOnceFromTwoThreads) {
    const int before = processThreadsBeforeAnyWork();
    const SortedGlowFrame f(kStyleMosaic);
    const MolvyParams& p = f.p;
    const std::vector<float>& src = f.src;
    const std::vector<float>& alone = f.alone;
    std::vector<float> a(src.size()), b(src.size());
    std::thread other([&] {
        for (int i = 0; i < 5; ++i) OrvaneMolvy_RenderCPU(p, src.data(), nullptr, a.data(), FrameThreads(3));
    });
    for (int i = 0; i < 5; ++i) OrvaneMolvy_RenderCPU(p, src.data(), nullptr, b.data(), FrameThreads(4));
    other.join();
    EXPECT_EQ(firstDifference(alone, a), -1);
    EXPECT_EQ(firstDifference(alone, b), -1);
    EXPECT_LE(processThreadsSettledTo(before), before);
}

// A job whose threads are only the callers, as the host's bands lend theirs: the picture of one
// thread, the ranges run on the callers and more than one of them, and no thread is ever made.
TEST(FrameThreads, AJobRunsOnTheThreadsThatCallIn) {
    const SortedGlowFrame f(kStyleParticleField);
    const MolvyParams& p = f.p;
    const std::vector<float>& src = f.src;
    const std::vector<float>& alone = f.alone;
    const int before = processThreadsBeforeAnyWork();
    for (int n : threadCounts()) {
        std::vector<float> out(src.size(), -1.0f);
        std::mutex m;
        std::set<std::thread::id> callers{std::this_thread::get_id()}, ran;
        std::atomic<bool> otherRan{false};
        std::atomic<int> most{0};
        {
            FrameThreads threads(n, FrameThreads::Workers::Callers);
            threads.start([&] {
                // The thread that runs the job waits (up to seconds) for another to take a range.
                const std::thread::id job = std::this_thread::get_id();
                threads.forRanges(200, 1, [&](std::ptrdiff_t, std::ptrdiff_t) {
                    {
                        std::lock_guard<std::mutex> lock(m);
                        ran.insert(std::this_thread::get_id());
                    }
                    most = std::max(most.load(), processThreads());
                    if (std::this_thread::get_id() != job) otherRan = true;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (!otherRan && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
                OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data(), threads);
            });
            std::vector<std::thread> helpers;
            for (int k = 1; k < n; ++k)
                helpers.emplace_back([&] {
                    {
                        std::lock_guard<std::mutex> lock(m);
                        callers.insert(std::this_thread::get_id());
                    }
                    threads.finish();
                });
            threads.finish();
            for (std::thread& t : helpers) t.join();
        }
        EXPECT_EQ(firstDifference(alone, out), -1) << n << " callers";
        EXPECT_TRUE(otherRan) << n << " callers";
        for (const std::thread::id& id : ran) EXPECT_EQ(callers.count(id), 1u) << n << " callers";
        EXPECT_LE(most.load(), before + n - 1) << n << " callers";
        EXPECT_LE(processThreadsSettledTo(before), before) << "after " << n << " callers";
    }
}

// A job's exception reaches every thread that finishes it; finishing again, or with no job
// started, returns at once.
TEST(FrameThreads, AJobsExceptionReachesEveryCaller) {
    for (FrameThreads::Workers from : {FrameThreads::Workers::Own, FrameThreads::Workers::Callers}) {
        for (int n : {1, 4}) {
            FrameThreads idle(n, from);
            EXPECT_NO_THROW(idle.finish());
            FrameThreads threads(n, from);
            threads.start([] { throw std::runtime_error("the job"); });
            std::atomic<int> caught{0};
            std::thread helper([&] {
                try {
                    threads.finish();
                } catch (const std::runtime_error&) {
                    ++caught;
                }
            });
            EXPECT_THROW(threads.finish(), std::runtime_error);
            helper.join();
            EXPECT_EQ(caught.load(), 1);
            EXPECT_THROW(threads.finish(), std::runtime_error);
        }
    }
}

// With threads of its own, a started job runs on them while the caller finishes it.
TEST(FrameThreads, AJobWithOwnWorkersGivesTheSamePicture) {
    const MolvyParams p = busyRecord(kStyleHologram);
    const std::vector<float> src = makeNoiseFrame(kW, kH);
    std::vector<float> alone(src.size()), out(src.size());
    OrvaneMolvy_RenderCPU(p, src.data(), nullptr, alone.data());
    FrameThreads threads(4);
    threads.start([&] { OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data(), threads); });
    threads.finish();
    EXPECT_EQ(firstDifference(alone, out), -1);
}

TEST(FrameThreads, AnExceptionInARangeReachesTheCaller) {
    const FrameThreads threads(4);
    EXPECT_THROW(threads.forRanges(100, 1,
                                   [](std::ptrdiff_t b, std::ptrdiff_t e) {
                                       if (b <= 50 && 50 < e) throw std::runtime_error("item 50");
                                   }),
                 std::runtime_error);
    std::atomic<int> sum{0};
    threads.forRanges(100, 1, [&](std::ptrdiff_t b, std::ptrdiff_t e) { sum += int(e - b); });
    EXPECT_EQ(sum.load(), 100);
}

TEST(FrameThreads, BelowOneActsAsOne) {
    for (int n : {0, -3}) {
        const FrameThreads threads(n);
        EXPECT_EQ(threads.threads(), 1);
        const std::thread::id caller = std::this_thread::get_id();
        int ranges = 0;
        threads.forRanges(50, 1, [&](std::ptrdiff_t b, std::ptrdiff_t e) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(b, 0);
            EXPECT_EQ(e, 50);
            ++ranges;
        });
        EXPECT_EQ(ranges, 1);
    }
}

}  // namespace
