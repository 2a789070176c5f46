// The glow's reach, tap weights and highlight ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "TestRecord.h"
#include "passes/Glow.h"

using namespace molvy;  // the pass code under test

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kFloatMax = std::numeric_limits<float>::max();

// Compares the raw bytes, so 0.0f and -0.0f differ and a NaN matches a NaN of the same bits. The
// weight and sigma checks therefore demand the identical float, not a close one.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct SpreadCase {
    const char* name;
    float radius;
    // Expected reach on one side of the centre: 12 here means 25 taps across, and 48 means 97.
    int taps;
    float sigma;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct.
// A failing case then prints its name instead of raw bytes.
void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.name; }

class GlowSpreadOf : public ::testing::TestWithParam<SpreadCase> {};

// The reach truncates the clamped radius; sigma follows the radius itself, at least 0.5.
// Every tap weighs exactly what the per-tap Gaussian gives, with the centre at 1.
TEST_P(GlowSpreadOf, RadiusSigmaAndWeights) {
    const SpreadCase& c = GetParam();
    MolvyParams p = makeTestRecord(4, 4);
    p.glowRadius = c.radius;
    GlowSpread s = glowSpread(p);
    EXPECT_EQ(c.taps, s.radius);
    // Takes the radius as given, not the clamped reach: 100 keeps a reach of 48 but expects sigma
    // 50, and 12.9 keeps 12 but expects 6.45.
    float sigma = glowSigma(c.radius);
    EXPECT_TRUE(sameBits(c.sigma, sigma)) << sigma;
    EXPECT_TRUE(std::isfinite(sigma));
    EXPECT_EQ(1.0f, s.weight[0]);
    for (int k = 1; k <= s.radius; ++k) {
        // The grouping (2 * sigma) * sigma is part of the expected bits, since another order may
        // round differently. For the infinite radius sigma is half the largest float, the product
        // overflows to infinity, the quotient is -0 and the weight is exactly 1.
        float perTap = std::exp(-float(k * k) / ((2.0f * sigma) * sigma));
        EXPECT_TRUE(sameBits(perTap, s.weight[k])) << "k " << k;
        EXPECT_GT(s.weight[k], 0.0f);
        // Equality has to be allowed because the weights of an infinite radius are all 1.
        EXPECT_LE(s.weight[k], s.weight[k - 1]);
    }
}

// The last argument turns each case name into a test name suffix, so names must be unique and hold
// only characters that gtest accepts there. Radius 0.3 shows both lower limits at once: the reach
// rises to 1, and sigma rises from 0.15 to 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, GlowSpreadOf,
                         ::testing::Values(SpreadCase{"One", 1.0f, 1, 0.5f}, SpreadCase{"Default", 12.0f, 12, 6.0f},
                                           SpreadCase{"FractionTruncates", 12.9f, 12, 6.45f},
                                           SpreadCase{"Widest", 48.0f, 48, 24.0f},
                                           SpreadCase{"BeyondWidestWidensSigma", 100.0f, 48, 50.0f},
                                           SpreadCase{"BelowOne", 0.3f, 1, 0.5f}, SpreadCase{"Zero", 0.0f, 1, 0.5f},
                                           SpreadCase{"Negative", -5.0f, 1, 0.5f},
                                           SpreadCase{"NaNAsNarrowest", kNaN, 1, 0.5f},
                                           SpreadCase{"MinusInfinityAsNarrowest", -kInf, 1, 0.5f},
                                           SpreadCase{"InfinityAsLargestFinite", kInf, 48, kFloatMax * 0.5f}),
                         [](const ::testing::TestParamInfo<SpreadCase>& i) { return std::string(i.param.name); });

// Radius 1: the neighbours weigh exp(-2) of the centre; radius 12 (sigma 6): the outermost taps too.
// An infinite radius is a flat 97-tap box, as every radius too large for the Gaussian is.
TEST(GlowWeights, StatedValues) {
    MolvyParams p = makeTestRecord(4, 4);
    p.glowRadius = 1.0f;
    // Sigma is 0.5 here, so the exponent is -1 / (2 * 0.5 * 0.5) = -2. With radius 12 and sigma 6
    // the tap at k = 12 gives -144 / 72, the same -2.
    EXPECT_TRUE(sameBits(std::exp(-2.0f), glowSpread(p).weight[1]));
    p.glowRadius = 12.0f;
    EXPECT_TRUE(sameBits(std::exp(-2.0f), glowSpread(p).weight[12]));
    // 1e30 is finite, yet its sigma of 5e29 overflows a float once squared, so it ends in the same
    // flat weights as infinity.
    for (float r : {kInf, 1e30f}) {
        p.glowRadius = r;
        GlowSpread s = glowSpread(p);
        for (int k = 0; k <= GLOW_MAX_RADIUS; ++k) EXPECT_EQ(1.0f, s.weight[k]) << r << " k " << k;
    }
}

struct RampCase {
    const char* name;
    float grey;  // r = g = b
    float threshold;
    // The cases fit a linear ramp 0.15 wide: with threshold 0.7, a grey of 0.775 gives 0.075 /
    // 0.15 = 0.5, and 0.85 gives 1.
    float weight;  // expected share of the colour in the highlights
};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class GlowExtractRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(GlowExtractRamp, WeightsTheColour) {
    const RampCase& c = GetParam();
    MolvyParams p = makeTestRecord(1, 1);
    p.glowThreshold = c.threshold;
    float base[4] = {c.grey, c.grey, c.grey, 0.25f};
    // Prefilled with -1, so a channel that glowExtract leaves unwritten fails even where the
    // expected colour is 0. The base alpha of 0.25 likewise tells a copied alpha from the 1
    // expected below.
    float hl[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    glowExtract(p, base, hl, 0, 0);
    // The tolerance grows with the colour, about 4e-4 at grey 40, and the constant part keeps it
    // above zero for black.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(c.grey * c.weight, hl[ch], 1e-5f * std::fabs(c.grey) + 1e-6f);
    EXPECT_EQ(1.0f, hl[3]);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlowExtractRamp,
                         ::testing::Values(RampCase{"BelowThreshold", 0.5f, 0.7f, 0.0f},
                                           RampCase{"AtThreshold", 0.7f, 0.7f, 0.0f},
                                           RampCase{"Midway", 0.775f, 0.7f, 0.5f}, RampCase{"AtTop", 0.85f, 0.7f, 1.0f},
                                           RampCase{"HdrPassesUnclamped", 40.0f, 0.7f, 1.0f},
                                           RampCase{"BlackAtZeroThreshold", 0.0f, 0.0f, 0.0f},
                                           RampCase{"NegativeLumaAtZeroThreshold", -0.5f, 0.0f, 0.0f},
                                           RampCase{"NaNThresholdGivesNothing", 0.9f, kNaN, 0.0f},
                                           RampCase{"InfiniteThresholdGivesNothing", 1e30f, kInf, 0.0f},
                                           RampCase{"MinusInfiniteThresholdPassesAll", 0.3f, -kInf, 1.0f}),
                         [](const ::testing::TestParamInfo<RampCase>& i) { return std::string(i.param.name); });

}  // namespace
