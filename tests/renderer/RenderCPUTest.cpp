/*
 * Runs whole frames through OrvaneMolvy_RenderCPU, from the record and source pixels to the output
 * buffer. The output is filled with a marker value beforehand, so the tests can tell written
 * pixels from untouched ones: empty and oversized frames must leave the marker alone, and the
 * robustness tests must find none in the alpha channel. Those tests set one record field at a time
 * to an extreme value, using setters generated from the field table, and repeat this for each
 * style number from -1 to 7.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "Atlas.h"
#include "MolvyParamsFields.h"
#include "Renderer.h"
#include "ScratchBuffer.h"
#include "TestRecord.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kUnwritten = -12345.5f;

// out has the size of src, so src has to hold width * height * 4 floats for the record's frame.
std::vector<float> render(const MolvyParams& p, const std::vector<float>& src, const int* words = nullptr) {
    std::vector<float> out(src.size(), kUnwritten);
    OrvaneMolvy_RenderCPU(p, src.data(), words, out.data());
    return out;
}

float redAt(const std::vector<float>& img, int width, int x, int y) { return img[(y * width + x) * 4]; }

TEST(RenderCPU, EffectOffCopiesTheInputBitForBit) {
    MolvyParams p = makeTestRecord(13, 7);
    p.molvyEnable = 0;
    p.mix = 0.3f;
    p.scanlineDark = 1.0f;
    std::vector<float> src = makeFrame(13, 7, 0.25f, -2.0f, 7.0f, 0.4f);
    src[5] = kNaN;
    src[10] = -kInf;
    std::vector<float> out = render(p, src);
    // The bytes are compared because the NaN in the frame would be unequal to its own copy.
    EXPECT_EQ(std::memcmp(out.data(), src.data(), src.size() * sizeof(float)), 0);
}

TEST(RenderCPU, CellGridFeedsTheStyleByLumaOrEdge) {
    // Left half black, right half white; cells of 8 over 32 x 8 pixels, full Blocks at the top level.
    const int w = 32, h = 8;
    std::vector<float> src = makeFrame(w, h, 0.0f, 0.0f, 0.0f, 0.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 16; x < w; ++x)
            for (int c = 0; c < 3; ++c) src[(y * w + x) * 4 + c] = 1.0f;
    MolvyParams p = makeTestRecord(w, h);
    p.pack = 2;
    p.nlevels = 2;
    struct Case {
        int inputMode;
        float cells[4];
    };
    // By luma the two white cells are full. By edge the cells on either side of the step, 1 and 2,
    // are full, and the outer two see no difference.
    const Case cases[] = {{0, {0, 0, 1, 1}}, {1, {0, 1, 1, 0}}};
    for (const Case& c : cases) {
        p.inputMode = c.inputMode;
        std::vector<float> out = render(p, src);
        for (int cx = 0; cx < 4; ++cx) EXPECT_EQ(redAt(out, w, cx * 8 + 4, 4), c.cells[cx]) << c.inputMode << " " << cx;
        for (size_t i = 3; i < out.size(); i += 4) ASSERT_EQ(out[i], 0.5f);
    }
}

TEST(RenderCPU, FramesWithoutPixelsWriteNothing) {
    struct Case {
        int w, h;
    };
    // A size of 0 or less in one direction is enough, even with INT_MAX in the other: such a frame
    // is empty, not too large.
    for (Case c : {Case{0, 0}, {0, 5}, {5, 0}, {-3, 4}, {4, -3}, {INT_MIN, INT_MIN}, {0, INT_MAX}}) {
        MolvyParams p = makeTestRecord(c.w, c.h);
        std::vector<float> src(16, 1.0f), out(16, kUnwritten);
        OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
        EXPECT_EQ(out, std::vector<float>(16, kUnwritten)) << c.w << " x " << c.h;
    }
}

TEST(RenderCPU, FramesBeyondThirtyTwoBitIndexingAreRefusedUntouched) {
    struct Case {
        int w, h;
    };
    // 32768 * 16384 * 4 floats is 2^31, one more than an int can index; for 46341 x 46341 the
    // pixel count alone is too large. The buffers hold just 16 floats, so the size has to be
    // refused before the first read or write.
    for (Case c : {Case{32768, 16384}, {16384, 32768}, {46341, 46341}, {INT_MAX, 1}, {INT_MAX, INT_MAX}}) {
        MolvyParams p = makeTestRecord(c.w, c.h);
        std::vector<float> src(16, 1.0f), out(16, kUnwritten);
        EXPECT_THROW(OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data()), std::length_error)
            << c.w << " x " << c.h;
        EXPECT_EQ(out, std::vector<float>(16, kUnwritten));
    }
}

TEST(ScratchBuffer, ZeroFilledEmptyWhenCountIsZeroAndSizeChecked) {
    ScratchBuffer b(3, 5, 4);
    ASSERT_EQ(b.size(), 60u);
    for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b.data()[i], 0.0f);
    ScratchBuffer none(0, 9, 4);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.data(), nullptr);
    const size_t maxSize = std::numeric_limits<size_t>::max();
    // Half of the size_t range times 3 already overflows while the element count is being formed.
    EXPECT_THROW(ScratchBuffer(maxSize / 2, 3, 4), std::length_error);
    EXPECT_THROW(ScratchBuffer(maxSize / 4 + 1, 1, 1), std::length_error);  // the count fits, its bytes do not
}

// One record field set to a hostile value, applied by name.
struct FieldValue {
    const char* field;
    void (*apply)(MolvyParams&, double);
    bool isInt;
};

// A lambda without captures converts to the plain function pointer in FieldValue. A double holds
// each int exactly, so INT_MIN and INT_MAX reach the field unchanged.
#define FIELD_SETTER(name, type) \
    {#name, [](MolvyParams& p, double v) { p.name = type(v); }, std::is_same<type, int>::value},
const FieldValue kFields[] = {MOLVY_RECORD_FIELDS(FIELD_SETTER)};
#undef FIELD_SETTER

const double kIntValues[] = {INT_MIN, -7, -1, 0, 1, 2, 8, 11, 100, INT_MAX};
const double kFloatValues[] = {kNaN, kInf, -kInf, -1e30, -1.0, 0.0, 0.5, 1.0, 3e9, 1e30};

// Turns many features on together, so that an extreme value in one field meets running code
// instead of a feature that is switched off.
MolvyParams featuresOn(int w, int h) {
    MolvyParams p = makeTestRecord(w, h);
    p.cell = 4;
    p.pack = 10;
    p.atlasOffset = 48;
    p.atlasCount = 46;
    p.colorMode = 0;
    p.orvane = 9;
    p.connect = 0.7f;
    p.connectThresh = 0.1f;
    p.lineSwitch = 0.3f;
    p.jitter = 0.4f;
    p.flicker = 0.5f;
    p.pulseAmount = 0.5f;
    p.pulseRate = 3.0f;
    p.boostAmount = 0.8f;
    p.boostThresh = 0.3f;
    p.scanlineDark = 0.4f;
    p.glowIntensity = 0.5f;
    p.pixelSort = 1;
    p.wordCount = 3;
    p.scrollSpeed = 0.5f;
    p.frame = 17;
    p.mix = 0.8f;
    return p;
}

// A frame with ordinary, negative, huge and non-finite colours.
std::vector<float> hostileFrame(int w, int h) {
    std::vector<float> f = makeFrame(w, h, 0.3f, 0.6f, 0.9f);
    const float specials[] = {kNaN, kInf, -kInf, -5.0f, 1e30f, 2.0f};
    // Steps of 7 over four-float pixels visit the channels in turn: index 0 is red, 7 alpha, 14
    // blue and 21 green.
    for (size_t i = 0; i < f.size(); i += 7) f[i] = specials[(i / 7) % 6];
    return f;
}

TEST(RenderCPURobustness, EveryFieldAtHostileValuesRendersEveryPixel) {
    struct Frame {
        int w, h;
    };
    const Frame frames[] = {{1, 1}, {13, 7}};
    int block[128];
    for (int i = 0; i < 128; ++i) block[i] = (i % 3 == 0) ? INT_MIN + i : INT_MAX - i;
    for (const Frame& fr : frames) {
        const std::vector<float> plain = makeFrame(fr.w, fr.h, 0.3f, 0.6f, 0.9f, 0.5f);
        for (bool on : {false, true}) {
            const MolvyParams base = on ? featuresOn(fr.w, fr.h) : makeTestRecord(fr.w, fr.h);
            for (const FieldValue& field : kFields) {
                // The buffers are sized for this frame, so a different width or height would no
                // longer match them.
                if (std::strcmp(field.field, "width") == 0 || std::strcmp(field.field, "height") == 0) continue;
                // Int fields get their own list because converting a NaN or 1e30 to int is
                // undefined.
                const double* values = field.isInt ? kIntValues : kFloatValues;
                const size_t count = field.isInt ? std::size(kIntValues) : std::size(kFloatValues);
                for (size_t k = 0; k < count; ++k) {
                    for (int style = -1; style <= 7; ++style) {
                        MolvyParams p = base;
                        p.styleMode = style;
                        field.apply(p, values[k]);
                        std::vector<float> out = render(p, plain, on ? block : nullptr);
                        // Alpha stands for the whole pixel. A NaN there passes, since it differs
                        // from the marker: the test asks whether the pixel was written, not what
                        // it holds.
                        for (size_t i = 3; i < out.size(); i += 4)
                            ASSERT_NE(out[i], kUnwritten) << field.field << " = " << values[k] << ", style " << style;
                    }
                }
            }
        }
    }
}

TEST(RenderCPURobustness, NonFiniteSourceColoursRenderEveryStyle) {
    for (int style = -1; style <= 7; ++style) {
        MolvyParams p = featuresOn(13, 7);
        p.styleMode = style;
        // No word block is passed although featuresOn sets wordCount to 3, so the styles also have
        // to cope with a null pointer here.
        std::vector<float> out = render(p, hostileFrame(13, 7));
        for (size_t i = 3; i < out.size(); i += 4) ASSERT_NE(out[i], kUnwritten) << style;
    }
}

}  // namespace
