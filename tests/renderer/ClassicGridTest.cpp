/*
 * Checks the ClassicGrid style at two depths. The first tests call molvyCoverage directly with a
 * position inside one cell, a level and a soft-edge width. The fixture tests read finished pixels
 * through StyleHarness, so level rounding, atlas lookup, the level window, links between cells,
 * the boost dither and the brightness take part as well. Each fixture test gets a fresh harness,
 * but within one test the record and the cells keep their last values, so the order of the
 * assignments matters.
 */
#include <gtest/gtest.h>

#include "StyleHarness.h"

namespace {

// A point exactly on a shape's outline is expected to be half covered, which pins the size of the
// shape. For dots the area follows b: b 0.25 halves the radius from 0.5 to 0.25, so u 0.75 lies on
// the outline and gives 0.5.
TEST(MolvyCoverage, ShapesByPack) {
    const float aa = 0.01f;
    struct Case {
        const char* what;
        int pack;
        float u, v, b, cov;
    };
    const Case cases[] = {
        {"dots centre", 0, 0.5f, 0.5f, 1.0f, 1.0f},
        {"dots touch the sides", 0, 1.0f, 0.5f, 1.0f, 0.5f},
        {"dots corner", 0, 0.02f, 0.02f, 1.0f, 0.0f},
        {"dots area follows b", 0, 0.75f, 0.5f, 0.25f, 0.5f},
        {"bars top", 1, 0.9f, 0.1f, 0.5f, 1.0f},
        {"bars edge", 1, 0.1f, 0.5f, 0.5f, 0.5f},
        {"bars below", 1, 0.5f, 0.9f, 0.5f, 0.0f},
        {"blocks centre", 2, 0.5f, 0.5f, 0.5f, 1.0f},
        {"blocks edge", 2, 0.5f, 0.75f, 0.5f, 0.5f},
        {"blocks outside", 2, 0.9f, 0.5f, 0.5f, 0.0f},
        {"one line centre", 3, 0.3f, 0.5f, 0.1f, 1.0f},
        {"one line edge", 3, 0.3f, 0.75f, 0.1f, 0.5f},
        {"one line gap", 3, 0.3f, 0.05f, 0.1f, 0.0f},
        {"six lines gap", 3, 0.3f, 0.0f, 1.0f, 0.0f},
        {"ring hole", 4, 0.5f, 0.5f, 1.0f, 0.0f},
        {"ring band", 4, 0.875f, 0.5f, 1.0f, 1.0f},
        {"ring inner edge", 4, 0.75f, 0.5f, 1.0f, 0.5f},
        {"ring outer edge", 4, 0.5f, 0.0f, 1.0f, 0.5f},
        {"cross arm", 5, 0.5f, 0.0f, 0.5f, 1.0f},
        {"cross arm edge", 5, 0.74f, 0.0f, 0.5f, 0.5f},
        {"cross corner", 5, 0.05f, 0.05f, 0.5f, 0.0f},
        {"diamond centre", 6, 0.5f, 0.5f, 1.0f, 1.0f},
        {"diamond edge", 6, 0.75f, 0.75f, 1.0f, 0.5f},
        {"diamond corner", 6, 0.9f, 0.9f, 1.0f, 0.0f},
        {"negative pack draws diamond", -3, 0.75f, 0.75f, 1.0f, 0.5f},
        {"unknown pack draws diamond", 99, 0.9f, 0.9f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(molvyCoverage(c.pack, c.u, c.v, c.b, aa), c.cov, 1e-4f) << c.what;
}

TEST(MolvyCoverage, NothingAtLevelZeroAndSixStripesAtFull) {
    // The range goes one past packs 0 to 6 on both sides, so the fallback shape has to vanish at
    // level 0 too.
    for (int pack = -1; pack <= 7; ++pack) {
        EXPECT_EQ(molvyCoverage(pack, 0.5f, 0.5f, 0.0f, 0.01f), 0.0f) << pack;
        EXPECT_EQ(molvyCoverage(pack, 0.5f, 0.5f, -1.0f, 0.01f), 0.0f) << pack;
    }
    for (int k = 0; k < 6; ++k) {
        // At full level the stripe centres sit at (k + 0.5) / 6, for example 0.4167 for k = 2, and
        // the gaps at multiples of 1/6.
        EXPECT_NEAR(molvyCoverage(3, 0.5f, (k + 0.5f) / 6.0f, 1.0f, 0.01f), 1.0f, 1e-4f) << k;
        EXPECT_NEAR(molvyCoverage(3, 0.5f, k / 6.0f + 0.001f, 1.0f, 0.01f), 0.0f, 1e-4f) << k;
    }
}

// White on black through the cell tail, so an output's red channel is the final coverage (times
// the boost) and, with the texel-id atlas, names the atlas character drawn.
struct ClassicGrid : testing::Test {
    // Three cells in one row: x 0 to 15, 16 to 31 and 32 to 47.
    StyleHarness h{48, 16, 16};
    float red(int x, int y) const { return h.pixel(x, y).x; }
};

TEST_F(ClassicGrid, AtlasPackPicksTheCharacterByLevel) {
    struct Case {
        const char* what;
        int pack, offset, count, nlevels;
        float val;
        int glyph;
    };
    const Case cases[] = {
        {"kana at level 0", 8, 16, 16, 8, 0.0f, 16},
        {"alphabet at level 0", 10, 48, 46, 8, 0.0f, 48},
        {"kana at the top of 2 levels", 8, 16, 16, 2, 1.0f, 31},
        {"alphabet at the top of 2 levels", 10, 48, 46, 2, 0.7f, 93},
        {"braille, rounded to nearest", 9, 32, 16, 4, 0.4f, 32 + 5},
        {"above the atlas packs: its offset and count", 11, 0, 1, 8, 0.9f, 0},
    };
    // The character is offset + round(bq * (count - 1)). Value 0.4 at 4 levels floors 1.6 to level
    // 1, so bq is 1/3, a third of the 15 steps is 5, and the cell shows 32 + 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.p.pack = c.pack;
        h.p.atlasOffset = c.offset;
        h.p.atlasCount = c.count;
        h.p.nlevels = c.nlevels;
        h.setCell(0, 0, c.val);
        // A 16 x 16 character takes 256 texel ids, and pixel (8, 8) is texel 8 * 16 + 8 = 136 of
        // it. The ids stay far below 2^24, so floats hold them exactly.
        EXPECT_EQ(red(8, 8), float(c.glyph * 256 + 8 * 16 + 8));
    }
}

TEST_F(ClassicGrid, SixteenLevelsShowEveryLetterOfTheRamp) {
    h.p.pack = 7;
    h.p.atlasOffset = 0;
    h.p.atlasCount = 16;
    h.p.nlevels = 16;
    for (int k = 0; k < 16; ++k) {
        // The middle of level k keeps the product with 16 clear of the level boundaries. Level k
        // then gives bq k / 15, which selects letter k.
        h.setCell(1, 0, (float(k) + 0.5f) / 16.0f);
        EXPECT_EQ(glyphOf(red(16 + 3, 5)), k);
    }
}

TEST_F(ClassicGrid, ProceduralPacksDrawNothingAtLevelZeroAndFullShapesAtTheTop) {
    h.p.nlevels = 2;
    for (int pack = 0; pack <= 6; ++pack) {
        h.p.pack = pack;
        // 0.2 * 2 floors to level 0, while the 0.8 used below floors to level 1, the top of two
        // levels.
        h.setCell(0, 0, 0.2f);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(red(x, y), 0.0f) << pack;
    }
    // Full size: a pixel the shape covers completely, well inside its soft edge.
    struct Case {
        int pack, x, y;
    };
    // Naming Case in the first element is enough for the list type to be deduced; the other braces
    // convert to it.
    for (Case c : {Case{0, 7, 7}, {1, 8, 1}, {2, 7, 7}, {2, 1, 14}, {5, 7, 1}, {6, 7, 7}}) {
        h.p.pack = c.pack;
        h.setCell(0, 0, 0.8f);
        EXPECT_EQ(red(c.x, c.y), 1.0f) << c.pack;
    }
}

TEST_F(ClassicGrid, LevelWindowHidesOnlyTheShape) {
    h.p.pack = 2;  // Blocks: the centre pixel is covered at any level above 0
    h.p.nlevels = 5;
    // 0.5 * 5 floors to level 2, and 2 / (5 - 1) is 0.5.
    h.setCell(0, 0, 0.5f);  // bq 0.5
    struct Case {
        float levelMin, levelMax;
        bool shown;
    };
    // The rows bracket a tolerance of 0.001 at either end of the window. A minimum above the
    // maximum hides the cell.
    const Case cases[] = {
        {0.0f, 1.0f, true},    {0.5009f, 1.0f, true},  {0.5011f, 1.0f, false},
        {0.0f, 0.4991f, true}, {0.0f, 0.4989f, false}, {0.8f, 0.2f, false},
    };
    for (const Case& c : cases) {
        h.p.levelMin = c.levelMin;
        h.p.levelMax = c.levelMax;
        EXPECT_EQ(red(8, 8), c.shown ? 1.0f : 0.0f) << c.levelMin << " .. " << c.levelMax;
    }
    // A hidden cell still shows its boost dither.
    h.p.boostAmount = 1.0f;
    h.p.boostThresh = 0.0f;
    // The window 0.8 to 0.2 of the last row is still set, so the shape stays hidden. The dither
    // lights pixels whose x + y is odd, here with 1 + 1 * (0.5 - 0) / (1 - 0) = 1.5.
    EXPECT_FLOAT_EQ(red(8, 9), 1.5f);
    EXPECT_EQ(red(8, 8), 0.0f);
}

// 3 x 3 dark cells of 8 pixels: no shapes, every cell linked when the threshold is 0.
struct Connections : testing::Test {
    StyleHarness h{24, 24, 8};
    Connections() {
        h.p.connect = 1.0f;
        h.p.connectThresh = 0.0f;
        h.p.connectWidth = 1.0f;  // profile 1 - smoothstep(0, 2, d)
    }
    float red(int x, int y) const { return h.pixel(x, y).x; }
};

TEST_F(Connections, HalfLinksMeetBetweenCellsButNeverLeaveTheGrid) {
    // 0.5 / 2 = 0.25 gives smoothstep 0.15625, so near is 0.84375.
    const float near = 1.0f - smoothstep(0.0f, 2.0f, 0.5f);  // a pixel centre 0.5 from the line
    struct Case {
        const char* what;
        int x, y;
        float cov;
    };
    // Cell 1 spans 8 to 15 with its centre line at 12, so the pixel centre 11.5 is 0.5 away from
    // it. An outer half has no neighbour to link to. Pixel (1, 17) lies 2.5 from both lines of its
    // cell, beyond the profile's reach of 2.
    const Case cases[] = {
        {"centre cell, right half", 14, 11, near}, {"right cell, left half", 17, 11, near},
        {"right cell, outer half", 22, 11, 0.0f},  {"top cell, outer half", 12, 0, 0.0f},
        {"top cell, lower half", 12, 7, near},     {"off the lines", 1, 17, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(red(c.x, c.y), c.cov) << c.what;

    h.p.connect = 0.5f;
    EXPECT_FLOAT_EQ(red(14, 11), near * 0.5f);
    h.p.connect = 0.0001f;
    EXPECT_EQ(red(14, 11), 0.0f);
    // Full strength comes back first, so that only the threshold can explain the 0.
    h.p.connect = 1.0f;
    h.p.connectThresh = 0.01f;  // the cells themselves no longer qualify
    EXPECT_EQ(red(14, 11), 0.0f);
}

TEST(ConnectionTieBreak, PixelOnAnOddCentreLineBelongsToTheRightHalf) {
    // The middle cell spans x 5 to 9 with its centre at 7.5, exactly the centre of pixel 7. Row 2
    // lies on the horizontal line, so a linked half gives full coverage.
    StyleHarness odd(15, 5, 5);
    odd.p.connect = 1.0f;
    odd.p.connectThresh = 0.5f;
    odd.p.connectWidth = 1.0f;
    odd.p.levelMin = 2.0f;  // hide the shapes
    odd.setCell(1, 0, 1.0f);
    odd.setCell(0, 0, 1.0f);  // only the left neighbour links
    EXPECT_EQ(odd.pixel(7, 2).x, 0.0f);
    EXPECT_EQ(odd.pixel(6, 2).x, 1.0f);
    // Without this reset the left half would stay linked and pixel 6 would still be lit.
    odd.setCell(0, 0, 0.0f);
    odd.setCell(2, 0, 1.0f);  // only the right neighbour links
    EXPECT_EQ(odd.pixel(7, 2).x, 1.0f);
    EXPECT_EQ(odd.pixel(6, 2).x, 0.0f);
}

TEST_F(ClassicGrid, HighlightBoost) {
    h.p.pack = 0;
    h.p.levelMin = 2.0f;  // empty shapes: only the dither shows
    h.p.boostAmount = 1.0f;
    struct Case {
        float thresh, val, odd;
    };
    // With thresh 1 and value 1 both the excess and the room above the threshold are 0, and the
    // multiplier has to come out as 1 rather than as 0 / 0.
    const Case cases[] = {
        {0.8f, 0.9f, 1.5f},  // 1 + 1 * 0.1 / 0.2
        {1.0f, 1.0f, 1.0f},  // boosted, with the multiplier exactly 1
        {1.0f, 0.99f, 0.0f},
        {1.01f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        h.p.boostThresh = c.thresh;
        // Input mode 1 takes the edge strength, the fourth argument of setCell, so val arrives
        // without rounding from the luma weights.
        h.p.inputMode = 1;
        h.setCell(0, 0, 0.0f, c.val);
        EXPECT_FLOAT_EQ(red(3, 4), c.odd) << c.thresh << " " << c.val;
        EXPECT_EQ(red(3, 5), 0.0f);
    }
    h.p.boostAmount = 0.0001f;
    // The cell still holds 1.0 and passes a threshold of 0, so the dark pixel is due to the amount
    // alone: 0.0001 counts as off.
    h.p.boostThresh = 0.0f;
    EXPECT_EQ(red(3, 4), 0.0f);
}

TEST_F(ClassicGrid, ColourMixesForegroundOverBackgroundTimesBrightness) {
    h.p.pack = 2;
    h.p.nlevels = 2;
    h.setCell(0, 0, 1.0f);
    h.p.fgR = 0.5f;
    h.p.bgR = 0.25f;
    h.p.pulseRate = 6.0f;
    h.p.pulseAmount = 0.5f;       // factor 2 at frame 0
    EXPECT_EQ(red(8, 8), 1.0f);   // fg 0.5 times 2
    EXPECT_EQ(red(40, 8), 0.5f);  // an empty cell: bg 0.25 times 2
}

}  // namespace
