// Renders through the host equal the CPU renderer's picture for the record the parameter values
// stand for, bit for bit: every parameter that reaches the record, the mask, the render window
// and the band rule with its abort test.
#include <cmath>
#include <limits>

#include "PluginHost.h"
#include "ofxImageEffect.h"

namespace plugintest {
namespace {

using Edit = void (*)(MolvyParams&);

struct FieldCase {
    const char* base;  // edits that make the field matter (a style, a feature switched on)
    Edit baseRecord;
    const char* edit;  // the parameter under test
    Edit record;       // what it must change in the record
    bool visible;      // the change shows in the picture
};

void none(MolvyParams&) {}

// Style bases.
const char* const kWordStream = "styleMode=1";
const char* const kMosaic = "styleMode=2";
const char* const kScanLines = "styleMode=3";
const char* const kHologram = "styleMode=4";
const char* const kCrt = "styleMode=5";
const char* const kParticles = "styleMode=6";
void wordStream(MolvyParams& p) { p.styleMode = 1; }
void mosaic(MolvyParams& p) { p.styleMode = 2; }
void scanLines(MolvyParams& p) { p.styleMode = 3; }
void hologram(MolvyParams& p) { p.styleMode = 4; }
void crt(MolvyParams& p) { p.styleMode = 5; }
// Particle Field takes its cell size from the particle spacing.
void particles(MolvyParams& p) {
    p.styleMode = 6;
    p.cell = 7;
}

const FieldCase kFields[] = {
    {"", none, "pixelSort=true", [](MolvyParams& p) { p.pixelSort = 1; }, true},
    {"pixelSort=true", [](MolvyParams& p) { p.pixelSort = 1; }, "psAffect=2", [](MolvyParams& p) { p.psAffect = 2; },
     true},
    {"pixelSort=true", [](MolvyParams& p) { p.pixelSort = 1; }, "psThreshold=0.3",
     [](MolvyParams& p) { p.psThreshold = 0.3f; }, true},
    {"pixelSort=true", [](MolvyParams& p) { p.pixelSort = 1; }, "psLength=6", [](MolvyParams& p) { p.psLength = 6; },
     true},
    {"pixelSort=true", [](MolvyParams& p) { p.pixelSort = 1; }, "psReverse=true",
     [](MolvyParams& p) { p.psReverse = 1; }, true},
    {"", none, "molvyEnable=false", [](MolvyParams& p) { p.molvyEnable = 0; }, true},
    {"", none, "pack=5", [](MolvyParams& p) { p.pack = 5; }, true},  // procedural: atlas 0, 1
    {"", none, "pack=7",
     [](MolvyParams& p) {
         p.pack = 7;
         p.atlasOffset = 0;
         p.atlasCount = 16;
     },
     true},
    {"", none, "pack=8",
     [](MolvyParams& p) {
         p.pack = 8;
         p.atlasOffset = 16;
         p.atlasCount = 16;
     },
     true},
    {"", none, "pack=9",
     [](MolvyParams& p) {
         p.pack = 9;
         p.atlasOffset = 32;
         p.atlasCount = 16;
     },
     true},
    {"", none, "pack=10",
     [](MolvyParams& p) {
         p.pack = 10;
         p.atlasOffset = 48;
         p.atlasCount = 46;
     },
     true},
    {"", none, "cell=6", [](MolvyParams& p) { p.cell = 6; }, true},
    {"", none, "levels=3", [](MolvyParams& p) { p.nlevels = 3; }, true},
    {"", none, "invert=true", [](MolvyParams& p) { p.invert = 1; }, true},
    {"", none, "inputMode=1", [](MolvyParams& p) { p.inputMode = 1; }, true},
    {"inputMode=1", [](MolvyParams& p) { p.inputMode = 1; }, "edgeGain=20", [](MolvyParams& p) { p.edgeGain = 20.0f; },
     true},
    {"", none, "colorMode=1", [](MolvyParams& p) { p.colorMode = 1; }, true},
    {"colorMode=1", [](MolvyParams& p) { p.colorMode = 1; }, "fgColor=1,0.25,0.125",
     [](MolvyParams& p) {
         p.fgR = 1.0f;
         p.fgG = 0.25f;
         p.fgB = 0.125f;
     },
     true},
    {"colorMode=2", [](MolvyParams& p) { p.colorMode = 2; }, "gradColor=0,0.5,1",
     [](MolvyParams& p) {
         p.gradR = 0.0f;
         p.gradG = 0.5f;
         p.gradB = 1.0f;
     },
     true},
    {"", none, "bgColor=0.5,0.2,0.1",
     [](MolvyParams& p) {
         p.bgR = 0.5f;
         p.bgG = 0.2f;
         p.bgB = 0.1f;
     },
     true},
    {"", none, "levelMin=0.5", [](MolvyParams& p) { p.levelMin = 0.5f; }, true},
    {"", none, "levelMax=0.4", [](MolvyParams& p) { p.levelMax = 0.4f; }, true},
    {"", none, "orvane=24", [](MolvyParams& p) { p.orvane = 24; }, true},
    {"", none, "connect=1", [](MolvyParams& p) { p.connect = 1.0f; }, true},
    {"connect=1", [](MolvyParams& p) { p.connect = 1.0f; }, "connectThresh=0.1",
     [](MolvyParams& p) { p.connectThresh = 0.1f; }, true},
    {"connect=1", [](MolvyParams& p) { p.connect = 1.0f; }, "connectWidth=4",
     [](MolvyParams& p) { p.connectWidth = 4.0f; }, true},
    {"", none, "offsetX=-7.5", [](MolvyParams& p) { p.offsetX = -7.5f; }, true},
    {"", none, "offsetY=5.3", [](MolvyParams& p) { p.offsetY = 5.3f; }, true},
    {"", none, "lineSwitch=0.8", [](MolvyParams& p) { p.lineSwitch = 0.8f; }, true},
    {"", none, "jitter=0.9", [](MolvyParams& p) { p.jitter = 0.9f; }, true},
    {"", none, "flicker=0.9", [](MolvyParams& p) { p.flicker = 0.9f; }, true},
    {"", none, "pulseAmount=1", [](MolvyParams& p) { p.pulseAmount = 1.0f; }, true},
    {"pulseAmount=1", [](MolvyParams& p) { p.pulseAmount = 1.0f; }, "pulseRate=3.5",
     [](MolvyParams& p) { p.pulseRate = 3.5f; }, true},
    {"jitter=0.9", [](MolvyParams& p) { p.jitter = 0.9f; }, "seed=1234", [](MolvyParams& p) { p.seed = 1234; }, true},
    {"", none, "glowIntensity=2", [](MolvyParams& p) { p.glowIntensity = 2.0f; }, true},
    {"glowIntensity=2", [](MolvyParams& p) { p.glowIntensity = 2.0f; }, "glowThreshold=0.1",
     [](MolvyParams& p) { p.glowThreshold = 0.1f; }, true},
    {"glowIntensity=2", [](MolvyParams& p) { p.glowIntensity = 2.0f; }, "glowRadius=3",
     [](MolvyParams& p) { p.glowRadius = 3.0f; }, true},
    {"", none, "mix=0.35", [](MolvyParams& p) { p.mix = 0.35f; }, true},
    {"boostThresh=0.3", [](MolvyParams& p) { p.boostThresh = 0.3f; }, "boostAmount=2",
     [](MolvyParams& p) { p.boostAmount = 2.0f; }, true},
    {"boostAmount=2", [](MolvyParams& p) { p.boostAmount = 2.0f; }, "boostThresh=0.3",
     [](MolvyParams& p) { p.boostThresh = 0.3f; }, true},
    {"", none, "scanlineDark=0.7", [](MolvyParams& p) { p.scanlineDark = 0.7f; }, true},
    {"", none, kWordStream, wordStream, true},
    {kWordStream, wordStream, "scrollSpeed=1.5", [](MolvyParams& p) { p.scrollSpeed = 1.5f; }, true},
    {"", none, kMosaic, mosaic, true},
    {kMosaic, mosaic, "mosaicLevels=0", [](MolvyParams& p) { p.mosaicLevels = 0; }, true},
    {kMosaic, mosaic, "mosaicThresh=0.5", [](MolvyParams& p) { p.mosaicThresh = 0.5f; }, true},
    {kMosaic, mosaic, "mosaicGap=3", [](MolvyParams& p) { p.mosaicGap = 3.0f; }, true},
    {"", none, kScanLines, scanLines, true},
    {kScanLines, scanLines, "lineSpacing=10", [](MolvyParams& p) { p.lineSpacing = 10; }, true},
    {kScanLines, scanLines, "lineAmp=150", [](MolvyParams& p) { p.lineAmp = 150.0f; }, true},
    {kScanLines, scanLines, "lineWidth=4", [](MolvyParams& p) { p.lineWidth = 4.0f; }, true},
    {"", none, kHologram, hologram, true},
    {kHologram, hologram, "sparkleAmount=2", [](MolvyParams& p) { p.sparkleAmount = 2.0f; }, true},
    {kHologram, hologram, "sparkleSize=5", [](MolvyParams& p) { p.sparkleSize = 5; }, true},
    {kHologram, hologram, "sparkleSat=1", [](MolvyParams& p) { p.sparkleSat = 1.0f; }, true},
    {"", none, kCrt, crt, true},
    {"", none, kParticles, particles, true},
    {kParticles, particles, "particleSource=1", [](MolvyParams& p) { p.particleSource = 1; }, true},
    {kParticles, particles, "particleShape=3", [](MolvyParams& p) { p.particleShape = 3; }, true},
    {kParticles, particles, "particleSpacing=12",
     [](MolvyParams& p) {
         p.particleSpacing = 12;
         p.cell = 12;
     },
     true},
    {kParticles, particles, "cell=20", none, false},  // the grid's cell size does not reach Particle Field
    {kParticles, particles, "particleSize=5", [](MolvyParams& p) { p.particleSize = 5.0f; }, true},
    {kParticles, particles, "particleDensity=0.4", [](MolvyParams& p) { p.particleDensity = 0.4f; }, true},
    {kParticles, particles, "particleThreshold=0.5", [](MolvyParams& p) { p.particleThreshold = 0.5f; }, true},
    {kParticles, particles, "particleSoftness=0.4", [](MolvyParams& p) { p.particleSoftness = 0.4f; }, true},
    {kParticles, particles, "particleScatter=0", [](MolvyParams& p) { p.particleScatter = 0.0f; }, true},
    {kParticles, particles, "particleTurbulence=1.2", [](MolvyParams& p) { p.particleTurbulence = 1.2f; }, true},
    {kParticles, particles, "particleFrequency=3", [](MolvyParams& p) { p.particleFrequency = 3.0f; }, true},
    {kParticles, particles, "particleSpeed=3", [](MolvyParams& p) { p.particleSpeed = 3.0f; }, true},
    {kParticles, particles, "particleDissolve=0.6", [](MolvyParams& p) { p.particleDissolve = 0.6f; }, true},
    {"styleMode=6;particleDissolve=0.6",
     [](MolvyParams& p) {
         particles(p);
         p.particleDissolve = 0.6f;
     },
     "particleDissolveSoft=0.01", [](MolvyParams& p) { p.particleDissolveSoft = 0.01f; }, true},
    {"styleMode=6;particleDissolve=0.6",
     [](MolvyParams& p) {
         particles(p);
         p.particleDissolve = 0.6f;
     },
     "particleDissolveDir=3", [](MolvyParams& p) { p.particleDissolveDir = 3; }, true},
    {kParticles, particles, "particleOpacity=2.5", [](MolvyParams& p) { p.particleOpacity = 2.5f; }, true},
    {kParticles, particles, "particleHalo=1.8", [](MolvyParams& p) { p.particleHalo = 1.8f; }, true},
    // Parameters that a render never reads.
    {"", none, "presetName=Other", none, false},
    {"", none, "presetFolder=/nowhere", none, false},
};

class RenderTest : public PluginHost {};

// One parameter at a time: the render equals the reference for the record it must make, and
// (where it shows) that picture differs from the one without the change.
TEST_F(RenderTest, EveryParameterReachesItsRecordField) {
    start();
    const ofxhost::FloatImage frame = makeFrame(3);
    const std::string still = writeStill("still", frame);
    for (const FieldCase& c : kFields) {
        const std::string what = std::string(c.base) + " | " + c.edit;
        ofxhost::Instance& inst = node(still);
        set(c.base);
        set(c.edit);
        MolvyParams before = defaultRecord(3);
        c.baseRecord(before);
        MolvyParams after = before;
        c.record(after);
        ASSERT_EQ(renderStatus(3, inst.frame()), "") << what;
        const std::vector<float> want = reference(after, {&frame}, nullptr, defaultWords());
        expectOutput(want, what);
        if (c.visible) {
            const std::vector<float> without = reference(before, {&frame}, nullptr, defaultWords());
            EXPECT_GT(countDifferences(want.data(), without.data(), want.size()), 0) << what << " shows nothing";
        }
    }
    EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();
}

// Values the host may hold outside the declared ranges reach the record as they are.
TEST_F(RenderTest, OutOfRangeValuesReachTheRecordUnclamped) {
    start();
    const ofxhost::FloatImage frame = makeFrame(3);
    const std::string still = writeStill("still", frame);
    struct Case {
        const char* name;
        std::vector<double> value;
        Edit record;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"cell", {-5}, [](MolvyParams& p) { p.cell = -5; }},
        {"levels", {1000}, [](MolvyParams& p) { p.nlevels = 1000; }},
        {"glowIntensity", {1e300}, [](MolvyParams& p) { p.glowIntensity = INFINITY; }},
        {"offsetX", {-1e300}, [](MolvyParams& p) { p.offsetX = -INFINITY; }},
        {"edgeGain", {nan}, [](MolvyParams& p) { p.edgeGain = NAN; }},
        {"pack", {42}, [](MolvyParams& p) { p.pack = 42; }},
    };
    for (const Case& c : cases) {
        ofxhost::Instance& inst = node(still);
        ofxhost::ParamValue v;
        v.numbers = c.value;
        inst.setValue(c.name, v, 3);
        MolvyParams p = defaultRecord(3);
        c.record(p);
        ASSERT_EQ(renderStatus(3, inst.frame()), "") << c.name;
        expectOutput(reference(p, {&frame}, nullptr, defaultWords()), c.name);
    }
}

// The mask blends the effect over source image 0 (not the echo, not the sorted picture); a mask
// clip without an image at the render time is no mask.
TEST_F(RenderTest, MaskShowsTheEffectOverTheCurrentFrame) {
    start();
    std::map<int, ofxhost::FloatImage> frames;
    for (int f = 1; f <= 6; ++f) frames[f] = makeFrame(f);
    std::map<int, ofxhost::FloatImage> masks;
    for (int f = 1; f <= 5; ++f) masks[f] = makeMask(kW, kH, f);
    ofxhost::Instance& inst = node(writeSequence("in", frames), writeSequence("mask", masks));
    set("echoCount=3;echoDecay=0.5;pixelSort=true;posterizeTime=2");
    MolvyParams p = defaultRecord(4);
    p.echoCount = 3;
    p.echoDecay = 0.5f;
    p.pixelSort = 1;
    p.hasMask = 1;
    // At time 5 the frames are 4, 3, 2, but the mask is the one at 5.
    ASSERT_EQ(renderStatus(5, inst.frame()), "");
    expectOutput(reference(p, {&frames[4], &frames[3], &frames[2]}, &masks[5], defaultWords()), "mask at 5");
    const std::vector<float> unmasked = reference(p, {&frames[4], &frames[3], &frames[2]}, nullptr, defaultWords());
    EXPECT_GT(countDifferences(inst.output().pixels.data(), unmasked.data(), unmasked.size()), 0);
    // No mask frame at 6.
    p.frame = 6;
    p.hasMask = 0;
    ASSERT_EQ(renderStatus(6, inst.frame()), "");
    expectOutput(reference(p, {&frames[6], &frames[5], &frames[4]}, nullptr, defaultWords()), "no mask at 6");
    EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();
}

// Only the render window reaches the destination, and never more than source image 0 covers.
TEST_F(RenderTest, WritesOnlyTheWindowInsideSourceZero) {
    start();
    std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2, kW / 2, kH / 2)}};
    ofxhost::Instance& inst = node(writeSequence("in", frames));
    struct Case {
        int time;
        ofxhost::Rect window;
        ofxhost::Rect written;  // the window clipped to source image 0
    };
    const Case cases[] = {
        {1, {10, 20, 70, 50}, {10, 20, 70, 50}},
        {1, {0, 0, kW, kH}, {0, 0, kW, kH}},
        {2, {0, 0, kW, kH}, {0, 0, kW / 2, kH / 2}},
        {2, {30, 5, 90, 60}, {30, 5, kW / 2, kH / 2}},
    };
    for (const Case& c : cases) {
        inst.clearOutput(-3.0f);
        ASSERT_EQ(renderStatus(c.time, c.window), "");
        const ofxhost::FloatImage& src = frames[c.time];
        const std::vector<float> full = reference(defaultRecord(c.time), {&src}, nullptr, defaultWords());
        const ofxhost::FloatImage out = inst.output();
        long wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool in = x >= c.written.x1 && x < c.written.x2 && y >= c.written.y1 && y < c.written.y2;
                for (int k = 0; k < 4; ++k) {
                    const float got = out.pixels[(static_cast<size_t>(y) * kW + x) * 4 + k];
                    const float want = in ? full[(static_cast<size_t>(y) * src.width + x) * 4 + k] : -3.0f;
                    if (countDifferences(&got, &want, 1)) ++wrong;
                }
            }
        EXPECT_EQ(wrong, 0) << "time " << c.time << " window " << c.window.x1 << "," << c.window.y1 << ","
                            << c.window.x2 << "," << c.window.y2;
    }
}

