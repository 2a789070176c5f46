/*
 * Checks atlas sampling and the word block readers at and beyond the edges of their ranges. The
 * sampling tests use an atlas whose texels hold their own index, so the value that comes back
 * tells which texel was read. The word tests store counts, lengths and letters outside the valid
 * range and expect them to be clamped or, for negative letters, not drawn. The last test ties the
 * pack tables together.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "StyleHarness.h"

namespace {

struct Texel {
    int glyph, row, col;
};

Texel texelAt(const std::vector<float>& atlas, int atlasCell, int gidx, float uu, float vv) {
    // An id is glyph * 256 + row * 16 + column: 12919 splits into glyph 50, row 7, column 7.
    int id = int(atlasCov(atlas.data(), atlasCell, gidx, uu, vv));
    return {id / 256, id / 16 % 16, id % 16};
}

TEST(AtlasCov, NearestTexelForEachCellSize) {
    const std::vector<float> atlas = makeTexelIdAtlas();
    struct Case {
        int cell;
        int pixel;
        int texel;
    };
    const Case cases[] = {
        {16, 0, 0}, {16, 7, 7}, {16, 15, 15},                // one texel per pixel
        {8, 0, 1},  {8, 3, 7},  {8, 7, 15},                  // every second texel
        {32, 0, 0}, {32, 1, 0}, {32, 2, 1},   {32, 31, 15},  // 2 x 2 pixels per texel
        {1, 0, 8},                                           // only the middle texel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " pixel " << c.pixel);
        // Samples at the pixel's centre. For cell 8, pixel 3 this is 3.5 / 8 = 0.4375, and times
        // 16 texels it lands on texel 7.
        float pos = (float(c.pixel) + 0.5f) / float(c.cell);
        Texel t = texelAt(atlas, 16, 50, pos, pos);
        EXPECT_EQ(t.glyph, 50);
        EXPECT_EQ(t.row, c.texel);
        EXPECT_EQ(t.col, c.texel);
    }
}

TEST(AtlasCov, CoordinatesOutsideTheCellClampToItsBorderTexels) {
    const std::vector<float> atlas = makeTexelIdAtlas();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float uu, vv;
        int row, col;
    };
    // uu selects the column and vv the row, so the expected pair is in the opposite order to the
    // inputs. A coordinate of 1.0 would be texel 16 and clamps to 15; NaN must end at texel 0.
    const Case cases[] = {
        {1.0f, 0.5f, 8, 15},  {0.5f, 1.0f, 15, 8},    {7.0f, -0.01f, 0, 15},
        {-3.0f, 2.0f, 15, 0}, {-1e30f, 1e30f, 15, 0}, {kNaN, kNaN, 0, 0},
    };
    for (const Case& c : cases) {
        Texel t = texelAt(atlas, 16, 3, c.uu, c.vv);
        EXPECT_EQ(t.glyph, 3);
        EXPECT_EQ(t.row, c.row) << c.uu << ", " << c.vv;
        EXPECT_EQ(t.col, c.col) << c.uu << ", " << c.vv;
    }
}

TEST(AtlasCov, OutOfRangeAtlasFieldsStayInsideTheTable) {
    const std::vector<float> atlas = makeTexelIdAtlas();
    for (int cellArg : {INT_MIN, -1, 0, 1, 17, INT_MAX})
        for (int gidx : {INT_MIN, -1, 94, INT_MAX}) {
            // Which texel is read is left open here. The result only has to be an id the atlas can
            // contain, from 0 up to its size.
            float id = atlasCov(atlas.data(), cellArg, gidx, 0.99f, 0.99f);
            EXPECT_GE(id, 0.0f);
            EXPECT_LT(id, float(atlas.size()));
        }
}

TEST(WordBlock, ReadingRules) {
    MolvyParams p = makeTestRecord(1, 1);
    struct CountCase {
        int wordCount, inUse;
    };
    // The count is held between 1 and 8, so 0 gives one word and 12 gives eight.
    for (CountCase c : {CountCase{0, 1}, {-5, 1}, {INT_MIN, 1}, {3, 3}, {8, 8}, {12, 8}, {INT_MAX, 8}}) {
        p.wordCount = c.wordCount;
        EXPECT_EQ(wordsInUse(p), c.inUse) << c.wordCount;
    }

    // Eight words of 16 ints each: the length first, then up to 15 letters. Word 5 therefore keeps
    // its length at index 80.
    int block[128] = {};
    struct LengthCase {
        int stored, length;
    };
    const LengthCase lengths[] = {{0, 1}, {-4, 1}, {INT_MIN, 1}, {7, 7}, {15, 15}, {16, 15}, {INT_MAX, 15}};
    for (const LengthCase& c : lengths) {
        block[16 * 5] = c.stored;
        EXPECT_EQ(wordLength(block, 5), c.length) << c.stored;
    }
    // Index 127 is 16 * 7 + 1 + 14, the last letter of the last word, so this pins the far end of
    // the block.
    block[127] = 42;
    block[16 * 3 + 1] = 9;
    EXPECT_EQ(wordLetter(block, 7, 14), 42);
    EXPECT_EQ(wordLetter(block, 3, 0), 9);
    EXPECT_EQ(wordLength(kEmptyWords, 0), 1);
    EXPECT_EQ(wordLetter(kEmptyWords, 0, 0), 0);
}

TEST(WordBlock, LetterCoverageClampsIntoTheTextPack) {
    const std::vector<float> atlas = makeTexelIdAtlas();
    MolvyParams p = makeTestRecord(1, 1);
    struct Case {
        int letter;
        int glyph;
    };  // -1: nothing drawn
    // Letter 0 is glyph 48 and letter 45 is glyph 93. Larger letters stay at 93, while negative
    // ones give zero coverage.
    const Case cases[] = {{0, 48}, {25, 73}, {45, 93}, {46, 93}, {INT_MAX, 93}, {-1, -1}, {INT_MIN, -1}};
    for (const Case& c : cases) {
        float cov = letterCov(p, atlas.data(), c.letter, 0.5f, 0.5f);
        if (c.glyph < 0) {
            EXPECT_EQ(cov, 0.0f) << c.letter;
        } else {
            EXPECT_EQ(glyphOf(cov), c.glyph) << c.letter;
        }
    }
}

TEST(AtlasTables, PacksCoverTheAtlasOnce) {
    int next = 0;
    for (int k = 0; k < kAtlasPackCount; ++k) {
        // Each pack must start where the one before ended, which rules out gaps and overlaps; the
        // final sum must then equal the character count.
        EXPECT_EQ(kAtlasOffsets[k], next);
        next += kAtlasCounts[k];
    }
    EXPECT_EQ(next, kAtlasCharCount);
    // Matches the letter test above, where 45 is the highest letter before clamping.
    EXPECT_EQ(kAtlasCounts[3], 46);
    EXPECT_EQ(kEmptyWords[0], 1);
    for (int i = 1; i < kWordBlockInts; ++i) EXPECT_EQ(kEmptyWords[i], 0) << i;
}

}  // namespace
