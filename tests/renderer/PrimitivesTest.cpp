/*
 * Pins the small functions the passes are built from: the integer hash, conversions and pixel
 * reads, float helpers, and the cell grid with its colour picking and interpolation. Most expected
 * values are worked out by hand, and the inputs lean on NaN, infinities and the ends of the int
 * range, where plain C++ would be undefined. The grid tests follow the data: cellReduceCell
 * averages pixels into four floats per cell, cellEdgeCell puts the edge strength into the fourth,
 * and cellVal, pickFg and gridLumaBilinear read the result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "StyleHarness.h"

using namespace molvy;  // the pass code under test

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The hash is a whole number below 2^24 = 16777216 divided by 2^24, which a float holds exactly,
// so the values can be compared with EXPECT_EQ.
TEST(Hash, StatedValues) {
    EXPECT_EQ(rnd(0, 0, 0), 0.0f);
    EXPECT_EQ(rnd(1, 2, 3), 11722904.0f / 16777216.0f);
}

TEST(Hash, WrappingArgumentsStayInUnitRange) {
    const int extremes[] = {INT_MIN, -1, 0, 1, INT_MAX};
    for (int a : extremes)
        for (int b : extremes) {
            // The seed itself would overflow for most of these pairs. Signed overflow is undefined
            // in C++, so such sums and products have to go through wrapAdd and wrapMul.
            float r = rnd(a, b, wrapAdd(wrapMul(a, 131), b));
            EXPECT_GE(r, 0.0f);
            EXPECT_LT(r, 1.0f);
        }
    EXPECT_EQ(wrapAdd(INT_MAX, 1), INT_MIN);
    // The product is -2^32, whose low 32 bits are 0.
    EXPECT_EQ(wrapMul(INT_MIN, 2), 0);
}

TEST(Pixel, FloatToIntIsDefinedEverywhere) {
    struct Case {
        float x;
        int trunc, flo;
    };
    // 2147483520 is 2^31 - 128, the largest float that fits an int, while -2^31 is a float itself,
    // so INT_MIN can be reached. Truncation and floor part below zero: -0.5 gives 0 and -1.
    const Case cases[] = {
        {2.9f, 2, 2},
        {-2.9f, -2, -3},
        {-0.5f, 0, -1},
        {kNaN, 0, 0},
        {kInf, 2147483520, 2147483520},
        {-kInf, INT_MIN, INT_MIN},
        {3e9f, 2147483520, 2147483520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(toInt(c.x), c.trunc);
        EXPECT_EQ(floorToInt(c.x), c.flo);
    }
}

TEST(Pixel, AddClampedNeverOverflows) {
    EXPECT_EQ(addClamped(3, 2, 0, 9), 5);
    // 3 + INT_MAX does not fit an int, so the clamp has to work without forming that sum in int.
    EXPECT_EQ(addClamped(3, INT_MAX, 0, 9), 9);
    EXPECT_EQ(addClamped(3, INT_MIN, 0, 9), 0);
}

TEST(Pixel, ReadClampsToTheNearestEdgePixel) {
    const int w = 3, h = 4;
    std::vector<float> img(w * h * 4);
    // Each float holds its own index, so a value read back tells which pixel and channel it came
    // from.
    for (size_t i = 0; i < img.size(); ++i) img[i] = float(i);
    float4 c = readPx(img.data(), -5, h + 3, w, h);
    EXPECT_EQ(c.x, float((h - 1) * w * 4));
    EXPECT_EQ(c.w, float((h - 1) * w * 4 + 3));
    // Row 0, column 2 starts at float 2 * 4 = 8.
    EXPECT_EQ(readPx(img.data(), INT_MAX, INT_MIN, w, h).x, float((w - 1) * 4));
}

TEST(Pixel, LumaSmoothstepMix) {
    EXPECT_FLOAT_EQ(luma(1.0f, 0.0f, 0.0f), 0.2126f);
    EXPECT_FLOAT_EQ(luma(0.0f, 1.0f, 0.0f), 0.7152f);
    EXPECT_FLOAT_EQ(luma(0.0f, 0.0f, 1.0f), 0.0722f);
    EXPECT_EQ(smoothstep(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_EQ(smoothstep(0.0f, 1.0f, -1.0f), 0.0f);
    EXPECT_EQ(smoothstep(0.0f, 1.0f, 2.0f), 1.0f);
    // Equal edges: below the edge 0, at or above it 1; nothing undefined for a NaN value.
    EXPECT_EQ(smoothstep(0.5f, 0.5f, 0.4f), 0.0f);
    EXPECT_EQ(smoothstep(0.5f, 0.5f, 0.5f), 1.0f);
    EXPECT_EQ(smoothstep(1.0f, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ(smoothstep(0.5f, 0.5f, kNaN), 0.0f);
    // mix does not clamp its weight: 2 + (5 - 2) * 2 = 8. A caller that wants a result between the
    // two ends has to limit the weight first.
    EXPECT_EQ(mix(2.0f, 5.0f, 0.0f), 2.0f);
    EXPECT_EQ(mix(2.0f, 5.0f, 1.0f), 5.0f);
    EXPECT_EQ(mix(2.0f, 5.0f, 2.0f), 8.0f);
}

TEST(Prelude, FloatClampAndMinMaxFollowTheGpuOnNaN) {
    EXPECT_EQ(clamp(kNaN, 0.0f, 1.0f), 0.0f);
    // std::max(kNaN, 0.5f) would return the NaN, because its comparison is false; this max returns
    // the other operand.
    EXPECT_EQ(max(kNaN, 0.5f), 0.5f);
    EXPECT_EQ(min(0.5f, kNaN), 0.5f);
}

TEST(CellGrid, GridSizeIsCeilingOfWidthOverCell) {
    struct Case {
        int n, cell, cells;
    };
    // 13 pixels make three full cells and one partial. The INT_MAX rows rule out the usual (n +
    // cell - 1) / cell, whose sum would overflow.
    const Case cases[] = {
        {13, 4, 4}, {16, 4, 4}, {1, 8, 1}, {0, 8, 0}, {5, INT_MAX, 1}, {INT_MAX, 1, INT_MAX}, {INT_MAX, 2, 1073741824},
    };
    for (const Case& c : cases) EXPECT_EQ(gridCells(c.n, c.cell), c.cells) << c.n << " / " << c.cell;
}

TEST(CellGrid, ReduceAveragesOnlyPixelsInsideTheImage) {
    // 13 wide with cell 4: the last cell column holds the single pixel column 12.
    const int w = 13, h = 2;
    std::vector<float> img = makeFrame(w, h, 0.0f, 0.0f, 0.0f);
    for (int y = 0; y < h; ++y) {
        img[(y * w + 12) * 4] = 1.0f;
        // Column 11 belongs to cell 2, whose 4 x 2 pixels share the green sum 0.25 + 0.5.
        img[(y * w + 11) * 4 + 1] = 0.25f * float(y + 1);
    }
    const int gw = gridCells(w, 4);
    std::vector<float> grid(gw * 4, -1.0f);
    for (int cx = 0; cx < gw; ++cx) cellReduceCell(img.data(), grid.data(), cx, 0, w, h, 4, gw);
    // Cell 3 covers just two pixels of the image, both red 1, so the mean stays 1. Dividing by the
    // 16 pixels of a full cell would give 0.125.
    EXPECT_EQ(grid[3 * 4 + 0], 1.0f);
    EXPECT_EQ(grid[2 * 4 + 0], 0.0f);
    EXPECT_FLOAT_EQ(grid[2 * 4 + 1], (0.25f + 0.5f) / 8.0f);
    EXPECT_EQ(grid[3 * 4 + 3], 1.0f);
}

// A grid of grey cells given row by row, run through the edge pass.
std::vector<float> edgesOf(const std::vector<float>& lumas, int gw, int gh, float gain) {
    MolvyParams p = makeTestRecord(gw, gh);
    p.edgeGain = gain;
    std::vector<float> grid(gw * gh * 4);
    // With equal channels the luma is the number itself, as the three weights add up to 1.
    for (int i = 0; i < gw * gh; ++i) grid[i * 4] = grid[i * 4 + 1] = grid[i * 4 + 2] = lumas[i];
    for (int cy = 0; cy < gh; ++cy)
        for (int cx = 0; cx < gw; ++cx) cellEdgeCell(p, grid.data(), cx, cy, gw, gh);
    std::vector<float> edges(gw * gh);
    for (int i = 0; i < gw * gh; ++i) edges[i] = grid[i * 4 + 3];
    return edges;
}

TEST(CellGrid, SobelEdgeStrength) {
    const std::vector<float> stepX = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};  // 4 x 3, step between columns 1 and 2
    const std::vector<float> stepY = {0, 0, 0, 0, 0, 0, 1, 1, 1};           // 3 x 3, step between rows 1 and 2
    struct Case {
        const char* what;
        std::vector<float> lumas;
        int gw, gh;
        float gain;
        std::vector<float> edges;
    };
    // A full step gives (1 + 2 + 1) * 1 = 4, times the gain and clamped to 0 to 1. Neighbours
    // outside the grid repeat the border cell, so a column beside the border sees a step only if
    // it lies next to it. Negative and NaN gains both end at 0.
    const Case cases[] = {
        {"one cell", {0.7f}, 1, 1, 5.0f, {0.0f}},
        {"uniform", {0.3f, 0.3f, 0.3f, 0.3f}, 2, 2, 5.0f, {0, 0, 0, 0}},
        {"step, gain 1 clamps 4 to 1", stepX, 4, 3, 1.0f, {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0}},
        {"step, gain 0.1", stepX, 4, 3, 0.1f, {0, 0.4f, 0.4f, 0, 0, 0.4f, 0.4f, 0, 0, 0.4f, 0.4f, 0}},
        {"vertical step", stepY, 3, 3, 0.1f, {0, 0, 0, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}},
        {"negative gain", stepX, 4, 3, -2.0f, std::vector<float>(12, 0.0f)},
        {"NaN gain", stepX, 4, 3, kNaN, std::vector<float>(12, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> e = edgesOf(c.lumas, c.gw, c.gh, c.gain);
        for (size_t i = 0; i < e.size(); ++i) EXPECT_FLOAT_EQ(e[i], c.edges[i]) << "cell " << i;
    }
}

TEST(CellGrid, CellValByInputModeAndInvert) {
    StyleHarness h(16, 8, 8);
    h.setCell(0, 0, 0.25f, 0.9f);
    h.setCell(1, 0, 1.5f, 0.0f);
    const float* g = h.grid.data();
    EXPECT_FLOAT_EQ(cellVal(g, 0, 0, 2, 1, 0, 0), 0.25f);
    EXPECT_FLOAT_EQ(cellVal(g, 0, 0, 2, 1, 1, 0), 0.9f);
    EXPECT_FLOAT_EQ(cellVal(g, 0, 0, 2, 1, 1, 1), 0.1f);
    EXPECT_FLOAT_EQ(cellVal(g, -4, 9, 2, 1, 0, 1), 0.75f);  // coordinates clamp into the grid
    EXPECT_EQ(cellVal(g, 1, 0, 2, 1, 0, 0), 1.0f);          // clamped after the inversion
    EXPECT_EQ(cellVal(g, 1, 0, 2, 1, 0, 1), 0.0f);
}

TEST(CellGrid, PickFgSourceSplitsRedAndBlueByWholeCells) {
    // Five cells whose red is 10 + cx and blue 20 + cx; green marks cellAvg.
    StyleHarness h(60, 12, 12);
    for (int cx = 0; cx < 5; ++cx) h.setCellRgb(cx, 0, 10.0f + cx, 0.0f, 20.0f + cx);
    h.p.colorMode = 0;
    // The red and blue of -1 occur in no cell, so a result taken from cellAvg by mistake would
    // show.
    const float3 avg = make_float3(-1.0f, 7.0f, -1.0f);
    struct Case {
        int orvane, cx;
        float r, b;
    };
    // The split is orvane / cell in whole cells: 30 / 12 gives 2. Red comes from cx + 2 and blue
    // from cx - 2, both clamped to cells 0 to 4, so cx 4 reads red 14 and blue 22. A negative
    // split swaps the sides.
    const Case cases[] = {
        {30, 2, 14, 20}, {30, 4, 14, 22}, {30, 0, 12, 20}, {-30, 2, 10, 24}, {INT_MAX, 2, 14, 20}, {INT_MIN, 2, 10, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orvane);
        h.p.orvane = c.orvane;
        float3 fg = pickFg(h.p, h.grid.data(), avg, c.cx, 0, 5, 12, 0.0f);
        EXPECT_EQ(fg.x, c.r);
        EXPECT_EQ(fg.y, 7.0f);
        EXPECT_EQ(fg.z, c.b);
    }
    // Below one cell of split both come from the cell itself, whose mean colour cellAvg is.
    for (int orvane : {11, -11}) {
        h.p.orvane = orvane;
        float3 fg = pickFg(h.p, h.grid.data(), avg, 2, 0, 5, 12, 0.0f);
        EXPECT_EQ(fg.x, 12.0f);
        EXPECT_EQ(fg.z, 22.0f);
    }
}

TEST(CellGrid, PickFgFixedAndGradient) {
    StyleHarness h(8, 8, 8);
    h.p.fgR = 0.2f;
    h.p.fgG = 0.4f;
    h.p.fgB = 0.6f;
    h.p.gradR = 1.0f;
    h.p.gradG = 0.0f;
    h.p.gradB = 0.6f;
    const float3 avg = make_float3(9.0f, 9.0f, 9.0f);
    // Modes other than 0 and 2 use the fixed colour and ignore the gradient position 0.5.
    for (int mode : {1, 3, -1}) {
        h.p.colorMode = mode;
        EXPECT_EQ(pickFg(h.p, h.grid.data(), avg, 0, 0, 1, 8, 0.5f).x, 0.2f) << mode;
    }
    h.p.colorMode = 2;
    // Halfway between the two colours: red goes from 0.2 to 1.0 and gives 0.6, green from 0.4 to 0
    // and gives 0.2.
    float3 fg = pickFg(h.p, h.grid.data(), avg, 0, 0, 1, 8, 0.5f);
    EXPECT_FLOAT_EQ(fg.x, 0.6f);
    EXPECT_FLOAT_EQ(fg.y, 0.2f);
    EXPECT_FLOAT_EQ(fg.z, 0.6f);
}

TEST(CellGrid, GridLumaBilinearBetweenCellCentres) {
    StyleHarness h(24, 8, 8);
    h.setCell(0, 0, 0.2f);
    h.setCell(1, 0, 0.6f);
    h.setCell(2, 0, 1.0f);
    const float* g = h.grid.data();
    // px 0 gives fx -0.5: both blended columns are column 0.
    EXPECT_FLOAT_EQ(gridLumaBilinear(g, 0.0f, 4.0f, 8, 3, 1), 0.2f);
    // The grid position is px / cell - 0.5, so 12 is the centre of cell 1, and 8 falls halfway
    // between cells 0 and 1: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_FLOAT_EQ(gridLumaBilinear(g, 12.0f, 4.0f, 8, 3, 1), 0.6f);
    EXPECT_FLOAT_EQ(gridLumaBilinear(g, 8.0f, 4.0f, 8, 3, 1), 0.4f);
    EXPECT_FLOAT_EQ(gridLumaBilinear(g, 24.0f, -3.0f, 8, 3, 1), 1.0f);
    // A position beyond the int range still ends at the last column.
    EXPECT_FLOAT_EQ(gridLumaBilinear(g, 3e9f, 4.0f, 8, 3, 1), 1.0f);
}

}  // namespace
