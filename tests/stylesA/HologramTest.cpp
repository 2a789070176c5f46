/*
 * Checks which pixels the hologram style lights as sparkles, what colour they take, and what must
 * not influence them. Each test builds a small scene through hologram(), adjusts its record or
 * source picture, and reads single pixels back with style(), most of them over several frames.
 * dimmed() recomputes the colour of an unlit pixel from the source and the background, and
 * sparkleMap() counts a pixel that does not match it as lit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StyleScene.h"

namespace {

StyleScene hologram(int width, int height, float grey) {
    StyleScene s(width, height, 4, kStyleHologram);
    s.fill(grey, grey, grey);
    s.buildGrid();
    // dimmed() repeats the red and blue values as the constants 0.1 and 0.3, so both places must
    // change together.
    s.p.bgR = 0.1f;
    s.p.bgG = 0.2f;
    s.p.bgB = 0.3f;
    return s;
}

// An unlit pixel keeps a fifth of its distance from the background, and the result is scaled by
// the flash factor fl. For grey 0.8 red becomes 0.1 + 0.7 * 0.2 = 0.24, or 0.48 with fl = 2. Green
// is not compared.
bool dimmed(const StyleScene& s, int x, int y, float fl) {
    const float* o = &s.src[(static_cast<size_t>(y) * s.p.width + x) * 4];
    float3 g = s.style(x, y);
    return fabsf(g.x - (0.1f + (o[0] - 0.1f) * 0.2f) * fl) < 1e-6f &&
           fabsf(g.z - (0.3f + (o[2] - 0.3f) * 0.2f) * fl) < 1e-6f;
}

TEST(HologramSparkle, NoChanceLeavesTheDimmedPicture) {
    struct Case {
        float sparkleAmount;
        float grey;
        int invert;
        float pulseAmount;  // pulseRate 0: every frame flashes by 1 + 2 * pulseAmount
    } cases[] = {
        {0.0f, 0.8f, 0, 0.0f},   {-3.0f, 0.8f, 0, 0.5f},
        {NAN, 0.8f, 0, 0.0f},    {100.0f, 0.0f, 0, 0.0f},  // black never sparkles
        {100.0f, 1.0f, 1, 0.5f},                           // nor white when inverted
    };
    for (const auto& c : cases) {
        StyleScene s = hologram(9, 7, c.grey);
        s.p.sparkleAmount = c.sparkleAmount;
        s.p.invert = c.invert;
        s.p.pulseAmount = c.pulseAmount;
        for (int frame = 0; frame < 4; ++frame) {
            s.p.frame = frame;
            // A pulseAmount of 0.5 makes the expected flash factor 2, so these cases also show
            // that the flash scales the dimmed picture when nothing sparkles.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x)
                    ASSERT_TRUE(dimmed(s, x, y, 1.0f + 2.0f * c.pulseAmount))
                        << "amount " << c.sparkleAmount << " at " << x << "," << y;
        }
    }
}

TEST(HologramSparkle, SureChanceLightsEveryPixelInEveryFrame) {
    struct Case {
        float grey;
        int invert;
        float sparkleSat;
        float3 want;  // NAN: the block's noise colour scaled by 0.4 + 1.6 L
    } cases[] = {
        {1.0f, 0, 0.0f, make_float3(2.0f, 2.0f, 2.0f)},   // picture brightened by 1 + L
        {1.0f, 0, -0.5f, make_float3(2.0f, 2.0f, 2.0f)},  // below 0 acts as 0
        {3.0f, 0, 0.0f, make_float3(6.0f, 6.0f, 6.0f)},   // L clamps to 1, the picture does not
        {0.0f, 1, 0.0f, make_float3(0.0f, 0.0f, 0.0f)},   // inverted black is the brightest
        {1.0f, 0, 1.0f, make_float3(NAN, 0.0f, 0.0f)},
        {1.0f, 0, 7.0f, make_float3(NAN, 0.0f, 0.0f)},  // above 1 acts as 1
    };
    for (const auto& c : cases) {
        StyleScene s = hologram(6, 5, c.grey);
        s.p.sparkleAmount = 1.0f;
        s.p.sparkleSize = 2;
        s.p.invert = c.invert;
        s.p.sparkleSat = c.sparkleSat;
        for (int frame = -2; frame < 6; ++frame) {
            s.p.frame = frame;
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 6; ++x) {
                    float3 g = s.style(x, y);
                    float3 want = c.want;
                    // Only a NaN differs from itself, so this picks the cases that expect the
                    // noise colour. The block index is the pixel divided by the sparkle size of 2,
                    // and with L = 1 the scale is 0.4 + 1.6 = 2.
                    if (want.x != want.x) {
                        want = hologramNoise(x / 2, y / 2, s.p.seed) * 2.0f;
                        // The brightened white picture would give exactly 2, so a smaller red
                        // shows that the noise colour has replaced it.
                        ASSERT_LT(g.x, 2.0f);
                    }
                    ASSERT_NEAR(g.x, want.x, 1e-5f) << "grey " << c.grey << " sat " << c.sparkleSat;
                    ASSERT_NEAR(g.z, want.z, 1e-5f);
                }
            }
        }
    }
}

// Sparkle state of every pixel of a frame.
std::vector<bool> sparkleMap(const StyleScene& s) {
    // Entries run row by row, so pixel (x, y) is at y * width + x. The comparison assumes a flash
    // factor of 1; in a scene that flashes, unlit pixels would count as lit too.
    std::vector<bool> lit;
    for (int y = 0; y < s.p.height; ++y)
        for (int x = 0; x < s.p.width; ++x) lit.push_back(!dimmed(s, x, y, 1.0f));
    return lit;
}

TEST(HologramSparkle, BlocksAlignedToTheFrameAndCutAtItsEnd) {
    struct Case {
        int sparkleSize, block;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-4, 1}};
    for (const auto& c : cases) {
        StyleScene s = hologram(10, 8, 0.7f);
        // Amount times grey comes to 0.5, so some blocks should light and others stay dim.
        s.p.sparkleAmount = 0.5f / 0.7f;
        s.p.sparkleSize = c.sparkleSize;
        int lit = 0;
        for (int frame = 0; frame < 8; ++frame) {
            s.p.frame = frame;
            std::vector<bool> m = sparkleMap(s);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 10; ++x) {
                    // Rounds down to the top left pixel of the block, which must share its state
                    // with the whole block. With size 3, x = 9 starts a block that the frame edge
                    // cuts to one column, and y = 7 belongs to the block starting at row 6.
                    int bx = x / c.block * c.block, by = y / c.block * c.block;
                    ASSERT_EQ(m[y * 10 + x], m[by * 10 + bx]) << "size " << c.sparkleSize;
                    lit += m[y * 10 + x];
                }
            }
        }
        // Guards the block comparison above, which would also pass if all 640 pixel states were
        // equal.
        EXPECT_GT(lit, 0);
        EXPECT_LT(lit, 8 * 80);
    }
}

TEST(HologramSparkle, BrighterPixelsOfABlockLightFirst) {
    StyleScene s = hologram(8, 8, 0.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            s.setPixel(x, y, float(x + 8 * y) / 64.0f, float(x + 8 * y) / 64.0f, float(x + 8 * y) / 64.0f);
    // One block covers the whole 8 by 8 frame, so brightness, rising from 0 to 63/64 in index
    // order, is what separates its pixels.
    s.p.sparkleSize = 8;
    s.p.sparkleAmount = 1.0f;
    for (int frame = 0; frame < 32; ++frame) {
        s.p.frame = frame;
        std::vector<bool> m = sparkleMap(s);
        // On bools this means that once a pixel is lit, every later and brighter one is lit too.
        for (int i = 1; i < 64; ++i) ASSERT_LE(m[i - 1], m[i]) << "frame " << frame << " pixel " << i;
    }
}

// Which blocks light moves with the frame; the colour a block shows when it lights does not.
TEST(HologramSparkle, PlacesChangeEveryFrameColoursStay) {
    StyleScene s = hologram(16, 16, 0.5f);
    s.p.sparkleAmount = 1.0f;
    s.p.sparkleSize = 4;
    s.p.sparkleSat = 1.0f;
    s.p.seed = 42;
    // A negative red marks a block that has not been seen lit yet; the first lit colour replaces
    // it and later frames must match that.
    std::vector<float3> colour(16, make_float3(-1.0f, 0.0f, 0.0f));
    // Starts empty, so the comparison in frame 0 passes whatever the map holds.
    std::vector<bool> previous;
    for (int frame = 0; frame < 24; ++frame) {
        s.p.frame = frame;
        std::vector<bool> m = sparkleMap(s);
        EXPECT_NE(m, previous) << "frame " << frame;
        // A second pass over the same frame must give the same map, so the result cannot depend on
        // earlier calls.
        EXPECT_EQ(m, sparkleMap(s));
        previous = m;
        for (int b = 0; b < 16; ++b) {
            // Samples one pixel inside each 4 by 4 block: block 5 is read at (5, 6).
            int x = (b % 4) * 4 + 1, y = (b / 4) * 4 + 2;
            if (!m[y * 16 + x]) continue;
            float3 g = s.style(x, y);
            if (colour[b].x < 0.0f) colour[b] = g;
            EXPECT_TRUE(sameColour(g, colour[b])) << "block " << b << " frame " << frame;
        }
    }
    s.p.seed = 43;
    // At grey 0.5 this amount is far more than enough to light the pixel, which is the sample
    // point of block 0.
    s.p.sparkleAmount = 100.0f;
    EXPECT_FALSE(sameColour(s.style(1, 2), colour[0]));
}

// Hologram works on the output pixel: the grid and the displacement of the front do not reach it.
TEST(HologramSparkle, IgnoresTheGridAndTheDisplacement) {
    const std::function<void(MolvyParams&)> changes[] = {
        [](MolvyParams& p) { p.cell = 3; },       [](MolvyParams& p) { p.pack = 9; },
        [](MolvyParams& p) { p.offsetX = 5.0f; }, [](MolvyParams& p) { p.offsetY = -7.0f; },
        [](MolvyParams& p) { p.jitter = 1.0f; },  [](MolvyParams& p) { p.lineSwitch = 1.0f; },
    };
    StyleScene base = hologram(12, 9, 0.0f);
    // Writes red only. The pattern repeats every 13 pixels in rows of 12, so it shifts by one from
    // row to row. The grid has to be rebuilt afterwards because hologram() built it from the old
    // picture.
    for (int i = 0; i < 12 * 9; ++i) base.src[i * 4] = float(i % 13) / 12.0f;
    base.buildGrid();
    base.p.sparkleAmount = 1.5f;
    base.p.sparkleSat = 0.4f;
    base.p.frame = 3;
    for (const auto& change : changes) {
        // A fresh copy for each change, so the changes do not add up. The grid is rebuilt after
        // the change so that it fits the altered record.
        StyleScene s = base;
        change(s.p);
        s.buildGrid();
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_TRUE(sameColour(s.style(x, y), base.style(x, y)));
    }
}

}  // namespace
