/*
 * Checks which letter the word style draws in each grid cell, from the index arithmetic up to
 * rendered columns. Two tests call wordLetterIndex and wordScroll directly with extreme inputs.
 * The fixture tests put letter codes in a word block, render the centre pixel of a cell and turn
 * its texel id back into a code, so they compare letters rather than colours. The harness keeps a
 * pointer to the fixture's block, so a word set later shows in the next pixel read. The last test
 * runs the whole frame renderer instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <set>

#include "Renderer.h"
#include "StyleHarness.h"

namespace {

TEST(WordLetterIndex, IsTheResidueOfTheExactSumForEverySign) {
    struct Case {
        int cy, phase, scroll, wlen;
    };
    const Case cases[] = {
        {0, 0, 0, 5},           {3, 96, 1, 5},
        {0, 0, -1, 5},          {2, 0, -9, 4},
        {7, 13, 0, 1},          {INT_MAX, 96, INT_MAX, 15},
        {5, 96, 2147483520, 7}, {0, 0, INT_MIN, 7},
        {0, 96, INT_MIN, 15},   {INT_MAX, 0, INT_MIN, 11},
    };
    for (const Case& c : cases) {
        // Widening the first term makes the whole sum 64-bit; INT_MAX + 96 + INT_MAX would
        // overflow an int.
        int64_t sum = int64_t(c.cy) + c.phase + c.scroll;
        // % keeps the sign of the sum, hence the added wlen: row 2 with scroll -9 sums to -7, -7 %
        // 4 is -3, and the index is 1.
        int64_t expect = ((sum % c.wlen) + c.wlen) % c.wlen;
        EXPECT_EQ(wordLetterIndex(c.cy, c.phase, c.scroll, c.wlen), expect)
            << c.cy << " + " << c.phase << " + " << c.scroll << " mod " << c.wlen;
    }
}

TEST(WordScroll, WholeCellsMovedByFrame) {
    MolvyParams p = makeTestRecord(1, 1);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        int frame;
        float speed;
        int scroll;
    };
    // The scroll rounds down: 9 x 0.12 = 1.08 gives 1, and -1 x 0.12 = -0.12 gives -1. Products
    // too large for an int stop at 2147483520, the largest float below 2^31. NaN gives 0,
    // including the NaN from 0 times infinity.
    const Case cases[] = {
        {100, 0.0f, 0},
        {8, 0.12f, 0},
        {9, 0.12f, 1},
        {16, 0.12f, 1},
        {17, 0.12f, 2},
        {-1, 0.12f, -1},
        {INT_MAX, 2.0f, 2147483520},
        {INT_MIN, 2.0f, INT_MIN},
        {5, kNaN, 0},
        {5, kInf, 2147483520},
        {0, kInf, 0},
    };
    for (const Case& c : cases) {
        p.frame = c.frame;
        p.scrollSpeed = c.speed;
        EXPECT_EQ(wordScroll(p), c.scroll) << c.frame << " x " << c.speed;
    }
}

// Eight columns of twelve 16-pixel cells, texel-id atlas: each cell's letter can be read back.
struct WordStream : testing::Test {
    StyleHarness h{128, 192, 16};
    // Eight slots of 16 ints: the word's length, then up to 15 letter codes. Zeroed, so a slot
    // never set has length 0.
    int block[128] = {};

    WordStream() {
        h.p.styleMode = 1;
        h.p.seed = 5;
        h.fillCells(0.6f);
        h.words = block;
    }
    // Needs slot 0 to 7 and at most 15 letters, or the write runs into the next slot. The record's
    // wordCount is left to the test.
    void setWord(int slot, std::initializer_list<int> letters) {
        block[16 * slot] = int(letters.size());
        int i = 1;
        for (int code : letters) block[16 * slot + i++] = code;
    }
    // Text code drawn in cell (cx, cy), or -1 for an empty cell.
    int codeAt(int cx, int cy) const {
        // Glyph 48 is text code 0, so its texel ids start at 48 * 256 = 12288 and cannot be
        // mistaken for the 0 of an empty cell.
        float id = h.pixel(cx * 16 + 8, cy * 16 + 8).x;
        return id == 0.0f ? -1 : glyphOf(id) - 48;
    }
    std::vector<int> column(int cx) const {
        std::vector<int> c;
        for (int cy = 0; cy < h.gridH(); ++cy) c.push_back(codeAt(cx, cy));
        return c;
    }
};

// Whether the column spells `word` over and over, starting anywhere in it.
bool spells(const std::vector<int>& col, const std::vector<int>& word) {
    for (size_t start = 0; start < word.size(); ++start) {
        bool all = true;
        // With a five-letter word and start 3, rows 0, 1, 2 must hold letters 3, 4, 0.
        for (size_t cy = 0; cy < col.size(); ++cy) all = all && col[cy] == word[(start + cy) % word.size()];
        if (all) return true;
    }
    return false;
}

TEST_F(WordStream, OneWordRepeatsDownEveryColumnAtItsOwnPhase) {
    const std::vector<int> word = {22, 14, 17, 3, 28};  // W O R D 2
    setWord(0, {22, 14, 17, 3, 28});
    std::set<int> firstLetters;
    for (int cx = 0; cx < h.gridW(); ++cx) {
        EXPECT_TRUE(spells(column(cx), word)) << "column " << cx;
        firstLetters.insert(codeAt(cx, 0));
    }
    EXPECT_GT(firstLetters.size(), 1u);
}

TEST_F(WordStream, TextScrollsTowardsSmallerRowsByWholeCells) {
    setWord(0, {0, 1, 2, 3, 4, 5, 6});
    h.p.scrollSpeed = 0.12f;
    // Taken at the record's own frame, which must itself scroll by nothing for the shifts below to
    // hold.
    const std::vector<int> still = column(3);
    struct Case {
        int frame, shift;
    };
    for (Case c : {Case{8, 0}, {9, 1}, {17, 2}, {-1, -1}}) {
        h.p.frame = c.frame;
        std::vector<int> moved = column(3);
        for (int cy = 0; cy < h.gridH(); ++cy) {
            int from = cy + c.shift;
            // Rows that scrolled in from outside the grid have no counterpart in the still column.
            if (from >= 0 && from < h.gridH()) {
                EXPECT_EQ(moved[cy], still[from]) << c.frame << " row " << cy;
            }
        }
    }
}

TEST_F(WordStream, EachColumnKeepsItsWordOverTime) {
    // No letter occurs in two words, so a column can match only one of them.
    const std::vector<std::vector<int>> words = {{0, 1, 2}, {10, 11, 12, 13}, {20, 21, 22, 23, 24}};
    setWord(0, {0, 1, 2});
    setWord(1, {10, 11, 12, 13});
    setWord(2, {20, 21, 22, 23, 24});
    h.p.wordCount = 3;
    h.p.scrollSpeed = 1.0f;
    std::set<size_t> used;
    for (int cx = 0; cx < h.gridW(); ++cx) {
        h.p.frame = 0;
        size_t w = 0;
        while (w < words.size() && !spells(column(cx), words[w])) ++w;
        // Stops the test before words[w] is read past the end.
        ASSERT_LT(w, words.size()) << "column " << cx;
        used.insert(w);
        for (int frame : {1, 2, 50, -7}) {
            h.p.frame = frame;
            EXPECT_TRUE(spells(column(cx), words[w])) << "column " << cx << " frame " << frame;
        }
    }
    EXPECT_GT(used.size(), 1u);
}

TEST_F(WordStream, EmptySlotsAndTheEmptyBlockReadAsTheLetterA) {
    setWord(0, {7, 8});
    h.p.wordCount = 8;  // seven slots without a word
    int columnsOfA = 0;
    for (int cx = 0; cx < h.gridW(); ++cx) {
        std::vector<int> col = column(cx);
        bool allA = std::all_of(col.begin(), col.end(), [](int c) { return c == 0; });
        EXPECT_TRUE(allA || spells(col, {7, 8})) << "column " << cx;
        columnsOfA += allA;
    }
    EXPECT_GT(columnsOfA, 0);

    h.words = kEmptyWords;
    h.p.wordCount = 3;
    for (int cx = 0; cx < h.gridW(); ++cx) EXPECT_EQ(column(cx), std::vector<int>(h.gridH(), 0));
}

TEST_F(WordStream, LettersOutsideTheTextPack) {
    setWord(0, {-1, 46, INT_MIN, INT_MAX, 45});
    // A letter that draws nothing still takes up its cell, so the period stays five.
    const std::vector<int> drawn = {-1, 45, -1, 45, 45};  // negative: nothing; above 45: the colon
    for (int cx = 0; cx < h.gridW(); ++cx) EXPECT_TRUE(spells(column(cx), drawn)) << cx;
}

TEST_F(WordStream, ExtremeFramesStillDrawLettersOfTheWord) {
    setWord(0, {0, 1, 2, 3, 4, 5, 6});
    for (int frame : {INT_MAX, INT_MIN, INT_MAX - 1}) {
        for (float speed : {2.0f, -2.0f, 1e30f}) {
            h.p.frame = frame;
            h.p.scrollSpeed = speed;
            for (int cx = 0; cx < h.gridW(); ++cx)
                for (int code : column(cx)) {
                    // A blank cell would read as -1 and fail here.
                    EXPECT_GE(code, 0);
                    EXPECT_LE(code, 6);
                }
        }
    }
}

TEST(WordStreamRender, NullWordsReadTheEmptyBlock) {
    MolvyParams p = makeTestRecord(32, 24);
    p.styleMode = 1;
    p.cell = 8;
    std::vector<float> src = makeFrame(32, 24, 0.7f, 0.5f, 0.2f);
    // Different fill values, so a pixel left unwritten by both renders would still compare
    // unequal.
    std::vector<float> fromNull(src.size(), -1.0f), fromEmpty(src.size(), -2.0f);
    OrvaneMolvy_RenderCPU(p, src.data(), nullptr, fromNull.data());
    OrvaneMolvy_RenderCPU(p, src.data(), kEmptyWords, fromEmpty.data());
    EXPECT_EQ(fromNull, fromEmpty);
}

}  // namespace
