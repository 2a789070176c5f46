// Invariants of the generated character atlas and of the pack and word tables beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Atlas.h"

namespace {

constexpr int N = kAtlasCharSize;

// Characters lie one after another, each stored row by row, so character 1, row 2, column 3 is
// value (1 * 16 + 2) * 16 + 3 = 291.
float at(int g, int r, int c) { return kAtlasData[(g * N + r) * N + c]; }

// Inclusive texel extents of a character's ink (every texel above zero).
struct InkBox {
    // The extents start inside out, so the first inked texel sets all four through min and max. A
    // blank character leaves bottom at -1, which is what empty() tests; rows() means nothing for
    // such a box.
    int top = N, bottom = -1, left = N, right = -1;
    bool empty() const { return bottom < 0; }
    int rows() const { return bottom - top + 1; }
};

InkBox inkBox(int g) {
    InkBox b;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            if (at(g, r, c) > 0.0f) {
                b.top = std::min(b.top, r);
                b.bottom = std::max(b.bottom, r);
                b.left = std::min(b.left, c);
                b.right = std::max(b.right, c);
            }
    return b;
}

bool sameBitmap(int a, int b) {
    // The comparison is exact, value by value: a single texel that differs by one coverage step
    // makes two characters different.
    return std::equal(&kAtlasData[a * N * N], &kAtlasData[(a + 1) * N * N], &kAtlasData[b * N * N]);
}

float maxIn(int g, int top, int left, int rows, int cols) {
    float m = 0.0f;
    for (int r = top; r < top + rows; ++r)
        for (int c = left; c < left + cols; ++c) m = std::max(m, at(g, r, c));
    return m;
}

bool isBraille(int g) { return g >= 32 && g < 48; }

// Atlas index of a text character by its code: A-Z, 0-9, then the signs.
int textChar(char ch) {
    // The order of this string is the order of the signs in the atlas. The # is at position 7, so
    // it becomes 48 + 36 + 7 = 91, the entry that kSharedPairs matches with 14.
    const std::string signs = "+-<>=*/#.:";
    if (ch >= 'A' && ch <= 'Z') return 48 + (ch - 'A');
    if (ch >= '0' && ch <= '9') return 48 + 26 + (ch - '0');
    // Pass only characters from the three sets. For any other, find returns npos, which turns into
    // -1 as an int and gives 83, the entry of the digit 9.
    return 48 + 36 + int(signs.find(ch));
}

// Entries that show the same character, and the two all-empty entries.
const std::vector<std::pair<int, int>> kSharedPairs = {
    {1, 92},  {3, 93},  {5, 85},  {6, 84},  {7, 88},  {12, 71}, {13, 55}, {14, 91},  // . : - + = X H #
    {33, 34}, {35, 36}, {37, 38}, {39, 40}, {41, 42}, {43, 44}, {45, 46},            // braille pairs
    {0, 32},                                                                         // space, no dots
};

}  // namespace

TEST(AtlasTable, HoldsNinetyFourSquaresOfSixteen) {
    // Checked at compile time: 94 * 16 * 16 values of 4 bytes are 96256 bytes. The expectation
    // below then ties the two size constants, which the other tests use for indexing, to the same
    // 24064 values.
    static_assert(sizeof(kAtlasData) == 96256, "94 characters of 16 x 16 floats");
    EXPECT_EQ(kAtlasCharCount * N * N, 24064);
}

TEST(AtlasTable, ValuesAreEightBitStepsRoundedToFourDecimals) {
    for (int i = 0; i < kAtlasCharCount * N * N; ++i) {
        const float v = kAtlasData[i];
        ASSERT_GE(v, 0.0f) << "value " << i;
        ASSERT_LE(v, 1.0f) << "value " << i;
        // Four-decimal rounding moves a value by at most 0.00005, or about 0.013 after multiplying
        // by 255, so rounding finds the original step k. For example, 0.5020 * 255 = 128.01 gives
        // k = 128.
        const double k = std::round(double(v) * 255.0);
        // The arithmetic stays in double and narrows to float once at the end, which lets the
        // check below demand equality instead of a tolerance.
        const float expected = float(std::round(k / 255.0 * 10000.0) / 10000.0);
        ASSERT_EQ(v, expected) << "value " << i << " is not k/255 to four decimals";
    }
}

TEST(AtlasTable, SharedCharactersHaveIdenticalBitmaps) {
    for (auto [a, b] : kSharedPairs) EXPECT_TRUE(sameBitmap(a, b)) << a << " and " << b;
}