// The bands the library makes for a window, and the rows each one copies: an abort aimed at one
// band leaves exactly its rows unwritten, and the frame is still rendered whole.
TEST_F(RenderTest, BandsSplitTheWindowAndEachStopsOnAbort) {
    struct Case {
        unsigned cpus;
        int w, h;
        unsigned bands;  // 0: one band on the render thread
        int abortBand;
        int firstRow, endRow;  // the rows the aborted band leaves unwritten
    };
    const Case cases[] = {
        {8, 100, 100, 2, 1, 50, 100}, {8, 100, 100, 2, 0, 0, 50}, {8, 4096, 1, 0, kRenderThread, 0, 1},
        {8, 10000, 10, 8, 4, 8, 10},  {8, 10000, 10, 8, 5, 0, 0}, {4, 4096, 5, 4, 1, 2, 4},
        {4, 4096, 5, 4, 2, 4, 5},     {4, 4096, 5, 4, 3, 0, 0},   {3, 96, 64, 0, kNoBand, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " on " + std::to_string(c.cpus) +
                                 " CPUs, abort band " + std::to_string(c.abortBand);
        start(c.cpus);
        const ofxhost::FloatImage frame = makeFrame(1, c.w, c.h);
        ofxhost::Instance& inst = node(writeStill("still" + std::to_string(c.w) + "x" + std::to_string(c.h), frame));
        inst.clearOutput(-3.0f);
        faults().bands.store(99);
        faults().abortBand.store(c.abortBand);
        ASSERT_EQ(renderStatus(1, inst.frame()), "") << what;
        faults().abortBand.store(kNoBand);
        EXPECT_EQ(faults().bands.load(), c.bands == 0 ? 99u : c.bands) << what;
        const std::vector<float> want = reference(defaultRecord(1), {&frame}, nullptr, defaultWords());
        const ofxhost::FloatImage out = inst.output();
        const size_t row = static_cast<size_t>(c.w) * 4;
        for (int y = 0; y < c.h; ++y) {
            const bool skipped = y >= c.firstRow && y < c.endRow;
            if (skipped) {
                const std::vector<float> cleared(row, -3.0f);
                EXPECT_EQ(countDifferences(&out.pixels[y * row], cleared.data(), row), 0) << what << ", row " << y;
            } else {
                EXPECT_EQ(countDifferences(&out.pixels[y * row], &want[y * row], row), 0) << what << ", row " << y;
            }
        }
    }
}

// The host's own abort: after k questions every band stops, so one band copies k rows.
TEST_F(RenderTest, AbortAfterSomeRowsKeepsTheRowsCopiedSoFar) {
    start(1);
    const ofxhost::FloatImage frame = makeFrame(1);
    ofxhost::Instance& inst = node(writeStill("still", frame));
    const std::vector<float> want = reference(defaultRecord(1), {&frame}, nullptr, defaultWords());
    for (int k : {0, 1, 10, kH}) {
        inst.clearOutput(-3.0f);
        host_->setAbortAfter(k);
        ASSERT_EQ(renderStatus(1, inst.frame()), "");
        const ofxhost::FloatImage out = inst.output();
        const size_t split = static_cast<size_t>(k) * kW * 4;
        const std::vector<float> cleared(out.pixels.size() - split, -3.0f);
        EXPECT_EQ(countDifferences(out.pixels.data(), want.data(), split), 0) << k;
        EXPECT_EQ(countDifferences(out.pixels.data() + split, cleared.data(), cleared.size()), 0) << k;
    }
    host_->setAbortAfter(-1);
}

}  // namespace
}  // namespace plugintest
