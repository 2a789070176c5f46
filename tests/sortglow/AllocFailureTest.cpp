// A frame-sized scratch buffer that cannot be made: what the output holds afterwards.
// This program replaces the global allocator so that one chosen allocation fails.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "FailingAllocator.h"
#include "NoiseFrame.h"
#include "Renderer.h"
#include "TestRecord.h"

namespace {

// Allocations of exactly failSize bytes are counted while armed; the one numbered failAt throws.
struct AllocTrap {
    size_t failSize = 0;
    int failAt = -1;
    int seen = 0;
};
AllocTrap g_trap;

bool trapped(size_t size) { return size == g_trap.failSize && g_trap.failAt >= 0 && g_trap.seen++ == g_trap.failAt; }

const int kW = 37, kH = 23;  // a frame's bytes differ from the grid's and from the test's own buffers'

// Renders with the n-th frame-sized allocation failing; true when the allocation failure left.
bool renderFailing(const MolvyParams& p, const std::vector<float>& src, std::vector<float>& out, int n) {
    g_trap = AllocTrap{size_t(kW) * kH * 4 * sizeof(float), n, 0};
    setAllocationHook(trapped);
    bool failed = false;
    try {
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    setAllocationHook(nullptr);
    g_trap = AllocTrap{};
    return failed;
}

struct FailCase {
    const char* name;
    int pixelSort;
    int failAt;        // which frame-sized buffer fails: the sort's first, then the glow's two
    bool keepsOutput;  // the output is untouched; otherwise it is the frame without glow
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ScratchFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(ScratchFailure, LeavesTheStatedOutput) {
    const FailCase& c = GetParam();
    std::vector<float> src = makeNoiseFrame(kW, kH);
    MolvyParams p = makeTestRecord(kW, kH);
    p.pixelSort = c.pixelSort;
    p.psAffect = kSortAll;
    p.psLength = 16;
    p.glowIntensity = 1.0f;
    p.glowThreshold = 0.2f;
    p.glowRadius = 4.0f;

    std::vector<float> expected(src.size(), -3.0f);
    if (!c.keepsOutput) {
        MolvyParams noGlow = p;
        noGlow.glowIntensity = 0.0f;
        OrvaneMolvy_RenderCPU(noGlow, src.data(), nullptr, expected.data());
    }
    std::vector<float> out(src.size(), -3.0f);
    ASSERT_TRUE(renderFailing(p, src, out, c.failAt));
    EXPECT_EQ(0, std::memcmp(expected.data(), out.data(), out.size() * sizeof(float)));
}

INSTANTIATE_TEST_SUITE_P(Buffers, ScratchFailure,
                         ::testing::Values(FailCase{"SortBuffer", 1, 0, true}, FailCase{"FirstGlowBuffer", 0, 0, false},
                                           FailCase{"SecondGlowBuffer", 0, 1, false},
                                           FailCase{"GlowBufferAfterSort", 1, 1, false},
                                           FailCase{"SecondGlowBufferAfterSort", 1, 2, false}),
                         [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

// With the effect's frame-sized buffers all made, the render does not fail.
TEST(ScratchFailure, OnlyThreeFrameSizedBuffers) {
    std::vector<float> src = makeNoiseFrame(kW, kH);
    MolvyParams p = makeTestRecord(kW, kH);
    p.pixelSort = 1;
    p.glowIntensity = 1.0f;
    std::vector<float> out(src.size());
    EXPECT_FALSE(renderFailing(p, src, out, 3));
}

}  // namespace
