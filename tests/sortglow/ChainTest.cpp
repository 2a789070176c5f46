// The pixel sort and the glow inside the frame renderer: what they hand on and when they run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "NoiseFrame.h"
#include "Renderer.h"
#include "TestRecord.h"
#include "passes/Pixel.h"

using namespace molvy;  // the pass code under test

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> render(const MolvyParams& p, const std::vector<float>& src) {
    std::vector<float> out(src.size(), -7.0f);
    OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// With the effect off and the glow off the output is the pass input: here the sorted frame.
MolvyParams sortOnly(int width, int height, int affect, int length) {
    MolvyParams p = makeTestRecord(width, height);
    p.molvyEnable = 0;
    p.pixelSort = 1;
    p.psAffect = affect;
    p.psLength = length;
    return p;
}

// With the effect off the glow blooms the pass input itself.
MolvyParams glowOnly(int width, int height, float intensity, float threshold, float radius) {
    MolvyParams p = makeTestRecord(width, height);
    p.molvyEnable = 0;
    p.glowIntensity = intensity;
    p.glowThreshold = threshold;
    p.glowRadius = radius;
    return p;
}

float lumaAt(const std::vector<float>& f, int width, int x, int y) {
    const float* c = &f[(size_t(y) * width + x) * 4];
    return luma(c[0], c[1], c[2]);
}

// All with length 256 on 300 rows: every column is two spans, 0..255 and 256..299, each
// ascending by luma and each holding exactly its own pixels.
TEST(ChainSort, EveryColumnSortsInTwoSpans) {
    const int W = 5, H = 300;
    std::vector<float> src = makeNoiseFrame(W, H);
    std::vector<float> out = render(sortOnly(W, H, kSortAll, 256), src);
    for (int x = 0; x < W; ++x) {
        for (int y = 1; y < H; ++y) {
            if (y == 256) continue;
            EXPECT_LE(lumaAt(out, W, x, y - 1), lumaAt(out, W, x, y)) << x << "," << y;
        }
        for (int span : {0, 256}) {
            std::vector<float> a, b;
            for (int y = span; y < (span == 0 ? 256 : H); ++y) {
                a.push_back(src[(size_t(y) * W + x) * 4 + 3]);
                b.push_back(out[(size_t(y) * W + x) * 4 + 3]);
            }
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << "column " << x << " span " << span;
        }
    }
}

// Sorts that move nothing hand on the input bit for bit.
TEST(ChainSort, NothingMovesGivesTheInput) {
    std::vector<float> src = makeNoiseFrame(6, 9);  // every luma below 1
    EXPECT_TRUE(sameBits(src, render(sortOnly(6, 9, kSortAll, 1), src)));
    EXPECT_TRUE(sameBits(src, render(sortOnly(6, 9, kSortAll, 0), src)));
    MolvyParams p = sortOnly(6, 9, kSortHighlights, 256);
    p.psThreshold = 1.0f;
    EXPECT_TRUE(sameBits(src, render(p, src)));
}

// Every later pass reads the sorted frame: rendering with the sort equals rendering the
// already sorted frame without it, with the style, the mix and the glow on.
TEST(ChainSort, SortedFrameReplacesTheSource) {
    const int W = 24, H = 20;
    std::vector<float> src = makeNoiseFrame(W, H);
    for (float glow : {0.0f, 1.5f}) {
        MolvyParams p = sortOnly(W, H, kSortAll, 256);
        std::vector<float> sorted = render(p, src);
        p.molvyEnable = 1;
        p.mix = 0.6f;
        p.glowIntensity = glow;
        p.glowThreshold = 0.3f;
        p.glowRadius = 3.0f;
        std::vector<float> withSort = render(p, src);
        p.pixelSort = 0;
        EXPECT_TRUE(sameBits(render(p, sorted), withSort)) << "glow " << glow;
    }
}

// The glow switches on strictly above 0.0001; at, below, negative or NaN the output is
// exactly the unglowed one.
TEST(ChainGlow, SwitchesOnStrictlyAboveTheLimit) {
    const int W = 9, H = 7;
    std::vector<float> src = makeFrame(W, H, 0.9f, 0.9f, 0.9f);
    MolvyParams p = makeTestRecord(W, H);
    p.glowIntensity = 0.0f;
    std::vector<float> plain = render(p, src);
    for (float off : {0.0001f, 0.00005f, -1.0f, kNaN, -kInf}) {
        p.glowIntensity = off;
        EXPECT_TRUE(sameBits(plain, render(p, src))) << off;
    }
    p.glowIntensity = std::nextafter(0.0001f, 1.0f);
    EXPECT_FALSE(sameBits(plain, render(p, src)));
}

struct UniformCase {
    const char* name;
    float radius;
};

void PrintTo(const UniformCase& c, std::ostream* os) { *os << c.name; }

class ChainGlowUniform : public ::testing::TestWithParam<UniformCase> {};

// A uniform highlight stays uniform through the normalised blur, so every pixel becomes
// input · (1 + intensity); alpha stays.
// The frame is smaller than most radii, so the edge clamp carries most taps.
TEST_P(ChainGlowUniform, KeepsTheLevel) {
    const int W = 7, H = 5;
    std::vector<float> src = makeFrame(W, H, 0.9f, 1.8f, 0.45f, 0.3f);
    MolvyParams p = glowOnly(W, H, 2.0f, 0.5f, GetParam().radius);
    std::vector<float> out = render(p, src);
    for (size_t i = 0; i < out.size(); i += 4) {
        EXPECT_NEAR(2.7f, out[i], 1e-5f);
        EXPECT_NEAR(5.4f, out[i + 1], 1e-5f);
        EXPECT_NEAR(1.35f, out[i + 2], 1e-5f);
        EXPECT_EQ(0.3f, out[i + 3]);
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, ChainGlowUniform,
                         ::testing::Values(UniformCase{"One", 1.0f}, UniformCase{"Default", 12.0f},
                                           UniformCase{"Widest", 48.0f}, UniformCase{"Beyond", 500.0f},
                                           UniformCase{"NaN", kNaN}, UniformCase{"Infinity", kInf},
                                           UniformCase{"MinusInfinity", -kInf}),
                         [](const ::testing::TestParamInfo<UniformCase>& i) { return std::string(i.param.name); });

// The glow follows the final mix, which does not scale it: with mix 0 the style is mixed
// away and the output is the input plus its glow, as with the effect off.
TEST(ChainGlow, FollowsTheMix) {
    const int W = 16, H = 12;
    std::vector<float> src = makeNoiseFrame(W, H);
    MolvyParams p = glowOnly(W, H, 1.5f, 0.3f, 5.0f);
    std::vector<float> effectOff = render(p, src);
    p.molvyEnable = 1;
    p.mix = 0.0f;
    EXPECT_TRUE(sameBits(effectOff, render(p, src)));
}

// A non-finite radius blurs like a finite one: NaN and -inf as radius 1, +inf as the widest
// finite radius (a flat 97-tap box).
TEST(ChainGlow, NonFiniteRadiusMatchesItsFiniteCounterpart) {
    const int W = 31, H = 17;
    std::vector<float> src = makeNoiseFrame(W, H);
    MolvyParams p = glowOnly(W, H, 1.0f, 0.2f, 1.0f);
    struct Pair {
        float nonFinite, finite;
    };
    for (Pair c : {Pair{kNaN, 1.0f}, Pair{-kInf, 1.0f}, Pair{kInf, 1e30f}}) {
        p.glowRadius = c.finite;
        std::vector<float> expected = render(p, src);
        p.glowRadius = c.nonFinite;
        std::vector<float> out = render(p, src);
        EXPECT_TRUE(sameBits(expected, out)) << c.nonFinite;
        for (float v : out) ASSERT_TRUE(std::isfinite(v));
    }
}

// The edge repeats the edge pixel: a bright pixel in a corner gets more of its own glow back
// than the same pixel in the middle of the frame.
TEST(ChainGlow, CornerPixelGlowsMoreThanCentre) {
    const int N = 41;
    MolvyParams p = glowOnly(N, N, 1.0f, 0.5f, 6.0f);
    auto ownGlow = [&](int x, int y) {
        std::vector<float> src = makeFrame(N, N, 0.0f, 0.0f, 0.0f);
        src[(size_t(y) * N + x) * 4] = 4.0f;
        return render(p, src)[(size_t(y) * N + x) * 4] - 4.0f;
    };
    float centre = ownGlow(N / 2, N / 2);
    EXPECT_GT(centre, 0.0f);
    EXPECT_GT(ownGlow(0, 0), 2.0f * centre);
    EXPECT_GT(ownGlow(N - 1, N - 1), 2.0f * centre);
}

// Records far outside every range, and frames of 0 and 1 pixels, render without a fault.
TEST(ChainRecords, HostileValuesRenderCleanly) {
    const int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Hostile {
        int affect, length, reverse;
        float threshold, intensity, glowThreshold, radius;
    };
    const Hostile records[] = {
        {kMin, kMin, 0, kNaN, kInf, kNaN, kNaN}, {0, -1, 1, kInf, 1.0f, kInf, kInf},
        {1, 0, kMin, -kInf, 4.0f, -kInf, -kInf}, {2, 257, kMax, 0.5f, 1e30f, -1.0f, 1e-40f},
        {3, kMax, -1, -0.0f, 0.5f, 0.7f, 48.5f}, {kMax, 100, 2, 3e38f, 1e-3f, 3e38f, 3e38f},
    };
    struct Size {
        int w, h;
    };
    for (Size s : {Size{0, 0}, Size{0, 7}, Size{7, 0}, Size{1, 1}, Size{1, 300}, Size{300, 1}, Size{13, 9}}) {
        for (const Hostile& r : records) {
            MolvyParams p = makeTestRecord(s.w, s.h);
            p.pixelSort = 1;
            p.molvyEnable = r.reverse & 1;
            p.psAffect = r.affect;
            p.psLength = r.length;
            p.psReverse = r.reverse;
            p.psThreshold = r.threshold;
            p.glowIntensity = r.intensity;
            p.glowThreshold = r.glowThreshold;
            p.glowRadius = r.radius;
            std::vector<float> src = makeNoiseFrame(s.w, s.h);
            std::vector<float> out = render(p, src);
            for (float v : out) ASSERT_NE(-7.0f, v) << "every pixel is written";
        }
    }
}

}  // namespace
