// One column of the pixel sort: spans, caps, ties, order and which pixels qualify.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TestRecord.h"
#include "passes/PixelSort.h"

using namespace molvy;  // the pass code under test

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A one-pixel-wide frame of grey pixels; alpha carries the input row so that the output shows
// where every pixel came from.
std::vector<float> greyColumn(const std::vector<float>& greys) {
    std::vector<float> f;
    for (size_t y = 0; y < greys.size(); ++y) {
        f.insert(f.end(), {greys[y], greys[y], greys[y], float(y)});
    }
    return f;
}

// The input rows, in output order, of the sorted column.
std::vector<int> sortedRows(const MolvyParams& p, const std::vector<float>& in) {
    std::vector<float> out(in.size(), -1.0f);
    pixelSortColumn(p, in.data(), out.data(), 0);
    std::vector<int> rows;
    for (size_t i = 0; i < out.size(); i += 4) {
        int from = int(out[i + 3]);
        EXPECT_EQ(0, std::memcmp(&out[i], &in[size_t(from) * 4], 4 * sizeof(float))) << "pixel moved whole";
        rows.push_back(from);
    }
    return rows;
}

float greyLuma(float v) { return luma(v, v, v); }

struct ColumnCase {
    const char* name;
    std::vector<float> greys;
    int affect;
    float threshold;
    int length;
    int reverse;
    std::vector<int> rows;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class SortColumn : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(SortColumn, RowsLandInOrder) {
    const ColumnCase& c = GetParam();
    MolvyParams p = makeTestRecord(1, int(c.greys.size()));
    p.pixelSort = 1;
    p.psAffect = c.affect;
    p.psThreshold = c.threshold;
    p.psLength = c.length;
    p.psReverse = c.reverse;
    EXPECT_EQ(c.rows, sortedRows(p, greyColumn(c.greys)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortColumn,
    ::testing::Values(
        ColumnCase{"AllAscending", {0.5f, 0.1f, 0.9f, 0.3f}, kSortAll, 0.0f, 256, 0, {1, 3, 0, 2}},
        ColumnCase{"AllReversed", {0.5f, 0.1f, 0.9f, 0.3f}, kSortAll, 0.0f, 256, 1, {2, 0, 3, 1}},
        ColumnCase{"HighlightsSpansEndAtDarkPixels",
                   {0.9f, 0.6f, 0.2f, 0.8f, 0.7f, 0.1f},
                   kSortHighlights,
                   0.5f,
                   256,
                   0,
                   {1, 0, 2, 4, 3, 5}},
        ColumnCase{"ShadowsSpansEndAtBrightPixels",
                   {0.4f, 0.1f, 0.9f, 0.3f, 0.2f},
                   kSortShadows,
                   0.5f,
                   256,
                   0,
                   {1, 0, 2, 4, 3}},
        ColumnCase{
            "HighlightsTakeTheThresholdLuma", {0.7f, 0.5f, 0.2f}, kSortHighlights, greyLuma(0.5f), 256, 0, {1, 0, 2}},
        ColumnCase{"ShadowsTakeTheThresholdLuma", {0.7f, 0.5f, 0.2f}, kSortShadows, greyLuma(0.5f), 256, 0, {0, 2, 1}},
        ColumnCase{"HighlightsAboveEveryLuma", {0.9f, 0.1f, 0.5f}, kSortHighlights, 1.0f, 256, 0, {0, 1, 2}},
        ColumnCase{"NaNThresholdSortsNothing", {0.9f, 0.1f, 0.5f}, kSortShadows, kNaN, 256, 0, {0, 1, 2}},
        ColumnCase{"UnknownAffectActsAsAll", {0.5f, 0.1f, 0.9f}, 7, 2.0f, 256, 0, {1, 0, 2}},
        ColumnCase{"NegativeAffectActsAsAll", {0.5f, 0.1f, 0.9f}, -1, 2.0f, 256, 0, {1, 0, 2}},
        ColumnCase{"CapCutsARunIntoSpans", {0.9f, 0.8f, 0.7f, 0.6f, 0.5f}, kSortAll, 0.0f, 2, 0, {1, 0, 3, 2, 4}},
        ColumnCase{"LengthOneSortsNothing", {0.9f, 0.8f, 0.7f}, kSortAll, 0.0f, 1, 0, {0, 1, 2}},
        ColumnCase{"LengthZeroActsAsOne", {0.9f, 0.8f, 0.7f}, kSortAll, 0.0f, 0, 1, {0, 1, 2}},
        ColumnCase{"LengthMinimumActsAsOne",
                   {0.9f, 0.8f, 0.7f},
                   kSortAll,
                   0.0f,
                   std::numeric_limits<int>::min(),
                   0,
                   {0, 1, 2}},
        ColumnCase{"EqualLumasKeepTheirOrder", {0.5f, 0.5f, 0.5f, 0.5f}, kSortAll, 0.0f, 256, 0, {0, 1, 2, 3}},
        ColumnCase{"EqualLumasReversed", {0.5f, 0.5f, 0.5f, 0.5f}, kSortAll, 0.0f, 256, 1, {3, 2, 1, 0}},
        ColumnCase{"TiesAmongOthersStable", {0.5f, 0.2f, 0.5f}, kSortAll, 0.0f, 256, 0, {1, 0, 2}},
        ColumnCase{"TiesAmongOthersReversed", {0.5f, 0.2f, 0.5f}, kSortAll, 0.0f, 256, 1, {2, 0, 1}},
        // A NaN luma never qualifies under Highlights, so it splits the run.
        ColumnCase{
            "NaNEndsAHighlightSpan", {0.9f, 0.8f, kNaN, 0.7f, 0.6f}, kSortHighlights, 0.0f, 256, 0, {1, 0, 2, 4, 3}},
        // Under All it joins the span, and no entry moves past it.
        ColumnCase{"NaNStopsTheInsertion", {0.9f, kNaN, 0.1f}, kSortAll, 0.0f, 256, 0, {0, 1, 2}},
        ColumnCase{"NaNFirstStaysFirst", {kNaN, 0.9f, 0.1f}, kSortAll, 0.0f, 256, 0, {0, 2, 1}}),
    [](const ::testing::TestParamInfo<ColumnCase>& i) { return std::string(i.param.name); });

// A falling ramp of 300 rows under All splits at the cap: rows 0..255 and 256..299 are each
// reversed on their own. Lengths above 256 act as 256.
TEST(SortColumnCap, TallColumnSortsAsTwoSpans) {
    std::vector<float> greys;
    for (int y = 0; y < 300; ++y) greys.push_back(1.0f - float(y) / 300.0f);
    std::vector<int> expected;
    for (int y = 255; y >= 0; --y) expected.push_back(y);
    for (int y = 299; y >= 256; --y) expected.push_back(y);
    for (int length : {256, 257, 1000, std::numeric_limits<int>::max()}) {
        MolvyParams p = makeTestRecord(1, 300);
        p.pixelSort = 1;
        p.psAffect = kSortAll;
        p.psLength = length;
        EXPECT_EQ(expected, sortedRows(p, greyColumn(greys))) << "psLength " << length;
    }
}

// Alpha travels with its pixel and has no say in the order; only column x is touched.
TEST(SortColumnFrame, SortsOnlyItsColumnByLuma) {
    MolvyParams p = makeTestRecord(2, 3);
    p.pixelSort = 1;
    p.psAffect = kSortAll;
    p.psLength = 256;
    // Column 0: lumas 0.6, 0.2, 0.4 with alphas 0.1, 0.9, 0.5.
    std::vector<float> in = {0.6f, 0.6f, 0.6f, 0.1f, 7.0f, 7.0f, 7.0f, 7.0f, 0.2f, 0.2f, 0.2f, 0.9f,
                             8.0f, 8.0f, 8.0f, 8.0f, 0.4f, 0.4f, 0.4f, 0.5f, 9.0f, 9.0f, 9.0f, 9.0f};
    std::vector<float> out(in.size(), -1.0f);
    pixelSortColumn(p, in.data(), out.data(), 0);
    std::vector<float> expected = {0.2f,  0.2f,  0.2f,  0.9f,  -1.0f, -1.0f, -1.0f, -1.0f, 0.4f,  0.4f,  0.4f,  0.5f,
                                   -1.0f, -1.0f, -1.0f, -1.0f, 0.6f,  0.6f,  0.6f,  0.1f,  -1.0f, -1.0f, -1.0f, -1.0f};
    EXPECT_EQ(expected, out);
    // Columns outside the frame write nothing.
    pixelSortColumn(p, in.data(), out.data(), 2);
    pixelSortColumn(p, in.data(), out.data(), -1);
    EXPECT_EQ(expected, out);
}

}  // namespace
