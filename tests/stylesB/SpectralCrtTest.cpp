/*
 * Checks one style of the main pass, pixel by pixel, through StyleScene, which runs the front of
 * the pass and then styleSpectralCrt. Tests start from a record with the effects off, switch on
 * the few under study and compare the output with values worked out by hand or with the same
 * random draws. Where a pixel was read from is seen on a coordinate image, whose values decode
 * back to a column and row; grain, colour and boost are mostly seen on flat grey frames.
 * StyleScene copies the record, so parameters are set before the scene is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "StyleScene.h"

namespace {

// Columns must stay below 1000 for the coordinate image to decode. The largest value here, 39 *
// 1000 + 63 = 39063, is still exact in a float.
constexpr int kW = 64;
constexpr int kH = 40;

// A still record: no tearing, jitter, split, offset, boost or flicker, colours from the source.
MolvyParams stillCrt(int width = kW, int height = kH) {
    MolvyParams p = makeTestRecord(width, height);
    p.styleMode = kStyleSpectralCrt;
    p.colorMode = kColorSource;
    p.lineSpacing = 4;
    p.frame = 10;
    p.seed = 3;
    return p;
}

// The pixel that one channel of the coordinate image was read from.
struct Sampled {
    int x, y;
};
// Rounding drops any grain, which is at most 0.1, before the number is split: 5013.08 becomes
// 5013, which is column 13 of row 5.
Sampled sampledFrom(float value) {
    int i = static_cast<int>(std::lround(value));
    return {i % 1000, i / 1000};
}

// Sideways shift of each band, read at the middle column of the coordinate image.
std::vector<int> bandShifts(const StyleScene& s) {
    std::vector<int> shifts;
    // Spacings under 2 count as 2, so this walks the same bands as the style. BandsOfRowsTearAsOne
    // pins that rule down.
    int bandH = std::max(s.p.lineSpacing, 2);
    // Green is read because the colour split moves only red and blue. Sampling clamps at the
    // sides, so from column 32 a shift can read no lower than -32 and no higher than 31.
    for (int y = 0; y < s.p.height; y += bandH) shifts.push_back(sampledFrom(s.crt(kW / 2, y).y).x - kW / 2);
    return shifts;
}

TEST(SpectralCrt, StillRecordGivesThePassInputTimesTheFrameFactor) {
    MolvyParams p = stillCrt(9, 7);
    p.flicker = 0.8f;
    std::vector<float> img = makeFrame(9, 7, 0.0f, 0.0f, 0.0f);
    // Gives values from 0 to 2 in steps of 0.02 that differ between neighbours, so a swapped
    // channel or a wrong pixel shows up.
    for (size_t i = 0; i < img.size(); ++i) img[i] = float((i * 37) % 101) / 50.0f;  // HDR too
    StyleScene s(p, img);
    float fl = s.front(0, 0).fl;
    // With a factor of 1 the comparisons below would pass even if the style never applied it.
    ASSERT_NE(fl, 1.0f);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            float3 g = s.crt(x, y);
            size_t i = (static_cast<size_t>(y) * 9 + x) * 4;
            EXPECT_FLOAT_EQ(g.x, img[i] * fl);
            EXPECT_FLOAT_EQ(g.y, img[i + 1] * fl);
            EXPECT_FLOAT_EQ(g.z, img[i + 2] * fl);
        }
}

// The expected source column and row are functions of the output position, because clamping makes
// the answer differ near the borders.
struct RoundingCase {
    const char* name;
    float offsetX, offsetY;
    int (*column)(int x);
    int (*row)(int y);
};

int same(int v) { return v; }
int nextColumn(int x) { return std::min(x + 1, kW - 1); }
int nextRow(int y) { return std::min(y + 1, kH - 1); }
int twoOn(int x) { return std::min(x + 2, kW - 1); }
// For offset -1.5, column 2 lands on 0.5 and rounds to 1, while column 1 lands on -0.5, rounds to
// -1 and clamps to 0.
int oneBack(int x) { return std::max(x - 1, 0); }
int lastColumn(int) { return kW - 1; }
int firstColumn(int) { return 0; }
// In float, 1 + 0.49999997 is already 1.5 and rounds to 2, but 0 + 0.49999997 keeps its value and
// rounds to 0.
int upFromOne(int x) { return x == 0 ? 0 : nextColumn(x); }

TEST(SpectralCrt, SamplingPositionRoundsHalvesAwayFromZero) {
    // The -1e30 case lies far outside the range of int, so the position has to be limited before
    // it becomes an index.
    const RoundingCase cases[] = {
        {"half up", 0.5f, 0.0f, nextColumn, same},
        {"minus half rounds up from column 1, column 0 clamps", -0.5f, 0.0f, same, same},
        {"one and a half", 1.5f, 0.0f, twoOn, same},
        {"minus one and a half", -1.5f, 0.0f, oneBack, same},
        {"vertical half", 0.0f, 0.5f, same, nextRow},
        {"vertical minus half", 0.0f, -0.5f, same, same},
        // 0.49999997 stays below a half at column 0; from column 1 the float sum is x + 0.5.
        {"just below a half", 0.49999997f, 0.0f, upFromOne, same},
        {"far right", 400.0f, 0.0f, lastColumn, same},
        {"far left", -1e30f, 0.0f, firstColumn, same},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillCrt();
        p.offsetX = c.offsetX;
        p.offsetY = c.offsetY;
        StyleScene s(p, coordImage(kW, kH));
        // Steps of 3 still reach rows 0 and 39, the two where vertical clamping matters.
        for (int y = 0; y < kH; y += 3)
            for (int x = 0; x < kW; ++x) {
                Sampled at = sampledFrom(s.crt(x, y).y);
                ASSERT_EQ(at.x, c.column(x)) << "x " << x << " y " << y;
                ASSERT_EQ(at.y, c.row(y)) << "x " << x << " y " << y;
            }
    }
}

TEST(SpectralCrt, RedAndBlueComeFromEitherSideOfGreen) {
    struct Case {
        int orvane;
        int redFrom, blueFrom;  // columns read for output column 10
    };
    const int big = std::numeric_limits<int>::max();
    // Red reads at column + split and blue at column - split: 10 with a split of 3 gives 13 and 7.
    // A negative split acts as 0, and the largest int must end at the edges although 10 plus it
    // does not fit in an int.
    const Case cases[] = {{3, 13, 7}, {0, 10, 10}, {-4, 10, 10}, {10000, kW - 1, 0}, {big, kW - 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orvane);
        MolvyParams p = stillCrt();
        p.orvane = c.orvane;
        StyleScene s(p, coordImage(kW, kH));
        float3 g = s.crt(10, 5);
        EXPECT_EQ(sampledFrom(g.x).x, c.redFrom);
        EXPECT_EQ(sampledFrom(g.y).x, 10);
        EXPECT_EQ(sampledFrom(g.z).x, c.blueFrom);
        EXPECT_EQ(sampledFrom(g.x).y, 5);
    }
}

TEST(SpectralCrt, BandsOfRowsTearAsOne) {
    struct Case {
        int lineSpacing, bandH;
    };
    for (Case c : {Case{-3, 2}, Case{1, 2}, Case{2, 2}, Case{5, 5}, Case{7, 7}}) {
        SCOPED_TRACE(c.lineSpacing);
        MolvyParams p = stillCrt();
        p.lineSpacing = c.lineSpacing;
        p.lineSwitch = 1.0f;
        p.lineAmp = 20.0f;
        StyleScene s(p, coordImage(kW, kH));
        int distinct = 0;
        // No real shift can equal this, so the first band always counts as a change.
        int previous = 1 << 30;
        for (int y = 0; y < kH; ++y) {
            int shift = sampledFrom(s.crt(kW / 2, y).y).x - kW / 2;
            // A tear of up to 20 from column 32 stays within columns 12 to 52, so clamping cannot
            // hide a wrong amount. The second probe at column 23 has room as well.
            EXPECT_LE(std::abs(shift), 20);
            if (y % c.bandH != 0) {
                EXPECT_EQ(shift, previous) << "row " << y;
            } else if (shift != previous) {
                ++distinct;
            }
            // Every pixel of a row moves alike.
            EXPECT_EQ(sampledFrom(s.crt(kW / 2 - 9, y).y).x - (kW / 2 - 9), shift) << "row " << y;
            previous = shift;
        }
        // Counts bands whose shift differs from the band above. Random whole-pixel shifts may
        // repeat by chance, so only more than half are required: with 2-row bands, over 10 of 20.
        EXPECT_GT(distinct, (kH / c.bandH) / 2);
    }
}

TEST(SpectralCrt, UntornOrStillBandsStayInPlace) {
    struct Case {
        const char* name;
        float lineSwitch, lineAmp;
    };
    const Case cases[] = {
        {"no band torn", 0.0f, 50.0f}, {"torn by zero", 1.0f, 0.0f}, {"negative share", -3.0f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillCrt();
        p.lineSwitch = c.lineSwitch;
        p.lineAmp = c.lineAmp;
        // Covers negative frames and several changes of the random draws, so a tear that appears
        // only now and then is caught too.
        for (int frame = -4; frame < 8; ++frame) {
            p.frame = frame;
            StyleScene s(p, coordImage(kW, kH));
            for (int shift : bandShifts(s)) EXPECT_EQ(shift, 0);
        }
    }
}

TEST(SpectralCrt, BandTornPastTheSideRepeatsTheEdgeColumn) {
    MolvyParams p = stillCrt();
    p.lineSwitch = 1.0f;
    // Draws are spread over plus or minus a million pixels, so a tear smaller than the 64-pixel
    // width is very unlikely. The sign decides which edge fills the row.
    p.lineAmp = 1e6f;
    StyleScene s(p, coordImage(kW, kH));
    for (int y = 0; y < kH; ++y) {
        int edge = sampledFrom(s.crt(0, y).y).x;
        ASSERT_TRUE(edge == 0 || edge == kW - 1) << "row " << y;
        for (int x = 0; x < kW; ++x) ASSERT_EQ(sampledFrom(s.crt(x, y).y).x, edge);
    }
}

// What one random draw of the style shows in a frame, and which frames share it.
struct Cadence {
    const char* name;
    void (*setup)(MolvyParams& p);
    std::vector<float> (*signature)(const StyleScene& s);
    std::vector<std::vector<int>> frameGroups;
};

// Reduces shifts to torn or not, because the size of a tear changes every frame and would hide the
// slower pace of the gate. It needs a huge amplitude, so that a torn band does not happen to land
// on shift 0.
std::vector<float> tornBands(const StyleScene& s) {
    std::vector<float> torn;
    for (int shift : bandShifts(s)) torn.push_back(shift != 0 ? 1.0f : 0.0f);
    return torn;
}
std::vector<float> shifts(const StyleScene& s) {
    std::vector<float> out;
    for (int shift : bandShifts(s)) out.push_back(float(shift));
    return out;
}
// The grain of the first row, column by column: what is left after the sampled whole number.
std::vector<float> grainRow(const StyleScene& s) {
    std::vector<float> out;
    // Band jitter moves the row by whole pixels, so subtracting the rounded value removes it and
    // leaves the grain.
    for (int x = 0; x < kW; ++x) {
        float v = s.crt(x, 1).y;
        out.push_back(v - std::round(v));
    }
    return out;
}

TEST(SpectralCrt, EachRandomDrawKeepsItsOwnPace) {
    // Groups around frame 0 are longer because integer division truncates toward zero: -1, 0 and 1
    // halve to 0, and -2 to 2 divided by 3 all give 0.
    const Cadence cadences[] = {
        {"tear gate, every second frame",
         [](MolvyParams& p) {
             p.lineSwitch = 0.5f;
             p.lineAmp = 1e6f;
         },
         tornBands,
         {{-1, 0, 1}, {2, 3}, {4, 5}, {6, 7}}},
        {"tear offset, every frame",
         [](MolvyParams& p) {
             p.lineSwitch = 1.0f;
             p.lineAmp = 20.0f;
         },
         shifts,
         {{0}, {1}, {2}, {3}}},
        {"band jitter, every third frame",
         [](MolvyParams& p) { p.jitter = 1.0f; },
         shifts,
         {{-2, -1, 0, 1, 2}, {3, 4, 5}, {6, 7, 8}}},
        {"grain, every frame", [](MolvyParams& p) { p.jitter = 1.0f; }, grainRow, {{0}, {1}, {2}, {3}}},
    };
    for (const Cadence& c : cadences) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillCrt();
        // Two-row bands give 20 draws per frame, which makes it unlikely that two different frames
        // match by chance.
        p.lineSpacing = 2;
        c.setup(p);
        auto at = [&](int frame, int seed) {
            MolvyParams q = p;
            q.frame = frame;
            q.seed = seed;
            return c.signature(StyleScene(q, coordImage(kW, kH)));
        };
        std::vector<float> previous;
        for (const std::vector<int>& group : c.frameGroups) {
            std::vector<float> first = at(group[0], p.seed);
            if (!previous.empty()) {
                EXPECT_NE(first, previous) << "frame " << group[0];
            }
            for (int frame : group) EXPECT_EQ(at(frame, p.seed), first) << "frame " << frame;
            EXPECT_NE(at(group[0], p.seed + 1), first) << "the seed picks the sequence";
            previous = first;
        }
    }
}

// The draws use the stated hash inputs, so both renderers tear the same bands alike.
TEST(SpectralCrt, DrawsComeFromTheirStatedHashInputs) {
    // Frame 23 gives 11 when halved and 7 when divided by 3, so the three paces have different
    // inputs and a mix-up changes the result.
    const int frame = 23, seed = 7;
    MolvyParams p = stillCrt();
    p.frame = frame;
    p.seed = seed;
    p.lineSpacing = 2;
    p.lineSwitch = 0.5f;
    p.lineAmp = 12.0f;
    p.jitter = 0.75f;
    StyleScene s(p, coordImage(kW, kH));
    for (int band = 0; band < kH / 2; ++band) {
        float tear = 0.0f;
        if (rnd(band, frame / 2, seed + 901) < 0.5f) tear = (rnd(band, frame, seed + 177) * 2.0f - 1.0f) * 12.0f;
        // Jitter is added to every band, torn or not, before the position is rounded once. It adds
        // at most 6 pixels to a tear of 12, so column 32 never reaches a side.
        tear += (rnd(band, frame / 3, seed + 411) * 2.0f - 1.0f) * 0.75f * 8.0f;
        float x = kW / 2;
        EXPECT_EQ(sampledFrom(s.crt(kW / 2, band * 2).y).x, static_cast<int>(std::round(x + tear))) << band;
    }
    // On a flat frame the sideways shift changes nothing, which leaves the grain alone: at most
    // 0.5 * 0.75 * 0.20 = 0.075 either way.
    StyleScene flat(p, makeFrame(kW, kH, 0.5f, 0.5f, 0.5f));
    for (int x = 0; x < kW; x += 5)
        EXPECT_FLOAT_EQ(flat.crt(x, 3).y, 0.5f + (rnd(x / 2, 3, frame * 13 + seed) - 0.5f) * 0.75f * 0.20f);
}

TEST(SpectralCrt, GrainIsGreyTwoColumnsWideAndScalesWithJitter) {
    for (float jitter : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(jitter);
        MolvyParams p = stillCrt();
        p.jitter = jitter;
        StyleScene s(p, makeFrame(kW, kH, 0.5f, 0.5f, 0.5f));
        float largest = 0.0f;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                float3 g = s.crt(x, y);
                float grain = g.y - 0.5f;
                EXPECT_EQ(g.x, g.y);
                EXPECT_EQ(g.z, g.y);
                EXPECT_LE(std::fabs(grain), 0.1f * jitter);
                // Columns pair up as 0 and 1, 2 and 3, so an odd column is compared with the one
                // on its left.
                if (x % 2 == 1) {
                    EXPECT_EQ(s.crt(x - 1, y).y, g.y) << x << ", " << y;
                }
                largest = std::max(largest, std::fabs(grain));
            }
        // The draws should come close to the 0.1 limit somewhere in the frame. The small margin
        // lets jitter 0 pass, where the largest grain is exactly 0.
        EXPECT_GT(largest, 0.09f * jitter - 1e-6f);
    }
}

TEST(SpectralCrt, ColourModesFollowTheSplitColoursLuma) {
    struct Case {
        const char* name;
        int colorMode;
        float level;
        float3 expected;
    };
    // fg (1, 0, 0), grad (0, 0, 1), background (0.3, 0.6, 0.9) which must not show.
    const Case cases[] = {
        {"fixed", kColorFixed, 0.5f, make_float3(0.5f, 0.0f, 0.0f)},
        {"fixed black", kColorFixed, 0.0f, make_float3(0.0f, 0.0f, 0.0f)},
        {"gradient mid", kColorGradient, 0.5f, make_float3(0.25f, 0.0f, 0.25f)},
        {"gradient top", kColorGradient, 1.0f, make_float3(0.0f, 0.0f, 1.0f)},
        {"gradient black", kColorGradient, 0.0f, make_float3(0.0f, 0.0f, 0.0f)},
        {"gradient HDR clamps the luma", kColorGradient, 4.0f, make_float3(0.0f, 0.0f, 1.0f)},
        {"source HDR passes", kColorSource, 4.0f, make_float3(4.0f, 4.0f, 4.0f)},
        {"unknown acts as source", 9, 0.25f, make_float3(0.25f, 0.25f, 0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillCrt(6, 6);
        p.colorMode = c.colorMode;
        // Neither fg nor grad has green, so any green in the fixed and gradient cases would come
        // from the background.
        p.fgR = 1.0f, p.fgG = 0.0f, p.fgB = 0.0f;
        p.gradR = 0.0f, p.gradG = 0.0f, p.gradB = 1.0f;
        p.bgR = 0.3f, p.bgG = 0.6f, p.bgB = 0.9f;
        StyleScene s(p, makeFrame(6, 6, c.level, c.level, c.level));
        float3 g = s.crt(2, 3);
        EXPECT_NEAR(g.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(g.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(g.z, c.expected.z, 1e-6f);
    }
}

TEST(SpectralCrt, HighlightBoostRampsUpToTheTopLuma) {
    struct Case {
        const char* name;
        float thresh, amount, level, factor;
    };
    // The factor is 1 + amount * ramp, with the ramp running from 0 at the threshold to 1 at luma
    // 1 and held there. Threshold 0.5 and level 0.75 give a ramp of 0.5 and a factor of 1.5.
    const Case cases[] = {
        {"zero-width ramp at white gives the full boost", 1.0f, 2.0f, 1.0f, 3.0f},
        {"zero-width ramp below white gives none", 1.0f, 2.0f, 0.999f, 1.0f},
        {"zero-width ramp, HDR white", 1.0f, 2.0f, 3.0f, 3.0f},
        {"threshold 0 lifts midtones", 0.0f, 1.0f, 0.5f, 1.5f},
        {"halfway up the ramp", 0.5f, 1.0f, 0.75f, 1.5f},
        {"below the threshold", 0.5f, 1.0f, 0.4f, 1.0f},
        {"any amount acts, no minimum", 0.0f, 0.00005f, 1.0f, 1.00005f},
        {"HDR source boosted further", 0.5f, 1.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillCrt(4, 4);
        p.boostThresh = c.thresh;
        p.boostAmount = c.amount;
        StyleScene s(p, makeFrame(4, 4, c.level, c.level, c.level));
        float3 g = s.crt(1, 1);
        EXPECT_FLOAT_EQ(g.y, c.level * c.factor);
        // A threshold of 1 leaves a ramp of width zero, where a plain division would give NaN or
        // infinity.
        EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.z));
    }
}

// The boost multiplies the grain with the colour, and the frame factor comes last.
TEST(SpectralCrt, BoostAndFrameFactorScaleTheGrainedColour) {
    MolvyParams p = stillCrt(8, 4);
    p.jitter = 1.0f;
    p.flicker = 0.6f;
    StyleScene plain(p, makeFrame(8, 4, 1.0f, 1.0f, 1.0f));
    p.boostThresh = 1.0f;
    p.boostAmount = 0.5f;
    StyleScene boosted(p, makeFrame(8, 4, 1.0f, 1.0f, 1.0f));
    // Both scenes share frame and seed, so their grain matches. Grain added after the boost would
    // break the ratio of 1.5, and so would measuring the luma after a negative grain, which would
    // drop it below the threshold of 1.
    for (int x = 0; x < 8; ++x) EXPECT_FLOAT_EQ(boosted.crt(x, 2).y, plain.crt(x, 2).y * 1.5f);
}

}  // namespace
