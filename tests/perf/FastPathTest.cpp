// The renderer's frame-wide loops (every style's rows with the values pixels share made once,
// Particle Field from per-cell emitters, the glow blurred a row at a time) against the pass
// functions run pixel by pixel, as a GPU thread runs them: every output bit must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Atlas.h"
#include "BusyRecord.h"
#include "GlowRows.h"
#include "NoiseFrame.h"
#include "Renderer.h"
#include "TestRecord.h"
#include "passes/Glow.h"
#include "passes/MainPass.h"
#include "passes/PixelSort.h"

using namespace molvy;  // the pass code under test

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The whole chain, each pass called once per pixel (or column, or cell) in a plain loop.
std::vector<float> renderPixelByPixel(const MolvyParams& p, const std::vector<float>& src, const int* words) {
    const int w = p.width, h = p.height;
    std::vector<float> out(src.size());
    std::vector<float> sorted(src);
    if (p.pixelSort != 0)
        for (int x = 0; x < w; ++x) pixelSortColumn(p, src.data(), sorted.data(), x);
    const float* input = p.pixelSort != 0 ? sorted.data() : src.data();

    const int cell = cellSize(p), gw = gridCells(w, cell), gh = gridCells(h, cell);
    std::vector<float> grid(size_t(gw) * gh * 4);
    for (int cy = 0; cy < gh; ++cy)
        for (int cx = 0; cx < gw; ++cx) cellReduceCell(input, grid.data(), cx, cy, w, h, cell, gw);
    for (int cy = 0; cy < gh; ++cy)
        for (int cx = 0; cx < gw; ++cx) cellEdgeCell(p, grid.data(), cx, cy, gw, gh);

    auto eachPixel = [&](const std::function<void(int, int)>& step) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) step(x, y);
    };
    eachPixel([&](int x, int y) {
        writePx(out.data(), x, y, w,
                mainPassPixel(p, input, grid.data(), kAtlasData, words ? words : kEmptyWords, x, y));
    });
    if (glowOn(p)) {
        std::vector<float> a(src.size()), b(src.size());
        const GlowSpread s = glowSpread(p);
        eachPixel([&](int x, int y) { glowExtract(p, out.data(), a.data(), x, y); });
        eachPixel([&](int x, int y) { glowBlurH(p, s, a.data(), b.data(), x, y); });
        eachPixel([&](int x, int y) { glowBlurV(p, s, b.data(), a.data(), x, y); });
        eachPixel([&](int x, int y) { glowComposite(p, out.data(), a.data(), out.data(), x, y); });
    }
    return out;
}

// Noise with bright HDR pixels, negative and non-finite ones, and NaNs two pixels apart across
// and down (where the frame has room).
std::vector<float> hostileFrame(int w, int h) {
    std::vector<float> f = makeNoiseFrame(w, h, 777u);
    for (size_t i = 0; i < f.size(); i += 36) f[i] *= 40.0f;
    auto plant = [&](int x, int y, int channel, float v) {
        if (x < w && y < h) f[(size_t(y) * w + x) * 4 + channel] = v;
    };
    plant(9, 0, 0, kInf);
    plant(20, 3, 1, -kInf);
    plant(1, 1, 2, -3.0f);
    plant(13, 7, 0, 1e30f);
    plant(4, 2, 0, kNaN);
    plant(6, 2, 0, -kNaN);
    plant(4, 4, 0, -kNaN);
    plant(0, 0, 1, kNaN);
    return f;
}

