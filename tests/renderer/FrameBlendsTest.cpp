#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "FrameBlends.h"
#include "passes/EchoBlend.h"

namespace {

// The frames the echo blends, as the CPU frame job and the Metal host side both count them.
TEST(EchoFrames, TheCountIsAtLeastOneAndNoMoreThanTheSourcesNorEight) {
    struct Case {
        int echoCount, sources, frames;
    };
    const Case cases[] = {
        {1, 1, 1}, {3, 3, 3}, {0, 3, 1},  {-4, 3, 1}, {INT_MIN, 8, 1},  {3, 2, 2},
        {2, 1, 1}, {8, 8, 8}, {9, 12, 8}, {20, 5, 5}, {INT_MAX, 12, 8}, {2, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(molvy::echoFrames(c.echoCount, c.sources), c.frames) << c.echoCount << " of " << c.sources;
    }
}

// One pixel per frame is enough: the blends work channel by channel.
struct EchoCase {
    const char* name;
    std::vector<float> values;  // channel value of frame k, current frame first
    float decay;
    float expected;
};

TEST(EchoBlendFrames, WeightsFallByTheDecayAndTheSumIsDividedOut) {
    const EchoCase cases[] = {
        {"three frames, decay 0.5: (1*a + 0.5*b + 0.25*c) / 1.75",
         {0.7f, 0.35f, 1.4f},
         0.5f,
         (1.0f * 0.7f + 0.5f * 0.35f + 0.25f * 1.4f) * (1.0f / 1.75f)},
        {"decay 0 keeps the current frame", {0.3f, 0.9f, 0.9f, 0.9f}, 0.0f, 0.3f},
        {"decay 1 is the plain mean", {1.0f, 0.0f}, 1.0f, 0.5f},
        {"a repeated frame weighs twice", {0.2f, 0.2f, 0.8f}, 1.0f, (0.2f + 0.2f + 0.8f) * (1.0f / 3.0f)},
    };
    for (const EchoCase& c : cases) {
        std::vector<std::vector<float>> frames;
        for (float v : c.values) frames.push_back({v, v, v, v});
        std::vector<const float*> ptrs;
        for (const auto& f : frames) ptrs.push_back(f.data());
        std::vector<float> out(4, -1.0f);
        echoBlendFrames(ptrs.data(), int(ptrs.size()), c.decay, 4, out.data());
        for (float v : out) EXPECT_FLOAT_EQ(v, c.expected) << c.name;
    }
}

TEST(EchoBlendFrames, AWeightSumOfZeroIsFlooredInsteadOfDividingByZero) {
    // Decay -1 gives weights 1, -1: their sum 0 is floored at 0.000001.
    const std::vector<float> a{0.5f, 0.5f, 0.5f, 0.5f}, b{0.25f, 0.25f, 0.25f, 0.25f};
    const float* frames[] = {a.data(), b.data()};
    std::vector<float> out(4);
    echoBlendFrames(frames, 2, -1.0f, 4, out.data());
    EXPECT_FLOAT_EQ(out[0], 0.25f * (1.0f / 0.000001f));
}

struct MaskCase {
    const char* name;
    float maskLuma;  // grey mask value, so its luma is this value
    float expected;  // for current 0.2 and effect 0.6
};

TEST(MaskBlendFrame, TheMaskLumaMixesTheCurrentFrameIntoTheEffect) {
    const MaskCase cases[] = {
        {"white shows the effect", 1.0f, 0.6f},       {"black shows the current frame", 0.0f, 0.2f},
        {"grey 0.5 is halfway", 0.5f, 0.4f},          {"below 0 clamps to the current frame", -0.2f, 0.2f},
        {"above 1 clamps to the effect", 3.0f, 0.6f},
    };
    for (const MaskCase& c : cases) {
        const std::vector<float> cur{0.2f, 0.2f, 0.2f, 0.9f};
        const std::vector<float> mask{c.maskLuma, c.maskLuma, c.maskLuma, 0.0f};
        std::vector<float> eff{0.6f, 0.6f, 0.6f, 0.3f};
        maskBlendFrame(cur.data(), mask.data(), 4, eff.data());
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(eff[ch], c.expected, 1e-6f) << c.name;
        EXPECT_EQ(eff[3], 0.3f) << c.name << ": alpha is the effect's";
    }
}

}  // namespace