TEST(AtlasTable, EveryOtherPairOfEntriesDiffers) {
    // Lookups use pairs with the smaller index first, as the loops below form them, so
    // kSharedPairs must list its pairs that way round. Three entries sharing one bitmap would need
    // all three of their pairs listed.
    std::set<std::pair<int, int>> shared(kSharedPairs.begin(), kSharedPairs.end());
    for (int a = 0; a < kAtlasCharCount; ++a)
        for (int b = a + 1; b < kAtlasCharCount; ++b)
            if (!shared.count({a, b})) {
                EXPECT_FALSE(sameBitmap(a, b)) << a << " and " << b << " show different characters";
            }
}

TEST(AtlasTable, BlankEntriesAreEmptyAndEveryOtherReachesFullCoverage) {
    for (int g = 0; g < kAtlasCharCount; ++g) {
        const float top = maxIn(g, 0, 0, N, N);
        // Entries 0 and 32 are the two blanks. Every other character must have at least one texel
        // at exactly 1, so none is faint throughout.
        const float expected = (g == 0 || g == 32) ? 0.0f : 1.0f;
        EXPECT_EQ(top, expected) << "entry " << g;
    }
}

TEST(AtlasTable, CharactersAreCentredOnTheirInk) {
    for (int g = 0; g < kAtlasCharCount; ++g) {
        const InkBox b = inkBox(g);
        // Braille dots keep fixed places in the square, so a cell with few dots raised is rightly
        // off centre. A blank has no box to measure.
        if (isBraille(g) || b.empty()) continue;
        // Centre of the ink box in texel units, against the square's centre at 8.
        EXPECT_LE(std::fabs((b.left + b.right + 1) / 2.0 - N / 2.0), 0.5) << "entry " << g << " across";
        // The + 1 is there because the extents are inclusive. Ink in rows 3 to 11 has its centre
        // at 7.5, which just passes: an odd number of rows cannot be centred on 8, so half a texel
        // is allowed.
        EXPECT_LE(std::fabs((b.top + b.bottom + 1) / 2.0 - N / 2.0), 0.5) << "entry " << g << " down";
    }
}

TEST(AtlasTable, CharacterGroupsKeepTheirSizes) {
    struct Group {
        const char* name;
        std::vector<int> entries;
        int top, bottom, left, right;  // the texel box the ink must stay inside
    };
    std::vector<int> capsAndDigits, kana;
    // Q is left out on purpose, since its tail may leave the box shared by the capitals; the last
    // check of this test compares it with O instead.
    for (char ch : std::string("ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789")) capsAndDigits.push_back(textChar(ch));
    for (int g = 16; g < 32; ++g) kana.push_back(g);
    const Group groups[] = {
        {"capitals and digits", capsAndDigits, 3, 13, 3, 12},
        {"lower case", {8, 9, 10, 11}, 4, 12, 3, 12},
        {"katakana", kana, 2, 14, 2, 13},
        {"full stop", {1}, 6, 9, 6, 9},
    };
    for (const Group& grp : groups)
        for (int g : grp.entries) {
            // An empty box would meet all four limits, with top and left at 16 and bottom and
            // right at -1. Missing ink is caught by the full coverage test, not here.
            const InkBox b = inkBox(g);
            EXPECT_GE(b.top, grp.top) << grp.name << ", entry " << g;
            EXPECT_LE(b.bottom, grp.bottom) << grp.name << ", entry " << g;
            EXPECT_GE(b.left, grp.left) << grp.name << ", entry " << g;
            EXPECT_LE(b.right, grp.right) << grp.name << ", entry " << g;
        }
    // One scale for all Latin characters: capitals span at least 10 rows, lower case is shorter
    // and the tail of Q reaches below the other capitals.
    for (int g : capsAndDigits) EXPECT_GE(inkBox(g).rows(), 10) << "entry " << g;
    for (int g : {8, 9, 10, 11}) EXPECT_LT(inkBox(g).rows(), inkBox(textChar('X')).rows()) << "entry " << g;
    EXPECT_GT(inkBox(textChar('Q')).rows(), inkBox(textChar('O')).rows());
}