struct FastCase {
    const char* name;
    int width, height;
    std::function<void(MolvyParams&)> edit;
    bool hostileImage;
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class FastPath : public ::testing::TestWithParam<FastCase> {};

// Which NaN an add of two NaNs hands on follows the operand order the compiler picks, which
// differs between optimisation levels even for the same per-pixel code: every NaN counts as one.
void oneNaN(std::vector<float>& f) {
    for (float& v : f)
        if (std::isnan(v)) v = kNaN;
}

// The renderer's output for p on src against the pixel-by-pixel chain.
void expectSameAsPixelByPixel(const MolvyParams& p, const std::vector<float>& src, const int* words = nullptr) {
    std::vector<float> expected = renderPixelByPixel(p, src, words);
    std::vector<float> out(src.size(), -7.0f);
    OrvaneMolvy_RenderCPU(p, src.data(), words, out.data());
    oneNaN(expected);
    oneNaN(out);
    ASSERT_EQ(expected.size(), out.size());
    if (std::memcmp(expected.data(), out.data(), out.size() * sizeof(float)) == 0) return;
    for (size_t i = 0; i < out.size(); ++i) {
        if (std::memcmp(&expected[i], &out[i], sizeof(float)) != 0) {
            FAIL() << "first difference at pixel " << i / 4 % p.width << "," << i / 4 / p.width << " channel " << i % 4
                   << ": " << out[i] << " instead of " << expected[i];
        }
    }
}

std::vector<float> caseFrame(int w, int h, bool hostile) { return hostile ? hostileFrame(w, h) : makeNoiseFrame(w, h); }

TEST_P(FastPath, MatchesThePassesPixelByPixel) {
    const FastCase& c = GetParam();
    MolvyParams p = makeTestRecord(c.width, c.height);
    c.edit(p);
    expectSameAsPixelByPixel(p, caseFrame(c.width, c.height, c.hostileImage));
}

// A busy field: every emitter moves, dissolves and scatters, with flicker, pulse, row
// darkening and a partial mix after it. Cell 7 on the odd sizes leaves narrow last cells.
void busyField(MolvyParams& p) {
    p.styleMode = kStyleParticleField;
    p.cell = 7;
    p.colorMode = kColorGradient;
    p.gradR = 0.2f;
    p.gradG = 0.9f;
    p.gradB = 0.4f;
    p.particleSize = 2.5f;
    p.particleDensity = 1.2f;
    p.particleThreshold = 0.3f;
    p.particleSoftness = 0.12f;
    p.particleScatter = 0.8f;
    p.particleTurbulence = 0.6f;
    p.particleFrequency = 0.8f;
    p.particleSpeed = 0.7f;
    p.particleDissolve = 0.3f;
    p.particleDissolveSoft = 0.15f;
    p.particleOpacity = 1.1f;
    p.particleHalo = 0.55f;
    p.frame = 37;
    p.seed = 5;
    p.flicker = 0.2f;
    p.pulseAmount = 0.3f;
    p.pulseRate = 5.0f;
    p.scanlineDark = 0.3f;
    p.mix = 0.8f;
}

std::function<void(MolvyParams&)> field(std::function<void(MolvyParams&)> more) {
    return [more](MolvyParams& p) {
        busyField(p);
        more(p);
    };
}

void glowOnly(MolvyParams& p, float radius, float threshold) {
    p.molvyEnable = 0;  // the main pass hands the input on, so the glow sees it unchanged
    p.glowIntensity = 1.5f;
    p.glowRadius = radius;
    p.glowThreshold = threshold;
}

std::function<void(MolvyParams&)> glow(float radius, float threshold) {
    return [=](MolvyParams& p) { glowOnly(p, radius, threshold); };
}

const FastCase kCases[] = {
    // Particle Field: every shape, source, dissolve direction and colour mode (and one
    // value past each table, which acts as its first entry).
    {"Dot", 61, 43, field([](MolvyParams& p) { p.particleShape = kShapeDot; }), false},
    {"Streak", 61, 43, field([](MolvyParams& p) { p.particleShape = kShapeStreak; }), false},
    {"Square", 61, 43, field([](MolvyParams& p) { p.particleShape = kShapeSquare; }), false},
    {"Ring", 61, 43, field([](MolvyParams& p) { p.particleShape = kShapeRing; }), false},
    {"ShapePastTable", 61, 43, field([](MolvyParams& p) { p.particleShape = 9; }), false},
    {"Edges", 61, 43, field([](MolvyParams& p) { p.particleSource = kParticleEdges; }), false},
    {"Highlights", 61, 43, field([](MolvyParams& p) { p.particleSource = kParticleHighlights; }), false},
    {"Shadows", 61, 43, field([](MolvyParams& p) { p.particleSource = kParticleShadows; }), false},
    {"SourcePastTable", 61, 43, field([](MolvyParams& p) { p.particleSource = -4; }), false},
    {"LeftToRight", 61, 43, field([](MolvyParams& p) { p.particleDissolveDir = kDissolveLeftToRight; }), false},
    {"TopToBottom", 61, 43, field([](MolvyParams& p) { p.particleDissolveDir = kDissolveTopToBottom; }), false},
    {"Radial", 61, 43, field([](MolvyParams& p) { p.particleDissolveDir = kDissolveRadial; }), false},
    {"DirectionPastTable", 61, 43, field([](MolvyParams& p) { p.particleDissolveDir = 17; }), false},
    {"SourceColour", 61, 43, field([](MolvyParams& p) { p.colorMode = kColorSource; }), false},
    {"FixedColour", 61, 43, field([](MolvyParams& p) { p.colorMode = kColorFixed; }), false},
    {"ColourPastTable", 61, 43, field([](MolvyParams& p) { p.colorMode = 6; }), false},
    // Frames and grids: a single pixel, a single row and column, a cell wider than the frame,
    // cell 1 (every pixel its own emitter), a frame no larger than one cell.
    {"OnePixel", 1, 1, field([](MolvyParams&) {}), false},
    {"OneRow", 23, 1, field([](MolvyParams&) {}), false},
    {"OneColumn", 1, 19, field([](MolvyParams&) {}), false},
    {"CellWiderThanFrame", 9, 5, field([](MolvyParams& p) { p.cell = 16; }), false},
    {"CellOne", 17, 11, field([](MolvyParams& p) { p.cell = 1; }), false},
    {"NegativeCell", 17, 11, field([](MolvyParams& p) { p.cell = -5; }), false},
    // Particles far smaller than their cells (most pixels lie beyond their light), larger than
    // the window, and halos of every sign and reach.
    {"TinyParticlesOnBigCells", 61, 43, field([](MolvyParams& p) {
         p.cell = 20;
         p.particleSize = 0.4f;
         p.particleHalo = 0.0f;
     }),
     false},
    {"ParticlesWiderThanTheWindow", 61, 43, field([](MolvyParams& p) {
         p.cell = 3;
         p.particleSize = 12.0f;
         p.particleHalo = 5.0f;
     }),
     false},
    {"NegativeHaloAndOpacity", 61, 43, field([](MolvyParams& p) {
         p.particleHalo = -0.7f;
         p.particleOpacity = -1.0f;
     }),
     false},
    // Hostile records and pictures.
    {"HdrAndNonFinitePixels", 61, 43, field([](MolvyParams& p) { p.colorMode = kColorSource; }), true},
    {"HdrGradient", 61, 43, field([](MolvyParams& p) { p.particleSource = kParticleShadows; }), true},
    {"NaNSize", 30, 20, field([](MolvyParams& p) { p.particleSize = kNaN; }), false},
    {"InfiniteSize", 30, 20, field([](MolvyParams& p) { p.particleSize = kInf; }), false},
    {"InfiniteScatter", 30, 20, field([](MolvyParams& p) { p.particleScatter = kInf; }), false},
    {"NaNTurbulence", 30, 20, field([](MolvyParams& p) { p.particleTurbulence = kNaN; }), false},
    {"HugeFrequencyAndSpeed", 30, 20, field([](MolvyParams& p) {
         p.particleFrequency = 3e7f;
         p.particleSpeed = -1e9f;
     }),
     false},
    {"NaNThresholdAndSoftness", 30, 20, field([](MolvyParams& p) {
         p.particleThreshold = kNaN;
         p.particleSoftness = -kInf;
     }),
     false},
    {"NaNDissolve", 30, 20, field([](MolvyParams& p) {
         p.particleDissolve = kNaN;
         p.particleDissolveSoft = kNaN;
     }),
     false},
    {"InfiniteHalo", 30, 20, field([](MolvyParams& p) { p.particleHalo = kInf; }), false},
    {"NaNHalo", 30, 20, field([](MolvyParams& p) { p.particleHalo = kNaN; }), false},
    {"InfiniteOpacityOnBigCells", 61, 43, field([](MolvyParams& p) {
         p.cell = 20;
         p.particleOpacity = -kInf;
     }),
     false},
    {"NaNDensity", 30, 20, field([](MolvyParams& p) { p.particleDensity = kNaN; }), false},
    {"NonFiniteColours", 30, 20, field([](MolvyParams& p) {
         p.fgR = kInf;
         p.gradG = kNaN;
         p.bgB = -kInf;
     }),
     false},
    {"ExtremeSeedAndFrame", 30, 20, field([](MolvyParams& p) {
         p.seed = std::numeric_limits<int>::max();
         p.frame = std::numeric_limits<int>::min();
     }),
     false},
    {"AfterPixelSortWithGlow", 61, 43, field([](MolvyParams& p) {
         p.pixelSort = 1;
         p.psAffect = kSortAll;
         p.psLength = 16;
         p.glowIntensity = 0.8f;
         p.glowRadius = 6.0f;
         p.glowThreshold = 0.4f;
     }),
     false},
    // The glow over the input itself: the radii at the ends of the range and the default,
    // fractional and out-of-range ones, non-finite ones, thresholds, HDR and non-finite pixels,
    // and frames narrower and lower than the blur's reach.
    {"GlowRadius1", 61, 43, glow(1.0f, 0.5f), false},
    {"GlowRadius12", 61, 43, glow(12.0f, 0.5f), false},
    {"GlowRadius48", 130, 110, glow(48.0f, 0.5f), false},
    {"GlowRadius12Point9", 61, 43, glow(12.9f, 0.5f), false},
    {"GlowRadiusAboveRange", 61, 43, glow(300.0f, 0.5f), false},
    {"GlowRadiusBelowOne", 61, 43, glow(0.2f, 0.5f), false},
    {"GlowRadiusNaN", 61, 43, glow(kNaN, 0.5f), false},
    {"GlowRadiusInfinite", 61, 43, glow(kInf, 0.5f), false},
    {"GlowRadiusMinusInfinite", 61, 43, glow(-kInf, 0.5f), false},
    {"GlowThresholdZero", 61, 43, glow(12.0f, 0.0f), false},
    {"GlowThresholdNegative", 61, 43, glow(12.0f, -1.0f), false},
    {"GlowThresholdNaN", 61, 43, glow(12.0f, kNaN), false},
    {"GlowHdrAndNonFinitePixels", 61, 43, glow(12.0f, 0.2f), true},
    {"GlowOnePixel", 1, 1, glow(12.0f, 0.2f), false},
    {"GlowOneRowWideReach", 300, 1, glow(48.0f, 0.2f), false},
    {"GlowOneColumnWideReach", 1, 300, glow(48.0f, 0.2f), false},
    {"GlowSmallerThanReach", 5, 3, glow(48.0f, 0.2f), true},
    // The row blur works a strip of 256 pixels at a time: frames one pixel either side of it.
    {"GlowStripEdges", 257, 9, glow(7.0f, 0.2f), false},
    {"GlowUnderOneStrip", 255, 9, glow(7.0f, 0.2f), false},
    {"GlowOverStyledPicture", 61, 43, field([](MolvyParams& p) {
         p.glowIntensity = 2.0f;
         p.glowRadius = 12.0f;
         p.glowThreshold = 0.3f;
     }),
     true},
};

INSTANTIATE_TEST_SUITE_P(Records, FastPath, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FastCase>& i) { return std::string(i.param.name); });

