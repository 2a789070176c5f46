// Renders whose scratch buffers cannot be made, through this program's failing operator new (the
// CPU driver takes buffer memory from it): nothing is encoded and nothing is left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#include "FailingAllocator.h"
#include "MetalHarness.h"
#include "passes/CellGrid.h"

using namespace molvy;  // the pass code under test

namespace {

// While armed, the nth allocation of exactly `bytes` bytes since arming fails.
std::atomic<std::size_t> g_bytes{0};
std::atomic<int> g_nth{0};
std::atomic<int> g_seen{0};

bool failNth(std::size_t n) { return n == g_bytes.load() && g_seen.fetch_add(1) + 1 == g_nth.load(); }

struct Armed {
    Armed(std::size_t bytes, int nth) {
        g_bytes = bytes;
        g_nth = nth;
        g_seen = 0;
        setAllocationHook(failNth);
    }
    ~Armed() { setAllocationHook(nullptr); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

struct FailedBuffer {
    const char* name;
    bool grid;  // the grid's size, else a frame's
    int nth;    // which buffer of that size fails
};

// The "Everything" record makes the grid and six frame-sized buffers (echo, sort, effect and the
// three glow buffers).
const FailedBuffer kFailures[] = {
    {"grid", true, 1},
    {"first frame buffer", false, 1},
    {"third frame buffer", false, 3},
    {"last frame buffer", false, 6},
};

TEST(ScratchFailure, TwentyFailedRendersLeaveNoBufferNoCommandBufferAndTheDestinationUntouched) {
    for (const FailedBuffer& f : kFailures) {
        SCOPED_TRACE(f.name);
        Driver driver;
        Frame mask;
        const RenderInputs in = inputsFor(edgeCase("Everything"), 0, &mask);
        const MolvyParams& p = in.p;
        const Frame initial(std::size_t(p.width) * std::size_t(p.height) * 4, -1.0f);
        MetalRender warmUp(driver, in, initial), failing(driver, in, initial);
        warmUp.run(driver.queue());  // builds the pipelines and the atlas
        driver.waitForAll();
        const mtl::DeviceCounters& counters = driver.device()->counters();
        const long buffers = counters.liveBuffers.load();
        const long commandBuffers = counters.liveCommandBuffers.load();

        const int cell = cellSize(p);
        const std::size_t gridBytes =
            std::size_t(gridCells(p.width, cell)) * std::size_t(gridCells(p.height, cell)) * 16;
        const std::size_t frameBytes = std::size_t(p.width) * std::size_t(p.height) * 16;
        for (int i = 0; i < 20; ++i) {
            Armed armed(f.grid ? gridBytes : frameBytes, f.nth);
            failing.run(driver.queue());
            ASSERT_EQ(g_seen.load(), f.nth) << "render " << i << " did not reach the failing buffer";
        }
        EXPECT_EQ(counters.liveBuffers.load(), buffers);
        EXPECT_EQ(counters.liveCommandBuffers.load(), commandBuffers);
        driver.waitForAll();
        EXPECT_EQ(failing.output(), initial);

        // Memory back: the same render draws the CPU picture.
        failing.run(driver.queue());
        driver.waitForAll();
        EXPECT_LE(compareFrames(failing.output(), renderCpu(in), kTolerance).shareBeyond, kMaxShareDecidedByRounding);
        EXPECT_EQ(counters.liveBuffers.load(), buffers);
    }
}

}  // namespace