TEST(AtlasTable, MonospacedShapesTellIFromOneAndZeroFromO) {
    // I: bars across its top and bottom, wider than its stem.
    const int I = textChar('I');
    const InkBox b = inkBox(I);
    // Counts the texels of a row with at least half coverage, so faint edge texels do not widen
    // the stem or the bars.
    auto rowWidth = [I](int r) {
        int w = 0;
        for (int c = 0; c < N; ++c) w += at(I, r, c) >= 0.5f;
        return w;
    };
    EXPECT_GE(rowWidth(b.top), 2 * rowWidth((b.top + b.bottom) / 2));
    // The two lowest ink rows are added together, so the bottom bar can still pass when its last
    // row alone has too few texels of half coverage.
    EXPECT_GE(rowWidth(b.bottom - 1) + rowWidth(b.bottom), 2 * rowWidth((b.top + b.bottom) / 2));
    // Zero: ink at its centre, where the O is hollow.
    EXPECT_GE(maxIn(textChar('0'), 7, 7, 2, 2), 0.5f);
    // Rows and columns 7 and 8 are the four texels around the square's centre. The O must have no
    // ink at all there, not even a faint edge.
    EXPECT_EQ(maxIn(textChar('O'), 7, 7, 2, 2), 0.0f);
}

TEST(AtlasTable, BrailleCellsRaiseTheirDotsOnTheFixedGrid) {
    // Top-left texel of dot n's 4 x 4 box, dots 1-3 down the left, 4-6 down the right, 7 and 8 below.
    const int dotRow[8] = {0, 4, 8, 0, 4, 8, 12, 12};
    const int dotCol[8] = {3, 3, 3, 9, 9, 9, 3, 9};
    for (int k = 0; k < 16; ++k) {
        const int g = 32 + k;
        // Dots are raised in number order, one more at every second entry: k = 0 raises none, k =
        // 1 and 2 raise one, k = 15 raises all eight. This is why 33 and 34 share a bitmap while
        // 47 has no twin.
        const int raised = (k + 1) / 2;
        std::vector<bool> inDot(N * N, false);
        for (int d = 0; d < 8; ++d) {
            const int r0 = dotRow[d], c0 = dotCol[d];
            // Boxes of dots that are not raised are marked too. They are checked for emptiness
            // below, which leaves the final loop only the gaps between the boxes.
            for (int r = r0; r < r0 + 4; ++r)
                for (int c = c0; c < c0 + 4; ++c) inDot[r * N + c] = true;
            if (d < raised) {
                // A round blob: a solid middle, lighter corners.
                EXPECT_EQ(maxIn(g, r0 + 1, c0 + 1, 2, 2), 1.0f) << "entry " << g << ", dot " << d + 1;
                EXPECT_EQ(std::min({at(g, r0 + 1, c0 + 1), at(g, r0 + 1, c0 + 2), at(g, r0 + 2, c0 + 1),
                                    at(g, r0 + 2, c0 + 2)}),
                          1.0f)
                    << "entry " << g << ", dot " << d + 1;
                EXPECT_LT(std::max({at(g, r0, c0), at(g, r0, c0 + 3), at(g, r0 + 3, c0), at(g, r0 + 3, c0 + 3)}), 1.0f)
                    << "entry " << g << ", dot " << d + 1;
            } else {
                EXPECT_EQ(maxIn(g, r0, c0, 4, 4), 0.0f) << "entry " << g << ", dot " << d + 1 << " is not raised";
            }
        }
        for (int i = 0; i < N * N; ++i) {
            if (!inDot[i]) {
                EXPECT_EQ(kAtlasData[g * N * N + i], 0.0f) << "entry " << g << ", texel " << i << " off the grid";
            }
        }
    }
}

TEST(AtlasPacks, CoverTheAtlasOnceInPackOrder) {
    const int32_t offsets[kAtlasPackCount] = {0, 16, 32, 48};
    const int32_t counts[kAtlasPackCount] = {16, 16, 16, 46};
    for (int i = 0; i < kAtlasPackCount; ++i) {
        EXPECT_EQ(kAtlasOffsets[i], offsets[i]) << "pack " << i;
        EXPECT_EQ(kAtlasCounts[i], counts[i]) << "pack " << i;
    }
    // The last pack ends at 48 + 46 = 94. With the offsets and counts above, where each pack
    // starts at the end of the one before, this leaves no gap or overlap.
    EXPECT_EQ(kAtlasOffsets[kAtlasPackCount - 1] + kAtlasCounts[kAtlasPackCount - 1], kAtlasCharCount);
}

TEST(AtlasPacks, EmptyWordsHoldOneWordOfTheLetterA) {
    EXPECT_EQ(kEmptyWords[0], 1);
    for (int i = 1; i < kWordBlockInts; ++i) EXPECT_EQ(kEmptyWords[i], 0) << "integer " << i;
}
