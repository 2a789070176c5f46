/*
 * Checks the scan line style from the inside out: the coverage of one line, then whole rows of
 * pixels, then the digits stamped over the lines. Coverage depends on the distance to the nearest
 * line after brightness has shifted the column, and brightness also scales its strength. The pixel
 * tests use uniform pictures, where the smoothed luma equals the cell value, so expected results
 * can be written down. The digit tests replace the atlas, which makes the sampled character and
 * texel readable from the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "StyleScene.h"

namespace {

// The expected values fit a smoothstep of t = (width + 1 - distance) / 2, with the width held to
// at least 0.5. At width 0.5 on a line t is 0.75, which gives 0.84375; at width 1 and distance 1
// it is 0.5, which gives 0.5. The column is shifted first: gx 3 with lineAmp 3 and luma 1 counts
// as 6, which is on a line. Strength is 0.30 + 0.70 * luma.
TEST(ScanLinesCoverage, LineProfileSpacingAndBend) {
    struct Case {
        const char* name;
        int lineSpacing;
        float lineAmp, lineWidth;
        int gx;
        float lum, cov;
    } cases[] = {
        {"half-pixel line never full", 6, 0.0f, 0.5f, 0, 1.0f, 0.84375f},
        {"narrower acts as half a pixel", 6, 0.0f, 0.2f, 6, 1.0f, 0.84375f},
        {"one-pixel line full at centre", 6, 0.0f, 1.0f, 12, 1.0f, 1.0f},
        {"halfway down the edge", 6, 0.0f, 1.0f, 1, 1.0f, 0.5f},
        {"edge ends at width + 1", 6, 0.0f, 1.0f, 2, 1.0f, 0.0f},
        {"nearest line is the next one", 6, 0.0f, 1.0f, 5, 1.0f, 0.5f},
        {"black keeps 30 %", 6, 0.0f, 1.0f, 0, 0.0f, 0.30f},
        {"spacing 1 acts as 2", 1, 0.0f, 1.0f, 3, 1.0f, 0.5f},
        {"negative spacing acts as 2", -7, 0.0f, 1.0f, 4, 1.0f, 1.0f},
        {"bright moves the line to lower x", 6, 3.0f, 1.0f, 3, 1.0f, 1.0f},
        {"bent away from its column", 6, 3.0f, 1.0f, 6, 1.0f, 0.0f},
        {"negative s on a line", 6, -10.0f, 1.0f, 4, 1.0f, 1.0f},
        {"negative s one pixel off", 6, -10.0f, 1.0f, 3, 1.0f, 0.5f},
        {"negative s between lines", 6, -10.0f, 1.0f, 1, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MolvyParams p = makeTestRecord(1, 1);
        p.lineSpacing = c.lineSpacing;
        p.lineAmp = c.lineAmp;
        p.lineWidth = c.lineWidth;
        EXPECT_FLOAT_EQ(scanLineCoverage(p, c.gx, c.lum), c.cov) << c.name;
    }
}

// One row of a uniform picture, half-pixel white lines on black: 'L' a line centre at full
// strength, 'l' one at 30 %, '-' a soft edge, '.' nothing.
std::string lineRow(float grey, float lineAmp, int inputMode) {
    StyleScene s(16, 4, 4, kStyleScanLines);
    s.fill(grey, grey, grey);
    s.buildGrid();
    s.p.lineSpacing = 8;
    s.p.lineAmp = lineAmp;
    s.p.lineWidth = 0.5f;
    s.p.inputMode = inputMode;
    s.p.bgR = s.p.bgG = s.p.bgB = 0.0f;
    std::string row;
    for (int x = 0; x < 16; ++x) {
        float g = s.style(x, 1).y;
        // One pixel off a line t is 0.25 and the coverage 0.15625, or 0.3 times that on black, so
        // a soft edge cannot be taken for a centre.
        if (fabsf(g - 0.84375f) < 1e-5f)
            row += 'L';
        else if (fabsf(g - 0.84375f * 0.3f) < 1e-5f)
            row += 'l';
        else
            row += g > 0.0f ? '-' : '.';
    }
    return row;
}

TEST(ScanLinesStyle, UniformPicturesGiveStraightLines) {
    EXPECT_EQ(lineRow(0.0f, 4.0f, kInputLuma), "l-.....-l-.....-");  // black: 30 %, not bent
    EXPECT_EQ(lineRow(1.0f, 4.0f, kInputLuma), "...-L-.....-L-..");  // white: full, lineAmp to lower x
    // A flat picture has no edges, so lines that followed them would look like the black row
    // above.
    EXPECT_EQ(lineRow(1.0f, 4.0f, kInputEdge), "...-L-.....-L-..");  // lines follow luma, not edges
}

TEST(ScanLinesDigits, StrengthFollowsBoostAndValue) {
    struct Case {
        const char* name;
        float boostAmount;
        float threshAboveVal;  // boostThresh = val + this
        int x;                 // 0 sits on a line, 3 between lines
        float atlasCov;
        float expected;  // in units of (0.5 + 0.5 val); -1: the line alone
    } cases[] = {
        {"boost off", 0.0001f, 0.0f, 3, 1.0f, 0.0f},
        {"value equal to threshold stamps", 0.5f, 0.0f, 3, 1.0f, 0.5f},
        {"full boost", 1.0f, 0.0f, 3, 1.0f, 1.0f},
        {"boost above 1 acts as 1", 4.0f, 0.0f, 3, 1.0f, 1.0f},
        {"value below threshold", 1.0f, 0.01f, 3, 1.0f, 0.0f},
        {"empty digit keeps the line", 1.0f, 0.0f, 0, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        StyleScene s(12, 12, 12, kStyleScanLines);
        s.fill(0.6f, 0.6f, 0.6f);
        s.buildGrid();
        s.setAllGlyphs(c.atlasCov);
        s.p.lineSpacing = 6;
        s.p.lineWidth = 1.0f;
        s.p.lineAmp = 0.0f;
        s.p.bgR = s.p.bgG = s.p.bgB = 0.0f;
        s.p.boostAmount = c.boostAmount;
        // The threshold is built from the cell value the front reports, so the equality case is
        // exact whatever rounding the grid adds.
        float val = s.front(c.x, 5).val;
        s.p.boostThresh = val + c.threshAboveVal;
        // A uniform picture: the smoothed luma of the lines equals the cell value.
        float want = c.expected < 0.0f ? 0.30f + 0.70f * val : c.expected * (0.5f + 0.5f * val);
        EXPECT_NEAR(s.style(c.x, 5).x, want, 1e-6f) << c.name;
    }
}

// rnd(1, 2, 3) is 11722904 / 2^24, so with seed 0 cell (1, 2) carries int(0.6987 * 99) = 69.
TEST(ScanLinesDigits, TensLeftUnitsRightEachHalfWide) {
    StyleScene s(1, 1, 1, kStyleScanLines);
    for (int d = 0; d < 10; ++d) {
        for (int col = 0; col < 16; ++col) {
            for (int row = 0; row < 16; ++row) {
                // Each texel holds its digit in the whole part and its column in the hundredths,
                // so 6.08 reads as digit 6, column 8. Digits start at character 74.
                s.atlas[((74 + d) * 16 + row) * 16 + col] = float(d) + float(col) / 100.0f;
            }
        }
    }
    s.p.seed = 0;
    // The left half is stretched over a whole character: 0.25 becomes 0.5 of the tens digit,
    // column 8. The outer samples check that 0.01 and 0.99 stay in columns 0 and 15.
    EXPECT_FLOAT_EQ(scanLineDigitCoverage(s.p, s.atlas.data(), 1, 2, 0.25f, 0.5f), 6.08f);
    EXPECT_FLOAT_EQ(scanLineDigitCoverage(s.p, s.atlas.data(), 1, 2, 0.75f, 0.5f), 9.08f);
    EXPECT_FLOAT_EQ(scanLineDigitCoverage(s.p, s.atlas.data(), 1, 2, 0.01f, 0.5f), 6.00f);
    EXPECT_FLOAT_EQ(scanLineDigitCoverage(s.p, s.atlas.data(), 1, 2, 0.99f, 0.5f), 9.15f);
    s.p.textCount = 1;  // the digits do not depend on the pack's length
    EXPECT_FLOAT_EQ(scanLineDigitCoverage(s.p, s.atlas.data(), 1, 2, 0.75f, 0.5f), 9.08f);
}

}  // namespace
