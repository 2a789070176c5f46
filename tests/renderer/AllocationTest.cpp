// Scratch-memory behaviour of the CPU renderer, observed through a replaced global allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "FailingAllocator.h"
#include "Renderer.h"
#include "TestRecord.h"

namespace {

// While armed, allocations of at least failFrom bytes fail; every allocation is counted.
std::atomic<size_t> g_failFrom{0};
std::atomic<int> g_count{0};
std::atomic<size_t> g_largest{0};

// Returning true makes the allocation fail. Only allocations that are let through reach the count
// and the largest size.
bool countOrFail(size_t n) {
    if (n >= g_failFrom) return true;
    ++g_count;
    if (n > g_largest) g_largest = n;
    return false;
}

// Exactly representable as a float, so untouched output can be compared with ==.
const float kUnwritten = -12345.5f;

// Arms the allocator for the duration of one render.
struct Armed {
    explicit Armed(size_t failFrom) {
        g_failFrom = failFrom;
        g_count = 0;
        g_largest = 0;
        setAllocationHook(countOrFail);
    }
    // Unhooks even when the render throws. The counters keep their values, so tests read them
    // after the scope ends.
    ~Armed() { setAllocationHook(nullptr); }
};

TEST(RenderCPUAllocation, FailedGridAllocationLeavesTheOutputUntouched) {
    MolvyParams p = makeTestRecord(40, 24);
    std::vector<float> src = makeFrame(40, 24, 0.5f, 0.5f, 0.5f);
    std::vector<float> out(src.size(), kUnwritten);
    {
        // A threshold of 1 fails any request of a byte or more. The scope closes before the
        // comparison below, which has to allocate its expected vector.
        Armed armed(1);
        EXPECT_THROW(OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data()), std::bad_alloc);
    }
    EXPECT_EQ(out, std::vector<float>(src.size(), kUnwritten));
}

TEST(RenderCPUAllocation, NoFrameSizedBufferWithoutSortOrGlow) {
    const int w = 64, h = 48;
    MolvyParams p = makeTestRecord(w, h);
    std::vector<float> src = makeFrame(w, h, 0.5f, 0.5f, 0.5f);
    std::vector<float> out(src.size());
    const size_t frameBytes = src.size() * sizeof(float);
    {
        // A request as large as the frame fails outright, while smaller ones pass and are counted.
        // A count above zero then shows that the hook was really in use during the render.
        Armed armed(frameBytes);
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
    }
    EXPECT_GT(g_count, 0);
    EXPECT_LT(g_largest, frameBytes);
}

TEST(RenderCPUAllocation, FramesWithoutPixelsAllocateNothing) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{0, 0}, {0, 100000}, {100000, 0}, {-5, 9}}) {
        MolvyParams p = makeTestRecord(c.w, c.h);
        p.pixelSort = 1;
        p.glowIntensity = 1.0f;
        // Four floats are enough even for a width of 100000, since a frame without pixels gives
        // nothing to read or write.
        float src[4] = {}, out[4] = {};
        {
            Armed armed(1);
            OrvaneMolvy_RenderCPU(p, src, nullptr, out);
        }
        EXPECT_EQ(g_count, 0) << c.w << " x " << c.h;
    }
}

}  // namespace
