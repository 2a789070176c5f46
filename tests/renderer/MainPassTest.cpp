/*
 * Follows one pixel through the main pass. mainPassFront limits the record values, displaces the
 * position, finds the cell and rounds its value to a level; a style makes a colour from that;
 * mainPassBack darkens rows and mixes the colour with the source pixel. The tests take the front,
 * frameBrightness and the back one by one, then the whole chain through the harness.
 * frameBrightness needs nothing but the record, so its tests build no harness.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "StyleHarness.h"

namespace {

TEST(MainPassFront, RecordBoundsOnCellAndLevels) {
    struct Case {
        int cell, nlevels, expCell, expNlev;
    };
    const Case cases[] = {{0, 1, 1, 2}, {-5, 100, 1, 64}, {8, 8, 8, 8}, {INT_MIN, INT_MIN, 1, 2}};
    for (const Case& c : cases) {
        StyleHarness h(13, 7, c.cell);
        h.p.nlevels = c.nlevels;
        // Pixel (12, 6) is the last of the 13 x 7 frame, so with cell size 1 it reaches the last
        // cell. Levels are held to 2 to 64, which keeps the divisor nlev - 1 at 1 or more.
        FrontValues f = mainPassFront(h.p, h.src.data(), h.grid.data(), 12, 6);
        EXPECT_EQ(f.cell, c.expCell) << c.cell;
        EXPECT_EQ(f.nlev, c.expNlev) << c.nlevels;
    }
}

TEST(MainPassFront, PosterizedLevel) {
    struct Case {
        float val;
        int nlevels;
        float bq;
    };
    // The level is floor(val * n), capped at n - 1 and divided by n - 1. 0.5 * 8 = 4 gives 4/7,
    // while 1.0 * 8 = 8 is capped to 7 and gives 1.
    const Case cases[] = {{1.0f, 8, 1.0f}, {0.99f, 8, 1.0f}, {0.5f, 8, 4.0f / 7.0f},
                          {0.0f, 8, 0.0f}, {0.49f, 2, 0.0f}, {0.5f, 2, 1.0f}};
    for (const Case& c : cases) {
        StyleHarness h(8, 8, 8);
        h.p.inputMode = 1;  // val is the edge strength, exactly as set
        h.p.nlevels = c.nlevels;
        h.setCell(0, 0, 0.0f, c.val);
        EXPECT_EQ(h.front(3, 3).bq, c.bq) << c.val << " at " << c.nlevels;
    }
}

TEST(MainPassFront, ValueByInputModeAndInvert) {
    StyleHarness h(8, 8, 8);
    h.setCell(0, 0, 0.25f, 0.875f);
    struct Case {
        int inputMode, invert;
        float val;
    };
    // Mode 7 falls back to the luma. A negative invert flips just as 1 does, so -3 turns 0.25 into
    // 0.75.
    const Case cases[] = {{0, 0, 0.25f}, {1, 0, 0.875f}, {1, 1, 0.125f}, {7, 0, 0.25f}, {0, -3, 0.75f}};
    for (const Case& c : cases) {
        h.p.inputMode = c.inputMode;
        h.p.invert = c.invert;
        EXPECT_FLOAT_EQ(h.front(0, 0).val, c.val) << c.inputMode << "/" << c.invert;
    }
}

TEST(MainPassFront, PositionInsideTheCell) {
    StyleHarness h(16, 16, 8);
    // Pixel 11 is the fourth of cell 1, so its centre is 3.5 pixels in. Dividing by 8 is exact in
    // binary, which allows EXPECT_EQ.
    FrontValues f = h.front(11, 2);
    EXPECT_EQ(f.cx, 1);
    EXPECT_EQ(f.cy, 0);
    EXPECT_EQ(f.u, 3.5f / 8.0f);
    EXPECT_EQ(f.v, 2.5f / 8.0f);
    EXPECT_EQ(f.aa, 1.5f / 8.0f);
}

TEST(MainPassFront, DisplacementClampsIntoTheFrame) {
    StyleHarness h(300, 4, 8);
    h.p.offsetX = 400.0f;
    for (int x : {0, 150, 299}) {
        FrontValues f = h.front(x, 1);
        EXPECT_EQ(f.gx, 299);
        EXPECT_EQ(f.cx, 299 / 8);
        // cxOut stays the cell of the output pixel whatever the displacement: x 150 keeps cell 18
        // while it reads from cell 37.
        EXPECT_EQ(f.cxOut, x / 8);
    }
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (float off : {-1e30f, std::numeric_limits<float>::infinity(), kNaN}) {
        h.p.offsetX = off;
        // The negated offset sends y to the opposite extreme from x. Only the range is checked
        // here, because what counts is that the position can be read.
        h.p.offsetY = -off;
        FrontValues f = h.front(10, 1);
        EXPECT_GE(f.gx, 0);
        EXPECT_LT(f.gx, 300);
        EXPECT_GE(f.gy, 0);
        EXPECT_LT(f.gy, 4);
    }
}

TEST(MainPassFront, LineSwitchShiftsWholeCellRowsAndJitterWholeCells) {
    StyleHarness h(64, 64, 8);
    h.p.lineSwitch = 0.5f;
    h.p.frame = 3;
    for (int cyOut = 0; cyOut < 8; ++cyOut) {
        float dx = h.front(0, cyOut * 8).dx;
        // The far end of the cell row, on its last pixel row, gets the same shift as its first
        // pixel; otherwise cells would tear apart.
        EXPECT_EQ(h.front(63, cyOut * 8 + 7).dx, dx);
        EXPECT_LE(std::fabs(dx), 0.5f * 8 * 3);
        EXPECT_EQ(h.front(5, cyOut * 8).dy, 0.0f);
    }
    h.p.lineSwitch = 0.0f;
    h.p.jitter = 1.0f;
    // (8, 8) and (15, 15) are opposite corners of one cell, and (16, 8) is in the next. lineSwitch
    // is 0 again, so dx is the jitter alone, at most 0.7 of a cell or 5.6 pixels.
    FrontValues a = h.front(8, 8), b = h.front(15, 15);
    EXPECT_EQ(a.dx, b.dx);
    EXPECT_EQ(a.dy, b.dy);
    EXPECT_LE(std::fabs(a.dx), 8 * 0.7f);
    EXPECT_NE(a.dx, h.front(16, 8).dx);
}

TEST(FrameBrightness, PulseFactorsByFrame) {
    MolvyParams p = makeTestRecord(4, 4);
    p.pulseRate = 6.0f;
    p.pulseAmount = 0.5f;
    // These are 1 + (1 - phase)^3 with a quarter phase per frame: frame 1 gives 1 + 0.75^3 =
    // 1.421875.
    const float factors[4] = {2.0f, 1.421875f, 1.125f, 1.015625f};
    for (int frame : {0, 1, 2, 3, 4, 5, 6, 7, -1, -4, -7}) {
        p.frame = frame;
        // % keeps the sign of a negative frame, hence the added 4: frame -7 gives -3, then 1.
        EXPECT_EQ(frameBrightness(p), factors[((frame % 4) + 4) % 4]) << frame;
    }
    // At rate 0 the phase stands still at its start, so these frames all get the peak factor.
    p.pulseRate = 0.0f;
    for (int frame : {0, 5, -9}) {
        p.frame = frame;
        EXPECT_EQ(frameBrightness(p), 2.0f);
    }
    p.pulseAmount = 0.0001f;  // not above the switch
    EXPECT_EQ(frameBrightness(p), 1.0f);
}

TEST(FrameBrightness, FlickerRange) {
    MolvyParams p = makeTestRecord(4, 4);
    int dark = 0;
    const int frames = 3000;
    for (int frame = 0; frame < frames; ++frame) {
        p.frame = frame;
        p.flicker = 1.0f;
        float fl = frameBrightness(p);
        EXPECT_GE(fl, 0.0f);
        EXPECT_LT(fl, 2.0f);
        // The expected third fits 1 + 3 * (2r - 1) held at 0, which is dark for r up to 1/3. The
        // factor depends on the record alone, so the count is the same on each run.
        p.flicker = 3.0f;
        dark += frameBrightness(p) == 0.0f;
    }
    EXPECT_NEAR(double(dark) / frames, 1.0 / 3.0, 0.03);
}

// A 4 x 8 frame of orig (0.2, 0.4, 0.6, 0.3) rendered with full Dots cells, so g is white
// wherever the disc covers the pixel and the mix decides the rest.
struct BackCase {
    const char* what;
    float mixv, scanlineDark;
    float row0, row2;  // expected R on rows 0 and 2 at a pixel where g = 1
};

TEST(MainPassBack, RowDarkeningAndMix) {
    // Darkening comes before the mix: with both at 0.5 a dark row is 0.2 + 0.5 * (0.5 - 0.2) =
    // 0.35, where the other order would give 0.3.
    const BackCase cases[] = {
        {"mix 1", 1.0f, 0.0f, 1.0f, 1.0f},
        {"mix 0", 0.0f, 0.5f, 0.2f, 0.2f},
        {"mix above 1", 1.5f, 0.0f, 1.0f, 1.0f},
        {"mix below 0", -0.2f, 0.0f, 0.2f, 0.2f},
        {"darkening", 1.0f, 0.5f, 1.0f, 0.5f},
        {"darkening, half mix", 0.5f, 0.5f, 0.6f, 0.35f},
        {"darkening above 1", 1.0f, 7.0f, 1.0f, 0.0f},
        {"darkening not above the switch", 1.0f, 0.0001f, 1.0f, 1.0f},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.what);
        MolvyParams p = makeTestRecord(4, 8);
        p.mix = c.mixv;
        p.scanlineDark = c.scanlineDark;
        FrontValues f = {};
        f.orig = make_float4(0.2f, 0.4f, 0.6f, 0.3f);
        const int rows[] = {0, 1, 2, 3, 4, 5, 6, 7};
        for (int y : rows) {
            f.y = y;
            float4 out = mainPassBack(p, f, make_float3(1.0f, 1.0f, 1.0f));
            // Rows go in pairs, so 2, 3, 6 and 7 are the dark ones.
            bool darkRow = (y / 2) % 2 == 1;
            EXPECT_FLOAT_EQ(out.x, darkRow ? c.row2 : c.row0) << "row " << y;
            EXPECT_EQ(out.w, 0.3f);
        }
    }
}

TEST(MainPassPixel, EffectOffPassesTheInputThrough) {
    StyleHarness h(4, 4, 2);
    h.p.molvyEnable = 0;
    h.p.mix = 0.5f;
    h.p.scanlineDark = 1.0f;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    h.src = {0.1f, kNaN, -3.0f, 0.7f};
    // The assignment above left a single pixel in the buffer; this brings it back to 4 x 4 pixels
    // of four floats.
    h.src.resize(4 * 4 * 4, 2.0f);
    float4 c = h.pixel(0, 0);
    EXPECT_EQ(c.x, 0.1f);
    EXPECT_TRUE(std::isnan(c.y));
    EXPECT_EQ(c.z, -3.0f);
    EXPECT_EQ(c.w, 0.7f);
}

TEST(MainPassPixel, UnknownStylesDrawClassicGrid) {
    StyleHarness h(16, 16, 8);
    h.setCell(0, 0, 0.6f);
    h.setCell(1, 1, 0.9f);
    h.p.pack = 6;
    std::vector<float> classic;
    for (int style : {0, 7, -1, INT_MAX, INT_MIN}) {
        h.p.styleMode = style;
        std::vector<float> out;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) out.push_back(h.pixel(x, y).x);
        // Style 0 runs first and becomes the reference for the others.
        if (classic.empty()) classic = out;
        EXPECT_EQ(out, classic) << style;
    }
}

}  // namespace
