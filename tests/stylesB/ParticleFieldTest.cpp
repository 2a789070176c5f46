/*
 * Checks the particle style by reading single pixels of scenes where at most one unknown is left.
 * stillField gives the base record, with each particle resting at its cell centre, and a test then
 * changes only the fields it is about. Brightness also carries a shimmer that depends on cell,
 * seed and frame, so many tests divide by, or scale from, a reference scene with the same three,
 * which cancels it. From there the tests go through emission, dissolve, shape, colour, motion and
 * the final sum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StyleScene.h"

namespace {

// Particles that sit still at their cell centres, white on black, with full survival: a white
// cell emits at weight 1 and a black one at weight 0.
MolvyParams stillField(int width, int height, int cell) {
    MolvyParams p = makeTestRecord(width, height);
    p.styleMode = kStyleParticleField;
    p.cell = cell;
    p.colorMode = kColorFixed;
    // The emission ramp runs from 0.5 - 0.1 to 0.5 + 0.1, so white lies above its end and black
    // below its start.
    p.particleThreshold = 0.5f;
    p.particleSoftness = 0.1f;
    p.particleDensity = 1.0f;
    // Below every possible dissolve order, so that no particle is faded. At 0 a soft edge could
    // still reach the first ones.
    p.particleDissolve = -1.0f;
    p.particleSize = 1.5f;
    p.seed = 11;
    p.frame = 4;
    return p;
}

// The pixel nearest a cell's centre: with an even cell it lies 0.71 pixels from the particle.
int centre(int c, int cell) { return c * cell + cell / 2 - 1; }

TEST(ParticleField, ALoneEmitterLightsOnlyTheCellsAroundItsOwn) {
    struct Case {
        int width, height, cell;
    };
    // A grid of 4 x 3 whole cells, a single pixel row whose last cell is cut to one pixel, and a
    // frame smaller than its only cell.
    for (Case c : {Case{16, 12, 4}, Case{13, 1, 4}, Case{5, 5, 8}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " cell " << c.cell);
        MolvyParams p = stillField(c.width, c.height, c.cell);
        p.particleSize = 1000.0f;  // a core that covers every pixel it reaches
        int gw = gridCells(c.width, c.cell);
        int gh = gridCells(c.height, c.cell);
        for (int ey = 0; ey < gh; ++ey)
            for (int ex = 0; ex < gw; ++ex) {
                StyleScene s(p, cellImage(c.width, c.height, c.cell,
                                          [&](int cx, int cy) { return grey(cx == ex && cy == ey ? 1.0f : 0.0f); }));
                // The core is flat at this size, so the corner of the emitter's cell gives the
                // brightness that every lit pixel must match exactly.
                float lit = s.particles(ex * c.cell, ey * c.cell).x;
                // 0.64 is the bottom of the shimmer, 0.82 - 0.18. The bound also keeps the loop
                // below from comparing nothing but zeros.
                EXPECT_GE(lit, 0.64f);
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x) {
                        // A pixel gathers light from its own cell and the eight around it, so even
                        // a huge particle stops there. With cells of 4 pixels an emitter in cell
                        // (1, 1) lights pixels 0 to 11 and nothing beyond.
                        bool near = std::abs(x / c.cell - ex) <= 1 && std::abs(y / c.cell - ey) <= 1;
                        ASSERT_EQ(s.particles(x, y).x, near ? lit : 0.0f)
                            << "emitter " << ex << "," << ey << " pixel " << x << "," << y;
                    }
            }
    }
}

// Emitting cells of a white field, found by their lit centre pixels.
std::vector<bool> emitters(const MolvyParams& p, int gw, int gh) {
    // A radius of 1.5 is enough to light a sample 0.71 pixels away, and far too small to reach the
    // next centre, so each sample answers for its own cell. The result is indexed cy * gw + cx.
    StyleScene s(p, makeFrame(p.width, p.height, 1.0f, 1.0f, 1.0f));
    std::vector<bool> on;
    for (int cy = 0; cy < gh; ++cy)
        for (int cx = 0; cx < gw; ++cx) on.push_back(s.particles(centre(cx, p.cell), centre(cy, p.cell)).x > 0.0f);
    return on;
}

TEST(ParticleField, DensitySetsTheShareOfEmittersAndTheSeedPicksThem) {
    const int n = 16, cell = 8;
    MolvyParams p = stillField(n * cell, n * cell, cell);
    auto count = [](const std::vector<bool>& on) { return static_cast<int>(std::count(on.begin(), on.end(), true)); };

    p.particleDensity = 1.0f;
    EXPECT_EQ(count(emitters(p, n, n)), n * n);
    p.particleDensity = 0.0f;
    EXPECT_EQ(count(emitters(p, n, n)), 0);

    p.particleDensity = 0.5f;
    std::vector<bool> half = emitters(p, n, n);
    // 128 cells are expected, give or take 32. That is four standard deviations for 256
    // independent draws, wide enough for any reasonable seed.
    EXPECT_NEAR(count(half), n * n / 2, n * n / 8);
    p.particleDensity = 0.75f;
    std::vector<bool> more = emitters(p, n, n);
    // A cell's hash does not depend on the density, only the limit does. Raising it may add
    // emitters but must not move or remove any, or particles would jump while the value is
    // animated.
    for (size_t i = 0; i < half.size(); ++i) EXPECT_TRUE(!half[i] || more[i]) << "cell " << i;

    // Back to the density of the first set, so that the seed is the only difference.
    p.particleDensity = 0.5f;
    p.seed += 1;
    EXPECT_NE(emitters(p, n, n), half);
}

// A hash equal to the emission limit keeps the cell: with seed -1701 cell (0, 0) hashes to
// exactly 0 and still emits at density 0.
TEST(ParticleField, HashEqualToTheLimitEmits) {
    MolvyParams p = stillField(32, 32, 8);
    p.particleDensity = 0.0f;
    // The emission hash is drawn with seed + 1701, so this seed hashes cell (0, 0) from three
    // zeros.
    p.seed = -1701;
    std::vector<bool> on = emitters(p, 4, 4);
    for (size_t i = 0; i < on.size(); ++i) EXPECT_EQ(on[i], i == 0) << "cell " << i;
}

TEST(ParticleField, EmissionWeightFollowsTheSource) {
    enum Picture { Grey, Step };
    struct Case {
        const char* name;
        int source;
        Picture picture;
        float level;
        float weight;     // the cell's weight before the threshold ramp
        float threshold;  // the ramp runs from threshold - 0.5 to threshold + 0.5
    };
    // With softness 0.5 and threshold 0.5 the ramp spans 0 to 1: a weight of 0.25 gives 0.25 *
    // 0.25 * 2.5 = 0.15625. The row with threshold 1.6 tells a held weight from a free one, since
    // its ramp starts at 1.1: a weight held at 1 gives 0, while a raw 3 would give 1.
    const Case cases[] = {
        {"luminance", kParticleLuminance, Grey, 0.5f, 0.5f, 0.5f},
        {"highlights square the luma", kParticleHighlights, Grey, 0.5f, 0.25f, 0.5f},
        {"shadows invert it", kParticleShadows, Grey, 0.25f, 0.75f, 0.5f},
        {"shadows: black is strongest", kParticleShadows, Grey, 0.0f, 1.0f, 0.5f},
        {"edges of a flat picture are black", kParticleEdges, Grey, 0.7f, 0.0f, 0.5f},
        {"edges beside a step", kParticleEdges, Step, 1.0f, 1.0f, 0.5f},
        {"HDR saturates luminance", kParticleLuminance, Grey, 3.0f, 1.0f, 0.5f},
        {"HDR saturates highlights", kParticleHighlights, Grey, 3.0f, 1.0f, 0.5f},
        {"HDR gives shadows nothing", kParticleShadows, Grey, 3.0f, 0.0f, 0.5f},
        {"HDR weight held at 1 below a threshold above 1", kParticleLuminance, Grey, 3.0f, 1.0f, 1.6f},
        {"unknown acts as luminance", 9, Grey, 0.5f, 0.5f, 0.5f},
    };
    const int cell = 8, n = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillField(n * cell, n * cell, cell);
        p.particleThreshold = 0.5f;
        p.particleSoftness = 0.5f;
        p.particleDensity = 1e6f;  // every cell with any weight emits
        // A white field under the luminance ramp has weight 1. It is set up before the source and
        // threshold change, so it shows the shimmer of the cell alone.
        StyleScene reference(p, makeFrame(n * cell, n * cell, 1.0f, 1.0f, 1.0f));
        p.particleSource = c.source;
        p.particleThreshold = c.threshold;
        StyleScene s(p, cellImage(n * cell, n * cell, cell,
                                  [&](int cx, int) { return grey(c.picture == Step && cx < n / 2 ? 0.0f : c.level); }));
        // The ramp is exactly 1 wide, so t needs no division. The next line is the usual
        // smoothstep.
        float t = std::min(std::max(c.weight - (c.threshold - 0.5f), 0.0f), 1.0f);
        float expected = t * t * (3.0f - 2.0f * t);
        // Cell (3, 2), the first bright one beside the step, so its edge value is at full
        // strength. The sample is pixel (27, 19).
        int x = centre(n / 2, cell), y = centre(2, cell);
        EXPECT_NEAR(s.particles(x, y).x, expected * reference.particles(x, y).x, 1e-5f);
    }
}

TEST(ParticleField, ThresholdBelowTheSoftnessLetsBlackEmitAtHalfWeight) {
    MolvyParams p = stillField(32, 32, 8);
    // The ramp now runs from -0.1 to 0.1, and a black cell's weight of 0 falls in its middle,
    // where smoothstep gives 0.5.
    p.particleThreshold = 0.0f;
    // At half weight a density of 1 could leave some black cells without a particle; 2 keeps them
    // all emitting.
    p.particleDensity = 2.0f;
    StyleScene white(p, makeFrame(32, 32, 1.0f, 1.0f, 1.0f));
    StyleScene black(p, makeFrame(32, 32, 0.0f, 0.0f, 0.0f));
    for (int c = 0; c < 4; ++c) {
        float w = white.particles(centre(c, 8), centre(1, 8)).x;
        // Makes sure there is light to halve, as 0 would equal half of 0.
        EXPECT_GT(w, 0.6f);
        EXPECT_FLOAT_EQ(black.particles(centre(c, 8), centre(1, 8)).x, 0.5f * w);
    }
}

// Dissolve order of a cell before its jitter, by direction.
struct DissolveCase {
    const char* name;
    int direction;
    // Returns when the cell goes as dissolve rises from 0 to 1: the lowest orders vanish first.
    float (*order)(int pcx, int pcy, int n, int seed);
};

// Repeats the style's own hash, offset 1907 included, so that the test can tell which cells go
// first.
float randomOrder(int pcx, int pcy, int, int seed) { return rnd(pcx, pcy, seed + 1907); }
float leftToRight(int pcx, int, int n, int) { return (pcx + 0.5f) / float(n); }
float topToBottom(int, int pcy, int n, int) { return (pcy + 0.5f) / float(n); }
float radial(int pcx, int pcy, int n, int) {
    // Distance from the middle of the grid, scaled so that a corner of the frame would be 1. In a
    // grid of 16 the corner cell reaches 0.66 * 1.414 = 0.94, and the centre goes first.
    float qx = (pcx + 0.5f) / float(n) - 0.5f, qy = (pcy + 0.5f) / float(n) - 0.5f;
    return std::min(std::sqrt(qx * qx + qy * qy) * 1.41421356f, 1.0f);
}

const DissolveCase kDissolveCases[] = {
    {"random", kDissolveRandom, randomOrder},
    {"left to right", kDissolveLeftToRight, leftToRight},
    {"top to bottom, rows as in memory", kDissolveTopToBottom, topToBottom},
    {"radial", kDissolveRadial, radial},
    {"unknown acts as random", 7, randomOrder},
};

// Strength of every cell's particle at its centre, relative to the undissolved field.
std::vector<float> survival(MolvyParams p, float dissolve, float dsoft, int n) {
    // Drawn before the dissolve fields are set. Dividing by it needs every cell to emit, which
    // holds for a white field at density 1.
    StyleScene full(p, makeFrame(p.width, p.height, 1.0f, 1.0f, 1.0f));
    p.particleDissolve = dissolve;
    p.particleDissolveSoft = dsoft;
    StyleScene s(p, makeFrame(p.width, p.height, 1.0f, 1.0f, 1.0f));
    std::vector<float> out;
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) {
            int x = centre(cx, p.cell), y = centre(cy, p.cell);
            out.push_back(s.particles(x, y).x / full.particles(x, y).x);
        }
    return out;
}

TEST(ParticleField, DissolveRemovesEmittersInTheirOrder) {
    const int n = 16, cell = 4;
    for (const DissolveCase& c : kDissolveCases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillField(n * cell, n * cell, cell);
        p.particleDissolveDir = c.direction;
        const float dsoft = 0.05f;
        std::vector<float> left = survival(p, 0.5f, dsoft, n);
        int gone = 0, kept = 0;
        for (int cy = 0; cy < n; ++cy)
            for (int cx = 0; cx < n; ++cx) {
                float order = c.order(cx, cy, n, p.seed);
                float strength = left[cy * n + cx];
                // The jitter moves the order by up to dsoft / 2, the edge is dsoft wide each side.
                if (order < 0.5f - 1.5f * dsoft) {
                    EXPECT_EQ(strength, 0.0f) << cx << "," << cy;
                    ++gone;
                } else if (order > 0.5f + 1.5f * dsoft) {
                    EXPECT_NEAR(strength, 1.0f, 1e-6f) << cx << "," << cy;
                    ++kept;
                }
            }
        // Keeps the test from passing with nothing checked. The bound is 51 of 256 cells; the
        // radial order has the fewest gone, as it removes a disc of about 72.
        EXPECT_GT(gone, n * n / 5);
        EXPECT_GT(kept, n * n / 5);
    }
}

TEST(ParticleField, DissolveEndsShowAtMostHalfOrFadeTheFirst) {
    const int n = 16, cell = 4;
    for (const DissolveCase& c : kDissolveCases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = stillField(n * cell, n * cell, cell);
        p.particleDissolveDir = c.direction;
        // The last possible order, 1, sits in the middle of the edge when dissolve is 1, where
        // smoothstep gives one half. So a finished dissolve can leave faint particles.
        for (float strength : survival(p, 1.0f, 0.1f, n)) EXPECT_LE(strength, 0.5f + 1e-6f);
    }
    // Dissolve 0 with a wide edge still fades the first column of Left to Right.
    MolvyParams p = stillField(n * cell, n * cell, cell);
    p.particleDissolveDir = kDissolveLeftToRight;
    // The edge runs from -0.5 to 0.5. The first column has order 0.03 and a jitter of up to 0.25,
    // so it reaches at most 0.28, which gives about 0.88. The last column has order 0.97 and stays
    // above 0.5 even with the full jitter against it.
    std::vector<float> s = survival(p, 0.0f, 0.5f, n);
    for (int cy = 0; cy < n; ++cy) {
        EXPECT_GE(s[cy * n], 0.5f - 1e-6f);
        EXPECT_LT(s[cy * n], 0.95f);
        EXPECT_NEAR(s[cy * n + n - 1], 1.0f, 1e-6f);
    }
}

TEST(ParticleField, ShapesAndHaloCoverTheirStatedExtents) {
    struct Case {
        const char* name;
        int shape;
        float radius, opacity, halo;
        float dx, dy;    // pixel centre minus particle centre
        float expected;  // relative to a full core
    };
    const Case cases[] = {
        {"dot full inside 0.65 r", kShapeDot, 10.0f, 1.0f, 0.0f, 5.5f, 0.5f, 1.0f},
        {"dot gone at r", kShapeDot, 10.0f, 1.0f, 0.0f, 9.5f, 3.5f, 0.0f},
        {"streak long along the rows", kShapeStreak, 10.0f, 1.0f, 0.0f, 15.5f, 0.5f, 1.0f},
        {"streak gone at 2.4 r", kShapeStreak, 10.0f, 1.0f, 0.0f, 24.5f, 0.5f, 0.0f},
        {"streak full inside 0.7 of 0.55 r", kShapeStreak, 10.0f, 1.0f, 0.0f, 0.5f, 3.5f, 1.0f},
        {"streak gone at 0.55 r across", kShapeStreak, 10.0f, 1.0f, 0.0f, 0.5f, 5.5f, 0.0f},
        {"square full in its corner", kShapeSquare, 10.0f, 1.0f, 0.0f, 6.5f, 6.5f, 1.0f},
        {"square gone past r", kShapeSquare, 10.0f, 1.0f, 0.0f, 10.5f, 0.5f, 0.0f},
        {"ring empty in the middle", kShapeRing, 10.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f},
        {"ring full on 0.68 r", kShapeRing, 10.0f, 1.0f, 0.0f, 6.5f, 0.5f, 1.0f},
        {"ring round", kShapeRing, 10.0f, 1.0f, 0.0f, 0.5f, 6.5f, 1.0f},
        {"ring gone 0.32 r inside", kShapeRing, 10.0f, 1.0f, 0.0f, 3.5f, 0.5f, 0.0f},
        {"ring gone 0.32 r outside", kShapeRing, 10.0f, 1.0f, 0.0f, 10.5f, 0.5f, 0.0f},
        {"unknown shape is a dot", 9, 10.0f, 1.0f, 0.0f, 9.5f, 3.5f, 0.0f},
        {"unknown shape is a dot, centre", 9, 10.0f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f},
        {"halo under the core", kShapeDot, 4.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.35f},
        {"halo alone inside r", kShapeSquare, 4.0f, 0.0f, 1.0f, 2.5f, 0.5f, 0.35f},
        {"halo gone at 4.5 r", kShapeSquare, 4.0f, 0.0f, 1.0f, 18.5f, 0.5f, 0.0f},
        {"halo reach held at 6.5 r", kShapeDot, 4.0f, 0.0f, 5.0f, 26.5f, 0.5f, 0.0f},
        {"halo weight not held", kShapeDot, 4.0f, 0.0f, 5.0f, 2.5f, 0.5f, 1.75f},
        {"size floor 0.35", kShapeDot, -2.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f},
    };
    const int side = 64;  // one cell, one emitter at (32, 32)
    MolvyParams p = stillField(side, side, side);
    p.particleSize = 10.0f;
    StyleScene reference(p, makeFrame(side, side, 1.0f, 1.0f, 1.0f));
    // One full core for all rows: cell, seed and frame stay the same, so the shimmer does too.
    float full = reference.particles(32, 32).x;
    ASSERT_GT(full, 0.6f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams q = p;
        q.particleShape = c.shape;
        q.particleSize = c.radius;
        q.particleOpacity = c.opacity;
        q.particleHalo = c.halo;
        StyleScene s(q, makeFrame(side, side, 1.0f, 1.0f, 1.0f));
        // The offsets are from pixel centres, so an offset of 5.5 means pixel 37, whose centre is
        // at 37.5.
        float g = s.particles(32 + int(c.dx - 0.5f), 32 + int(c.dy - 0.5f)).x;
        EXPECT_NEAR(g / full, c.expected, 1e-5f);
    }
    // Halo fades between r and its reach: partial halfway.
    MolvyParams q = p;
    q.particleSize = 4.0f;
    q.particleOpacity = 0.0f;
    q.particleHalo = 1.0f;
    // Pixel 42 lies 10.5 from the particle, about halfway between the radius of 4 and the reach of
    // 4.5 * 4 = 18.
    float mid = StyleScene(q, makeFrame(side, side, 1.0f, 1.0f, 1.0f)).particles(32 + 10, 32).x / full;
    EXPECT_GT(mid, 0.05f);
    EXPECT_LT(mid, 0.3f);
}

TEST(ParticleField, ParticleColourComesFromItsEmitter) {
    struct Case {
        const char* name;
        int colorMode;
        float3 emitter;
        float3 expected;
    };
    // fg (0, 0, 1), grad (1, 1, 0)
    const Case cases[] = {
        {"source: the emitter cell's colour", kColorSource, make_float3(1.0f, 0.5f, 0.0f),
         make_float3(1.0f, 0.5f, 0.0f)},
        {"unknown acts as source", 4, make_float3(0.2f, 0.9f, 0.4f), make_float3(0.2f, 0.9f, 0.4f)},
        {"fixed", kColorFixed, make_float3(1.0f, 0.5f, 0.0f), make_float3(0.0f, 0.0f, 1.0f)},
        {"gradient by the emitter's luma", kColorGradient, grey(0.5f), make_float3(0.5f, 0.5f, 0.5f)},
        {"gradient extrapolates past its end", kColorGradient, grey(2.0f), make_float3(2.0f, 2.0f, -1.0f)},
    };
    const int cell = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lone emitter in the middle cell; the pixel under test lies in the black cell beside it.
        std::vector<float> image = cellImage(
            3 * cell, 3 * cell, cell, [&](int cx, int cy) { return cx == 1 && cy == 1 ? c.emitter : grey(0.0f); });
        MolvyParams p = stillField(3 * cell, 3 * cell, cell);
        p.particleSize = 1000.0f;
        // Coloured emitters have a lower luma than white. The high density keeps them emitting
        // however small their weight is.
        p.particleDensity = 1e6f;
        StyleScene white(p, image);  // the same weight and placement, drawn in fixed white
        p.colorMode = c.colorMode;
        p.fgR = 0.0f, p.fgG = 0.0f, p.fgB = 1.0f;
        p.gradR = 1.0f, p.gradG = 1.0f, p.gradB = 0.0f;
        StyleScene s(p, image);
        // Pixel (2, 11) lies in cell (0, 1), which is black, so colour read from the pixel's own
        // cell would show up as 0.
        float base = white.particles(2, cell + 3).x;
        ASSERT_GT(base, 0.0f);
        float3 g = s.particles(2, cell + 3);
        EXPECT_NEAR(g.x / base, c.expected.x, 1e-5f);
        EXPECT_NEAR(g.y / base, c.expected.y, 1e-5f);
        EXPECT_NEAR(g.z / base, c.expected.z, 1e-5f);
    }
}

TEST(ParticleField, MotionAndShimmerFollowTheFrameNumber) {
    const int cell = 8, n = 6;
    MolvyParams p = stillField(n * cell, n * cell, cell);
    // Moves the homes off the cell centres, so the motion checks do not depend on the tidy layout.
    p.particleScatter = 0.6f;
    auto field = [&](const MolvyParams& q) {
        StyleScene s(q, makeFrame(n * cell, n * cell, 1.0f, 1.0f, 1.0f));
        std::vector<float> out;
        for (int y = 0; y < n * cell; ++y)
            for (int x = 0; x < n * cell; ++x) out.push_back(s.particles(x, y).x);
        return out;
    };
    // Keeps only which pixels have light. Shimmer changes brightness and never reaches 0, so two
    // equal sets mean no particle has moved.
    auto litSet = [](const std::vector<float>& v) {
        std::vector<bool> lit;
        for (float g : v) lit.push_back(g > 0.0f);
        return lit;
    };
    auto atFrame = [&](MolvyParams q, int frame) {
        q.frame = frame;
        return field(q);
    };

    p.particleSpeed = 0.0f;
    p.particleTurbulence = 0.5f;
    // Time enters only through frame * speed, so any two frames must agree exactly at speed 0.
    EXPECT_EQ(atFrame(p, 3), atFrame(p, 40)) << "speed 0 stands still";

    p.particleSpeed = 1.0f;
    p.particleTurbulence = 0.0f;
    std::vector<float> a = atFrame(p, 3), b = atFrame(p, 40);
    EXPECT_NE(a, b) << "the shimmer moves";
    EXPECT_EQ(litSet(a), litSet(b)) << "turbulence 0 keeps every particle at home";

    p.particleTurbulence = 0.5f;
    EXPECT_NE(litSet(atFrame(p, 3)), litSet(atFrame(p, 40))) << "the particles wander";

    // A full core of weight 1 in white shows the shimmer itself, 0.64 to 1.
    p.particleTurbulence = 0.0f;
    p.particleScatter = 0.0f;
    for (float speed : {0.0f, 1.0f, 2.5f}) {
        p.particleSpeed = speed;
        for (int frame : {0, 7, 30}) {
            p.frame = frame;
            StyleScene s(p, makeFrame(n * cell, n * cell, 1.0f, 1.0f, 1.0f));
            // Frame 7 at speed 1 gives a phase of 0.63, which the shimmer doubles to 1.26.
            float phase = float(frame) * speed * 0.09f;
            // The hash is the one that decides emission, here for cell (2, 1). It shifts each
            // particle's cycle so that they do not flash together.
            float shimmer = 0.82f + 0.18f * std::sin(phase * 2.0f + rnd(2, 1, p.seed + 1701) * 12.0f);
            EXPECT_NEAR(s.particles(centre(2, cell), centre(1, cell)).x, shimmer, 1e-5f) << speed << " " << frame;
        }
    }
}

// One particle in a large cell, followed over frames by the centre of its light.
TEST(ParticleField, ParticleWandersOnItsLissajousPath) {
    const int side = 96, seed = 21;
    MolvyParams p = stillField(side, side, side);
    p.seed = seed;
    p.particleSize = 3.0f;
    p.particleScatter = 0.5f;
    p.particleTurbulence = 0.2f;
    p.particleFrequency = 0.9f;
    p.particleSpeed = 6.0f;
    float hash = rnd(0, 0, seed + 1701);
    // Scatter shifts the home by up to 0.5 * 96 * 0.48 = 23.04 pixels each way. With a wander of
    // 19.2 and a radius of 3 the particle stays within 45.24 of the centre, so the frame never
    // cuts it and its centre of light is its position.
    float homeX = 48.0f + (rnd(0, 0, seed + 2111) * 2.0f - 1.0f) * 0.5f * side * 0.48f;
    float homeY = 48.0f + (rnd(0, 0, seed + 2237) * 2.0f - 1.0f) * 0.5f * side * 0.48f;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        p.frame = frame;
        StyleScene s(p, makeFrame(side, side, 1.0f, 1.0f, 1.0f));
        double sum = 0.0, sx = 0.0, sy = 0.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                double g = s.particles(x, y).x;
                sum += g;
                // Weighted by pixel centres. The shimmer scales all weights alike and drops out in
                // the division, but a background other than black would pull the result towards
                // the middle of the frame.
                sx += g * (x + 0.5);
                sy += g * (y + 0.5);
            }
        float phase = float(frame) * 6.0f * 0.09f;
        // The two axes run at different rates, 1 and -0.83, and start at different multiples of
        // the hash, which keeps the path from closing into a simple circle.
        float expectedX = homeX + std::sin(phase + hash * 6.2831853f) * 0.2f * side;
        float expectedY = homeY + std::cos(-phase * 0.83f + hash * 4.712389f) * 0.2f * side;
        EXPECT_NEAR(sx / sum, expectedX, 0.05);
        EXPECT_NEAR(sy / sum, expectedY, 0.05);
    }
}

TEST(ParticleField, NoLightLeavesTheBackgroundTimesTheFrameFactor) {
    MolvyParams p = stillField(20, 12, 4);
    // Core and halo both have to be 0, since a halo still gives light when the opacity is 0.
    p.particleOpacity = 0.0f;
    p.particleHalo = 0.0f;
    p.bgR = 0.1f, p.bgG = 0.2f, p.bgB = 0.3f;
    p.flicker = 0.5f;
    p.pulseAmount = 0.3f;
    p.pulseRate = 5.0f;
    StyleScene s(p, makeFrame(20, 12, 1.0f, 1.0f, 1.0f));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            // The factor is read from the front at the same pixel, so the test needs no copy of
            // the flicker and pulse formulas. It also shows that the style applies the factor
            // once.
            FrontValues f = s.front(x, y);
            float3 g = s.particles(x, y);
            EXPECT_FLOAT_EQ(g.x, 0.1f * f.fl);
            EXPECT_FLOAT_EQ(g.y, 0.2f * f.fl);
            EXPECT_FLOAT_EQ(g.z, 0.3f * f.fl);
        }
}

TEST(ParticleField, OverlappingParticlesAddUpWithoutAClamp) {
    MolvyParams p = stillField(24, 24, 8);
    p.particleSize = 1000.0f;
    p.particleOpacity = 3.0f;
    p.particleHalo = 2.0f;
    StyleScene s(p, makeFrame(24, 24, 1.0f, 1.0f, 1.0f));
    // The middle pixel is reached by all nine particles. Each gives at least 0.64 of its core, 3,
    // plus its halo, 2 * 0.35 = 0.7, so the sum is at least 21.3. Any clamp, for one particle or
    // for the sum, would bring it below that.
    EXPECT_GT(s.particles(12, 12).x, 9.0f * 0.64f * (3.0f + 0.7f) - 1e-3f);
}

}  // namespace