// Every style, with the main pass front worked out once per frame, row and output cell.
struct StyleCase {
    const char* name;
    int styleMode, pack;
};

const StyleCase kStyles[] = {
    {"Dots", kStyleClassicGrid, kPackDots},
    {"Rings", kStyleClassicGrid, kPackRings},
    {"Letters", kStyleClassicGrid, kPackLetters},
    {"WordStream", kStyleWordStream, 0},
    {"Mosaic", kStyleMosaic, 0},
    {"ScanLines", kStyleScanLines, 0},
    {"Hologram", kStyleHologram, 0},
    {"SpectralCrt", kStyleSpectralCrt, 0},
    {"ParticleField", kStyleParticleField, 0},
    {"StylePastTable", 9, 0},
};

void busyStyle(MolvyParams& p, const StyleCase& s) { setBusyStyle(p, s.styleMode, s.pack); }

struct FrontCase {
    const char* name;
    int width, height;
    std::function<void(MolvyParams&)> edit;
    bool hostileImage;
};

const FrontCase kFronts[] = {
    {"Busy", 61, 43, [](MolvyParams&) {}, false},
    {"HostilePicture", 61, 43, [](MolvyParams&) {}, true},
    // Undisplaced pixels, which sample their own cell.
    {"NoDisplacement", 61, 43,
     [](MolvyParams& p) {
         p.offsetX = p.offsetY = 0.0f;
         p.lineSwitch = p.jitter = 0.0f;
     },
     true},
    {"OnePixel", 1, 1, [](MolvyParams&) {}, false},
    {"OneRow", 23, 1, [](MolvyParams&) {}, false},
    {"OneColumn", 1, 19, [](MolvyParams&) {}, false},
    {"CellWiderThanFrame", 9, 5, [](MolvyParams& p) { p.cell = 16; }, false},
    {"CellOne", 11, 7, [](MolvyParams& p) { p.cell = 1; }, true},
    {"HugeCell", 13, 7, [](MolvyParams& p) { p.cell = std::numeric_limits<int>::max(); }, false},
    {"NegativeCell", 13, 7, [](MolvyParams& p) { p.cell = -3; }, false},
    {"NaNOffsets", 29, 17,
     [](MolvyParams& p) {
         p.offsetX = kNaN;
         p.offsetY = kNaN;
     },
     false},
    {"HugeOffsets", 29, 17,
     [](MolvyParams& p) {
         p.offsetX = 1e30f;
         p.offsetY = -1e30f;
     },
     false},
    {"InfiniteShifts", 29, 17,
     [](MolvyParams& p) {
         p.lineSwitch = kInf;
         p.jitter = kInf;
     },
     false},
    {"NaNShifts", 29, 17,
     [](MolvyParams& p) {
         p.lineSwitch = kNaN;
         p.jitter = kNaN;
     },
     false},
    {"NonFiniteFlickerAndPulse", 29, 17,
     [](MolvyParams& p) {
         p.flicker = kInf;
         p.pulseAmount = kInf;
         p.pulseRate = kNaN;
     },
     false},
    {"NaNFlicker", 29, 17, [](MolvyParams& p) { p.flicker = kNaN; }, false},
    {"ExtremeSeedAndFrame", 29, 17,
     [](MolvyParams& p) {
         p.seed = std::numeric_limits<int>::min();
         p.frame = std::numeric_limits<int>::max();
     },
     false},
    // The plain defaults' paths: no boost, no links, no row darkening, the whole mix.
    {"NoBoostNoLinks", 61, 43,
     [](MolvyParams& p) {
         p.boostAmount = 0.0f;
         p.connect = 0.0f;
         p.scanlineDark = 0.0f;
         p.mix = 1.0f;
     },
     true},
    // Levels: two of them from inverted edges, and so many on large cells that no table of
    // shapes is made; tiles of four cells, odd sparkle blocks, lines bent out of fmod's easy range.
    {"TwoLevelsFromInvertedEdges", 61, 43,
     [](MolvyParams& p) {
         p.nlevels = 2;
         p.invert = 1;
         p.inputMode = 1;
     },
     true},
    {"ManyLevelsOnLargeCells", 90, 70,
     [](MolvyParams& p) {
         p.nlevels = 64;
         p.cell = 33;
     },
     false},
    {"FourCellTilesOddBlocks", 61, 43,
     [](MolvyParams& p) {
         p.mosaicLevels = 2;
         p.mosaicThresh = 0.6f;
         p.sparkleSize = 3;
     },
     false},
    {"HugeLineBend", 61, 43, [](MolvyParams& p) { p.lineAmp = 3e9f; }, false},
};

