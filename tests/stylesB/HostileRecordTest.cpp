// Any record must render without a fault (the sanitizer build is the judge here): every field
// that either style or the front reads, set to hostile values, on frames of awkward sizes, both
// through the style functions and through the whole renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Renderer.h"
#include "StyleScene.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinities, NaN and values near the float limit show up where a float is converted to int or
// scaled before it is clamped; the ordinary values are there so that the plain branches run too.
const float kHostileFloats[] = {-kInf, -3.4e38f, -1e9f, -1.0f, 0.0f, 0.5f, 1.0f, 1e9f, 3.4e38f, kInf, kNaN};
// The limits and their neighbours catch overflow: adding 1 to the maximum or negating the minimum
// does not fit in an int. 0 and -1 catch a division or remainder by an unclamped field.
const int kHostileInts[] = {std::numeric_limits<int>::min(), -2147483647, -1, 0, 1, 2, 7, 2147483646,
                            std::numeric_limits<int>::max()};

// A field's name, for the failure message, and a pointer to the member, so that one loop can set
// any of them.
struct FloatField {
    const char* name;
    float MolvyParams::*field;
};
struct IntField {
    const char* name;
    int MolvyParams::*field;
};

// Writes the name and the member pointer from one word, so the two cannot drift apart.
#define F(f) \
    FloatField { #f, &MolvyParams::f }
#define I(f) \
    IntField { #f, &MolvyParams::f }
// Width, height and styleMode are in neither table. The size has to match the image buffer, and
// the style is the parameter of the test. A new field that a style reads needs a row here to be
// covered.
const FloatField kFloatFields[] = {F(edgeGain),
                                   F(fgR),
                                   F(fgG),
                                   F(fgB),
                                   F(gradR),
                                   F(gradG),
                                   F(gradB),
                                   F(bgR),
                                   F(bgG),
                                   F(bgB),
                                   F(offsetX),
                                   F(offsetY),
                                   F(lineSwitch),
                                   F(jitter),
                                   F(flicker),
                                   F(boostAmount),
                                   F(boostThresh),
                                   F(pulseRate),
                                   F(pulseAmount),
                                   F(lineAmp),
                                   F(particleSize),
                                   F(particleDensity),
                                   F(particleThreshold),
                                   F(particleSoftness),
                                   F(particleScatter),
                                   F(particleTurbulence),
                                   F(particleFrequency),
                                   F(particleSpeed),
                                   F(particleDissolve),
                                   F(particleDissolveSoft),
                                   F(particleOpacity),
                                   F(particleHalo)};
const IntField kIntFields[] = {I(cell),        I(nlevels),        I(invert),        I(inputMode),
                               I(colorMode),   I(orvane),         I(frame),         I(seed),
                               I(lineSpacing), I(particleSource), I(particleShape), I(particleDissolveDir)};
#undef F
#undef I

struct Frame {
    int width, height;
};
// A single pixel, a single column, a single row and two odd sizes, all smaller than many cell
// sizes, so neighbour lookups run into the border at once.
const Frame kFrames[] = {{1, 1}, {1, 9}, {7, 1}, {3, 5}, {13, 11}};

// Pixels with hostile values of their own.
std::vector<float> hostileImage(Frame fr) {
    std::vector<float> img = makeFrame(fr.width, fr.height, 0.5f, 0.25f, 0.75f);
    const float values[] = {kNaN, kInf, -kInf, 3.4e38f, -2.0f, 0.0f, 1.0f};
    // Every third float is replaced while a pixel has four, so the hit moves through red, alpha,
    // blue and green from pixel to pixel. Alpha is therefore hostile too.
    for (size_t i = 0; i < img.size(); ++i)
        if (i % 3 == 0) img[i] = values[(i / 3) % 7];
    return img;
}

// Runs the style over every pixel directly and the whole renderer over the frame; the renderer
// writes every pixel and keeps the pass input's alpha. Returns how many pixels it checked.
size_t renderAll(const MolvyParams& p, const std::vector<float>& image) {
    StyleScene s(p, image);
    std::vector<float3> direct;
    // The colours are only counted, not checked, as NaN is a possible result here. The calls
    // matter because they run the style functions directly.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            direct.push_back(p.styleMode == kStyleSpectralCrt ? s.crt(x, y) : s.particles(x, y));
    std::vector<float> out(image.size(), -7.0f);
    OrvaneMolvy_RenderCPU(p, image.data(), nullptr, out.data());
    size_t checked = 0;
    for (size_t i = 3; i < out.size(); i += 4) {
        // Alpha is compared as bytes because it can be NaN, which is not equal to itself.
        // Returning 0 fails the caller's check, as no frame has 0 pixels.
        if (std::memcmp(&out[i], &image[i], sizeof(float)) != 0) return 0;
        ++checked;
    }
    return checked == direct.size() ? checked : 0;
}

class HostileRecord : public ::testing::TestWithParam<int> {};

// Each record differs from a working one in a single field, so the message names the culprit. That
// makes 32 * 11 + 12 * 9 = 460 records for each frame.
TEST_P(HostileRecord, EveryFieldAtEveryHostileValue) {
    for (Frame fr : kFrames) {
        SCOPED_TRACE(::testing::Message() << fr.width << "x" << fr.height);
        std::vector<float> plain = makeFrame(fr.width, fr.height, 0.6f, 0.3f, 0.9f);
        for (const FloatField& f : kFloatFields)
            for (float v : kHostileFloats) {
                // Built anew each time, so no hostile value carries over to the next.
                MolvyParams p = busyStyleRecord(GetParam(), fr.width, fr.height);
                p.*f.field = v;
                ASSERT_EQ(renderAll(p, plain), size_t(fr.width * fr.height)) << f.name << " = " << v;
            }
        for (const IntField& f : kIntFields)
            for (int v : kHostileInts) {
                MolvyParams p = busyStyleRecord(GetParam(), fr.width, fr.height);
                p.*f.field = v;
                ASSERT_EQ(renderAll(p, plain), size_t(fr.width * fr.height)) << f.name << " = " << v;
            }
    }
}

TEST_P(HostileRecord, AllFieldsHostileAtOnceOverHostilePixels) {
    for (Frame fr : kFrames) {
        SCOPED_TRACE(::testing::Message() << fr.width << "x" << fr.height);
        // Field j takes value (k + j) modulo the list length. Over the 11 rounds each float field
        // meets every float value once, and each int field meets all 9 of its values, two of them
        // twice.
        for (size_t k = 0; k < std::size(kHostileFloats); ++k) {
            MolvyParams p = busyStyleRecord(GetParam(), fr.width, fr.height);
            // The loop variable must stay a reference: the index comes from its address inside the
            // table, which a copy would not have.
            for (const FloatField& f : kFloatFields)
                p.*f.field = kHostileFloats[(k + size_t(&f - kFloatFields)) % std::size(kHostileFloats)];
            for (const IntField& f : kIntFields)
                p.*f.field = kHostileInts[(k + size_t(&f - kIntFields)) % std::size(kHostileInts)];
            ASSERT_EQ(renderAll(p, hostileImage(fr)), size_t(fr.width * fr.height)) << "mix " << k;
        }
    }
}

// Runs both tests once for each style. The names become part of the test names, where only
// letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Styles, HostileRecord, ::testing::Values(int(kStyleSpectralCrt), int(kStyleParticleField)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kStyleSpectralCrt ? std::string("SpectralCrt")
                                                                    : std::string("ParticleField");
                         });

}  // namespace
