/*
 * Checks the mosaic style at two depths: mosaicLevel, mosaicTileAverage, mosaicGlyph and mosaicInk
 * are called directly, and finished pixels are read through StyleScene::style. A scene is painted
 * first, then reduced with buildGrid, and only then given the style fields under test. That order
 * matters because merging and tile colours read the reduced grid, so paint added after buildGrid
 * would not reach them. The gap and character tests turn a line of pixels into a string, so a
 * failure shows the shape that was drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StyleScene.h"

namespace {

// A 4 x 4 grid of cells of 2 pixels, each cell one grey.
StyleScene greyGrid(const std::vector<float>& greys) {
    StyleScene s(8, 8, 2, kStyleMosaic);
    // Cells are filled row by row: greys[5] lands in cell (1, 1), which is pixels 2 and 3 both
    // ways. The list must hold at least 16 values.
    for (int i = 0; i < 16; ++i) s.setCellGrey(i % 4, i / 4, greys[i]);
    s.buildGrid();
    return s;
}

std::vector<float> uniform(float v) { return std::vector<float>(16, v); }

// One call of mosaicLevel: the grid's greys, the merge depth and threshold, the cell asked about,
// and the level expected for it. Level 0 is a single cell, 1 a 2 x 2 block and 2 a 4 x 4 block.
struct MergeCase {
    const char* name;
    std::vector<float> greys;
    int mosaicLevels;
    float mosaicThresh;
    int cx, cy;
    int level;
};

TEST(MosaicMerge, LevelByDepthThresholdAndSpread) {
    // Top-left 2 x 2 block quiet, the rest bright, one dark cell in the bottom-right block.
    std::vector<float> mixed = {0.5f, 0.5f, 0.9f, 0.9f,  //
                                0.5f, 0.5f, 0.9f, 0.9f,  //
                                0.9f, 0.9f, 0.9f, 0.9f,  //
                                0.9f, 0.9f, 0.9f, 0.1f};
    // In the mixed grid cell (0, 1) sits in a flat 2 x 2 block, but the 4 x 4 block spans 0.1 to
    // 0.9, so merging stops at level 1. The HDR rows follow from a minimum that starts at 2 and a
    // maximum that starts at -1: a flat 3.0 measures 3 - 2 = 1, which fails a threshold of 0.5 and
    // passes 1.5. A flat -2.0 measures -1 - (-2) = 1 in the same way.
    const MergeCase cases[] = {
        {"depth 0 never merges", uniform(0.5f), 0, 0.1f, 1, 1, 0},
        {"negative depth never merges", uniform(0.5f), -3, 0.1f, 1, 1, 0},
        {"depth 1 stops at 2x2", uniform(0.5f), 1, 0.1f, 1, 1, 1},
        {"depth 2 reaches 4x4", uniform(0.5f), 2, 0.1f, 1, 1, 2},
        {"depth above 2 acts as 2", uniform(0.5f), 9, 0.1f, 3, 3, 2},
        {"threshold 0 never merges", uniform(0.5f), 2, 0.0f, 0, 0, 0},
        {"NaN threshold never merges", uniform(0.5f), 2, NAN, 0, 0, 0},
        {"2x2 passes, 4x4 fails", mixed, 2, 0.1f, 0, 1, 1},
        {"bright 2x2 next to the quiet one", mixed, 2, 0.1f, 3, 0, 1},
        {"block with the dark cell", mixed, 2, 0.1f, 2, 3, 0},
        {"HDR lumas measure from 2", uniform(3.0f), 2, 0.5f, 0, 0, 0},
        {"HDR lumas merge under a wide threshold", uniform(3.0f), 2, 1.5f, 0, 0, 2},
        {"negative lumas measure up to -1", uniform(-2.0f), 2, 0.5f, 0, 0, 0},
        {"negative lumas merge under a wide threshold", uniform(-2.0f), 2, 1.5f, 0, 0, 2},
    };
    for (const MergeCase& c : cases) {
        StyleScene s = greyGrid(c.greys);
        s.p.mosaicLevels = c.mosaicLevels;
        s.p.mosaicThresh = c.mosaicThresh;
        EXPECT_EQ(mosaicLevel(s.p, s.grid.data(), c.cx, c.cy, 4, 4), c.level) << c.name;
    }
}

TEST(MosaicMerge, SpreadEqualToThresholdStaysApart) {
    StyleScene s = greyGrid({0.5f, 0.625f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,  //
                             0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    // Taken from luma itself, not written as 0.125, so that it carries the same rounding as the
    // lumas being compared.
    float spread = luma(0.625f, 0.625f, 0.625f) - luma(0.5f, 0.5f, 0.5f);
    s.p.mosaicLevels = 1;
    s.p.mosaicThresh = spread;
    EXPECT_EQ(mosaicLevel(s.p, s.grid.data(), 0, 0, 4, 4), 0);
    // The next float above the spread is the smallest threshold that merges, which pins the
    // comparison as strictly less than.
    s.p.mosaicThresh = nextafterf(spread, 1.0f);
    EXPECT_EQ(mosaicLevel(s.p, s.grid.data(), 0, 0, 4, 4), 1);
}

// A grid of 3 x 2 cells: the last column's 2 x 2 block reads that column twice.
TEST(MosaicMerge, OddGridReadsTheEdgeColumnTwice) {
    // The cells left unset, (0, 1) and (1, 1), stay black.
    StyleScene s(6, 4, 2, kStyleMosaic);
    s.setCellGrey(0, 0, 0.1f);
    s.setCellGrey(1, 0, 0.9f);
    s.setCellGrey(2, 0, 0.25f);
    s.setCellGrey(2, 1, 0.75f);
    s.buildGrid();
    s.p.mosaicLevels = 2;
    s.p.mosaicThresh = 0.6f;
    // Cell (2, 1) has the block of column 2 read twice: 0.25 and 0.75 spread by 0.5, below 0.6.
    // The 4 x 4 block also takes in 0.1 and 0.9, so level 2 fails.
    EXPECT_EQ(mosaicLevel(s.p, s.grid.data(), 2, 1, 3, 2), 1);
    EXPECT_EQ(mosaicLevel(s.p, s.grid.data(), 0, 0, 3, 2), 0);
    // (0.25 + 0.25 + 0.75 + 0.75) / 4 = 0.5. Counting the missing column as black would give 0.25.
    float3 avg = mosaicTileAverage(s.grid.data(), 2, 0, 2, 3, 2);
    EXPECT_FLOAT_EQ(avg.x, 0.5f);

    // The tile reaches past the frame: its near gap shows, its far gap lies outside.
    s.p.mosaicGap = 1.0f;
    // The merged tile covers pixels 4 to 7 of a frame 6 wide. Pixel 4 is its near gap, and the far
    // gap would be pixel 7. A tile cut to the frame would show a gap at pixel 5 as well.
    s.p.bgR = s.p.bgG = s.p.bgB = 0.0f;
    EXPECT_TRUE(sameColour(s.style(4, 1), make_float3(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(sameColour(s.style(5, 1), make_float3(0.0f, 0.0f, 0.0f)));
}

// One row across tiles: 'B' where the gap shows the background, '.' where the tile shows.
std::string gapRow(StyleScene& s, int y) {
    // The compare is exact, so it needs a frame factor of 1 and a tile colour that differs from
    // the background.
    float3 bg = make_float3(s.p.bgR, s.p.bgG, s.p.bgB);
    std::string row;
    for (int x = 0; x < s.p.width; ++x) row += sameColour(s.style(x, y), bg) ? 'B' : '.';
    return row;
}

TEST(MosaicGap, WidthInWholePixels) {
    // The gap is taken from each side of a tile, so neighbours show twice its width between them.
    // A gap of 1.5 takes 2 pixels a side, and 6 covers an 8 pixel tile whole.
    struct Case {
        float gap;
        int mosaicLevels;
        const char* row;
    } cases[] = {
        {0.0f, 0, "................"},
        {1.0f, 0, "B......BB......B"},
        {1.5f, 0, "BB....BBBB....BB"},
        {3.0f, 0, "BBB..BBBBBB..BBB"},
        {6.0f, 0, "BBBBBBBBBBBBBBBB"},
        {-2.0f, 0, "................"},
        // 4 x 4 cells of 4 pixels merge into one tile of 16 pixels.
        {1.0f, 2, "B..............B"},
    };
    for (const Case& c : cases) {
        int cell = c.mosaicLevels == 0 ? 8 : 4;
        StyleScene s(16, 16, cell, kStyleMosaic);
        s.fill(0.5f, 0.5f, 0.5f);
        s.buildGrid();
        s.p.bgR = 0.0f;
        s.p.bgG = 0.0f;
        s.p.bgB = 1.0f;
        s.p.mosaicLevels = c.mosaicLevels;
        s.p.mosaicGap = c.gap;
        // Row 4 is clear of the top and bottom gaps for widths up to 3, so only the side gaps show
        // in the string.
        EXPECT_EQ(gapRow(s, 4), c.row) << "gap " << c.gap << " levels " << c.mosaicLevels;
    }
}

TEST(MosaicHiddenTile, BackgroundWithCornerDotsTimesFlicker) {
    struct Case {
        int cell;
        float pulseAmount;  // pulseRate 0: every frame flashes by 1 + 2 * pulseAmount
    } cases[] = {{8, 0.0f}, {8, 0.5f}, {2, 0.0f}, {1, 0.5f}};
    for (const Case& c : cases) {
        StyleScene s(16, 16, c.cell, kStyleMosaic);
        s.fill(0.5f, 0.5f, 0.5f);
        s.buildGrid();
        // A minimum of 2 is out of reach for this grey, so every tile is hidden.
        s.p.levelMin = 2.0f;
        s.p.mosaicGap = 1.0f;
        s.p.bgR = 0.2f;
        s.p.bgG = 0.3f;
        s.p.bgB = 0.4f;
        s.p.pulseAmount = c.pulseAmount;
        float fl = 1.0f + 2.0f * c.pulseAmount;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The dot is the 2 x 2 corner of each cell. With cells of 2 or 1 pixels that is
                // every pixel. The factor applies after the dot is added: at pulseAmount 0.5 a red
                // of 0.2 becomes (0.2 + 0.1) * 2 = 0.6.
                float dot = (x % c.cell < 2 && y % c.cell < 2) ? 0.10f : 0.0f;
                float3 g = s.style(x, y);
                ASSERT_FLOAT_EQ(g.x, (0.2f + dot) * fl) << "cell " << c.cell << " at " << x << "," << y;
                ASSERT_FLOAT_EQ(g.z, (0.4f + dot) * fl);
            }
        }
    }
}

// The expected tile is a mix of the pale tint and the cell's own colour, with the tint's share
// rising from 0.55 to 0.80. White gives 0.93 * 0.80 + 1 * 0.20 = 0.944. Inverting black raises the
// share to 0.80 while the colour mixed in stays black.
TEST(MosaicTile, PaleColourByBrightness) {
    struct Case {
        float grey;
        int invert, inputMode;
        float3 tile;
    } cases[] = {
        {0.0f, 0, kInputLuma, make_float3(0.93f * 0.55f, 0.94f * 0.55f, 0.96f * 0.55f)},  // 55 % at 0
        {1.0f, 0, kInputLuma, make_float3(0.944f, 0.952f, 0.968f)},                       // 80 % at 1
        {1.0f, 0, kInputEdge, make_float3(0.944f, 0.952f, 0.968f)},                       // always luma, never edges
        {0.0f, 1, kInputLuma, make_float3(0.93f * 0.80f, 0.94f * 0.80f, 0.96f * 0.80f)},  // inverted
    };
    for (const Case& c : cases) {
        StyleScene s(8, 8, 8, kStyleMosaic);
        s.fill(c.grey, c.grey, c.grey);
        s.buildGrid();
        s.p.invert = c.invert;
        s.p.inputMode = c.inputMode;
        s.p.mosaicLevels = 0;
        s.p.mosaicGap = 0.0f;
        float3 g = s.style(0, 0);  // outside the character's square
        EXPECT_NEAR(g.x, c.tile.x, 1e-5f) << c.grey << " invert " << c.invert;
        EXPECT_NEAR(g.y, c.tile.y, 1e-5f);
        EXPECT_NEAR(g.z, c.tile.z, 1e-5f);
    }
}

// With every character fully covered the square shows the ink: the central 62.5 % of the tile.
TEST(MosaicCharacter, CentralSquareOfTheTile) {
    StyleScene s(16, 16, 16, kStyleMosaic);
    s.fill(0.5f, 0.5f, 0.5f);
    s.buildGrid();
    s.setAllGlyphs(1.0f);
    s.p.mosaicLevels = 0;
    s.p.mosaicGap = 0.0f;
    // All three inks have to look alike here, because the tile's hash picks one. The dark ink is
    // 0.35 of the tile colour, 0.35 * 0.5 = 0.175, so the other two are set to match.
    s.p.fgR = s.p.fgG = s.p.fgB = 0.175f;
    s.p.gradR = s.p.gradG = s.p.gradB = 0.175f;
    std::string rows, cols;
    for (int i = 0; i < 16; ++i) {
        // The square is 10 of 16 pixels wide, leaving 3 on each side. Row 8 and column 8 both run
        // through it.
        rows += fabsf(s.style(i, 8).x - 0.175f) < 1e-6f ? 'I' : '.';
        cols += fabsf(s.style(8, i).x - 0.175f) < 1e-6f ? 'I' : '.';
    }
    EXPECT_EQ(rows, "...IIIIIIIIII...");
    EXPECT_EQ(cols, "...IIIIIIIIII...");
}

TEST(MosaicCharacter, TextPackCharactersAndInkShares) {
    MolvyParams p = makeTestRecord(1, 1);
    // With a tile colour of 1, the red channel alone tells the inks apart: 0.35 dark, 1
    // foreground, 2 gradient.
    p.fgR = 1.0f;
    p.gradR = 2.0f;
    std::vector<int> glyphCount(94, 0);
    int dark = 0, grad = 0, fg = 0, n = 0;
    for (int seed = 0; seed < 3; ++seed) {
        p.seed = seed;
        for (int by = 0; by < 60; ++by) {
            for (int bx = 0; bx < 60; ++bx) {
                glyphCount[mosaicGlyph(p, bx, by)]++;
                float r = mosaicInk(p, bx, by, make_float3(1.0f, 1.0f, 1.0f)).x;
                dark += r == 0.35f;
                grad += r == 2.0f;
                fg += r == 1.0f;
                ++n;
            }
        }
    }
    for (int g = 0; g < 94; ++g) {
        // Characters 48 to 93 are the 46 in use. From 10800 draws each should come up about 234
        // times, and half of that is enough to pass.
        if (g < 48)
            EXPECT_EQ(glyphCount[g], 0) << g;
        else
            EXPECT_GT(glyphCount[g], n / 46 / 2) << g;
    }
    // Every draw must be exactly one of the three inks, so the shares below add up to 1.
    EXPECT_EQ(dark + grad + fg, n);
    EXPECT_NEAR(float(dark) / n, 0.55f, 0.02f);
    EXPECT_NEAR(float(grad) / n, 0.25f, 0.02f);
    EXPECT_NEAR(float(fg) / n, 0.20f, 0.02f);
}

}  // namespace