// Four words of different lengths, one with a letter that draws nothing, and an empty slot.
const int* testWords() {
    static int block[kWordBlockInts] = {};
    const std::vector<std::vector<int>> words = {
        {1, 2, 3, 4, 5}, {10, -1, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {}};
    for (size_t w = 0; w < words.size(); ++w) {
        block[w * kWordSlotInts] = int(words[w].size());
        for (size_t i = 0; i < words[w].size(); ++i) block[w * kWordSlotInts + 1 + i] = words[w][i];
    }
    return block;
}

void PrintTo(const StyleCase& s, std::ostream* os) { *os << s.name; }
void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

class FastFront : public ::testing::TestWithParam<std::tuple<StyleCase, FrontCase>> {};

TEST_P(FastFront, MatchesThePassesPixelByPixel) {
    const StyleCase& s = std::get<0>(GetParam());
    const FrontCase& c = std::get<1>(GetParam());
    MolvyParams p = makeTestRecord(c.width, c.height);
    busyStyle(p, s);
    c.edit(p);
    expectSameAsPixelByPixel(p, caseFrame(c.width, c.height, c.hostileImage), testWords());
}

INSTANTIATE_TEST_SUITE_P(Styles, FastFront,
                         ::testing::Combine(::testing::ValuesIn(kStyles), ::testing::ValuesIn(kFronts)),
                         [](const ::testing::TestParamInfo<FastFront::ParamType>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// Each set of vector instructions this CPU has gives the blur rows the bits of the per-pixel
// steps: rows that are whole blocks, single vectors and pixels left over, strips of the down
// blur cut short, and a reach beyond the frame.
TEST(GlowRows, EveryVectorWidthMatchesThePixelSteps) {
    struct Case {
        int width, height;
        float radius;
    };
    const Case cases[] = {{61, 43, 12.0f}, {257, 9, 7.0f}, {300, 5, 48.0f},
                          {3, 70, 48.0f},  {1, 1, 1.0f},   {33, 17, 2.0f}};
    std::vector<GlowVectors> widths{GlowVectors::Plain};
    if (__builtin_cpu_supports("avx2")) widths.push_back(GlowVectors::Avx2);
    if (__builtin_cpu_supports("avx512f")) widths.push_back(GlowVectors::Avx512);
    for (const Case& c : cases) {
        MolvyParams p = makeTestRecord(c.width, c.height);
        p.glowRadius = c.radius;
        const GlowSpread s = glowSpread(p);
        std::vector<float> src = hostileFrame(c.width, c.height);
        std::vector<float> across(src.size()), down(src.size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                glowBlurH(p, s, src.data(), across.data(), x, y);
                glowBlurV(p, s, src.data(), down.data(), x, y);
            }
        oneNaN(across);
        oneNaN(down);
        for (GlowVectors v : widths) {
            static const char* const kNames[] = {"plain", "AVX2", "AVX-512"};
            const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " radius " +
                                     std::to_string(int(c.radius)) + ", " + kNames[int(v)];
            std::vector<float> out(src.size(), -7.0f);
            glowBlurRowsAcross(p, s, src.data(), out.data(), 0, c.height, v);
            oneNaN(out);
            EXPECT_EQ(std::memcmp(out.data(), across.data(), out.size() * sizeof(float)), 0) << what << ", across";
            std::fill(out.begin(), out.end(), -7.0f);
            glowBlurRowsDown(p, s, src.data(), out.data(), 0, c.height, v);
            oneNaN(out);
            EXPECT_EQ(std::memcmp(out.data(), down.data(), out.size() * sizeof(float)), 0) << what << ", down";
        }
    }
}

// The prelude's float min and max against the library's fminf and fmaxf, called at run time:
// NaN of either sign on either side, infinities and both zeros in both orders.
TEST(PreludeMinMax, AgreeWithTheLibraryBitForBit) {
    float (*volatile libMin)(float, float) = fminf;
    float (*volatile libMax)(float, float) = fmaxf;
    const float values[] = {0.0f, -0.0f, 1.0f, -2.5f, 1e-45f, kInf, -kInf, kNaN, -kNaN};
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    for (float a : values) {
        for (float b : values) {
            EXPECT_TRUE(same(min(a, b), libMin(a, b))) << "min(" << a << ", " << b << ")";
            EXPECT_TRUE(same(max(a, b), libMax(a, b))) << "max(" << a << ", " << b << ")";
        }
    }
}

// The prelude's fmod without the library call against the library's: both signs, zeros,
// remainders of zero, quotients either side of the fast range, tiny and huge divisors,
// infinities and NaNs.
TEST(PreludeFmod, AgreesWithTheLibraryBitForBit) {
    float (*volatile libFmod)(float, float) = fmodf;
    const float xs[] = {0.0f,   -0.0f,  1.0f,    -1.0f,       23.75f,      -23.75f,     24.0f,
                        -48.0f, 1e-45f, -3e-38f, 16777215.0f, 16777216.0f, 16777217.0f, -33554430.0f,
                        4.0e8f, 3e38f,  -3e38f,  0.1f,        kInf,        -kInf,       kNaN};
    const float ys[] = {2.0f, -2.0f, 24.0f, 0.1f, 3.0f, 1e-45f, 1e-30f, 7e37f, 3.4e38f, 0.0f, -0.0f, kInf, -kInf, kNaN};
    for (float x : xs) {
        for (float y : ys) {
            const float a = fmodExact(x, y), b = libFmod(x, y);
            EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)))
                << "fmod(" << x << ", " << y << "): " << a << " instead of " << b;
        }
    }
    // Random pairs of floats of every size and sign, and small whole divisors of all sorts of x.
    uint32_t state = 12345u;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 200000; ++i) {
        uint32_t bx = next(), by = next();
        float x, y;
        std::memcpy(&x, &bx, sizeof x);
        std::memcpy(&y, &by, sizeof y);
        if (i % 2 != 0) y = float(2 + int(by % 200u));
        if (i % 4 == 3) x = float(int32_t(bx)) / float(1u << (by % 24u));
        const float a = fmodExact(x, y), b = libFmod(x, y);
        ASSERT_TRUE(std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)))
            << "fmod(" << x << ", " << y << "): " << a << " instead of " << b;
    }
    // Every remainder of a whole range of quotients near the fast range's end.
    for (int k = -2000; k <= 2000; ++k) {
        const float x = 16777216.0f * 3.0f + float(k) * 4.0f, y = 3.0f;
        const float a = fmodExact(x, y), b = libFmod(x, y);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "fmod(" << x << ", " << y << ")";
    }
}

}  // namespace
