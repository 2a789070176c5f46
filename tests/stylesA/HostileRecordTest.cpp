// Any record renders in each of these styles without a fault: the sanitizer build is the oracle.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Renderer.h"
#include "TestRecord.h"

namespace {

// Pairs a member pointer, through which the tests write the field of any record, with the name
// shown when a check fails.
struct IntField {
    const char* name;
    int MolvyParams::*field;
};
struct FloatField {
    const char* name;
    float MolvyParams::*field;
};

const IntField kIntFields[] = {
    {"cell", &MolvyParams::cell},
    {"nlevels", &MolvyParams::nlevels},
    {"invert", &MolvyParams::invert},
    {"inputMode", &MolvyParams::inputMode},
    {"colorMode", &MolvyParams::colorMode},
    {"orvane", &MolvyParams::orvane},
    {"frame", &MolvyParams::frame},
    {"seed", &MolvyParams::seed},
    {"mosaicLevels", &MolvyParams::mosaicLevels},
    {"lineSpacing", &MolvyParams::lineSpacing},
    {"sparkleSize", &MolvyParams::sparkleSize},
    {"textOffset", &MolvyParams::textOffset},
    {"textCount", &MolvyParams::textCount},
    {"atlasCell", &MolvyParams::atlasCell},
};
// INT_MIN cannot be negated and INT_MAX cannot be incremented without signed overflow, so
// unguarded arithmetic on a field shows up in the sanitizer build.
const int kIntValues[] = {INT_MIN, -1, 0, 1, 3, INT_MAX};

const FloatField kFloatFields[] = {
    {"edgeGain", &MolvyParams::edgeGain},
    {"fgR", &MolvyParams::fgR},
    {"gradG", &MolvyParams::gradG},
    {"bgB", &MolvyParams::bgB},
    {"levelMin", &MolvyParams::levelMin},
    {"levelMax", &MolvyParams::levelMax},
    {"offsetX", &MolvyParams::offsetX},
    {"offsetY", &MolvyParams::offsetY},
    {"lineSwitch", &MolvyParams::lineSwitch},
    {"jitter", &MolvyParams::jitter},
    {"flicker", &MolvyParams::flicker},
    {"pulseRate", &MolvyParams::pulseRate},
    {"pulseAmount", &MolvyParams::pulseAmount},
    {"boostAmount", &MolvyParams::boostAmount},
    {"boostThresh", &MolvyParams::boostThresh},
    {"lineAmp", &MolvyParams::lineAmp},
    {"lineWidth", &MolvyParams::lineWidth},
    {"sparkleAmount", &MolvyParams::sparkleAmount},
    {"sparkleSat", &MolvyParams::sparkleSat},
    {"mosaicThresh", &MolvyParams::mosaicThresh},
    {"mosaicGap", &MolvyParams::mosaicGap},
    {"scanlineDark", &MolvyParams::scanlineDark},
    {"mix", &MolvyParams::mix},
};
// 1e30 is finite but overflows to infinity when squared. Converting NaN, an infinity or 1e30 to
// int is undefined behaviour, so a style has to limit such values before it uses them as an index
// or a count.
const float kFloatValues[] = {-INFINITY, -1e30f, -1.0f, 0.0f, NAN, 0.5f, 1e30f, INFINITY};

const int kStyles[] = {kStyleMosaic, kStyleScanLines, kStyleHologram};
// With the cell size of 2 set below, none of these sizes is a whole number of cells.
const int kSizes[][2] = {{1, 1}, {3, 5}, {17, 9}};

// A picture with ordinary values, and one with every kind of float a source may carry.
std::vector<float> picture(int w, int h, bool hostile) {
    const float odd[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 2.5f, -0.5f};
    std::vector<float> f = makeFrame(w, h, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < f.size(); ++i) {
        // Seven values over four channels shift from pixel to pixel, so in the larger pictures
        // each odd value reaches each channel, alpha included. The 1 by 1 picture holds just the
        // first four. The ordinary picture steps from 0 to 1 in tenths.
        f[i] = hostile ? odd[i % 7] : float(i % 11) / 10.0f;
    }
    return f;
}

// Runs one change through three sizes, two pictures and three styles, 18 renders in all. A failed
// ASSERT leaves only this function, so the loops of the calling test go on with the next value.
void renderEverywhere(const std::string& what, const std::function<void(MolvyParams&)>& change) {
    for (const auto& size : kSizes) {
        for (bool hostile : {false, true}) {
            std::vector<float> src = picture(size[0], size[1], hostile);
            for (int style : kStyles) {
                MolvyParams p = makeTestRecord(size[0], size[1]);
                p.cell = 2;
                p.styleMode = style;
                // Boost and sparkle get nonzero amounts, so that a change to some other field is
                // tried with them turned up.
                p.boostAmount = 1.0f;
                p.boostThresh = 0.0f;
                p.sparkleAmount = 1.0f;
                // Applied last, so that the value under test wins over the settings above.
                change(p);
                // Neither picture contains -7, so an alpha that was never written fails the check
                // below.
                std::vector<float> out(src.size(), -7.0f);
                OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
                for (size_t i = 3; i < out.size(); i += 4) {
                    // NaN never equals itself, so a NaN alpha is accepted when both sides are NaN.
                    // Colour channels are not checked, since hostile values may leave anything in
                    // them.
                    ASSERT_TRUE(out[i] == src[i] || (out[i] != out[i] && src[i] != src[i]))
                        << what << " style " << style << ": alpha passes through";
                }
            }
        }
    }
}

TEST(HostileRecord, IntFieldsAtTheirExtremes) {
    // One field at a time, with the others at their usual values, so the name in a failure message
    // points to the field responsible. The 14 fields and 6 values make 1512 renders.
    for (const IntField& f : kIntFields)
        for (int v : kIntValues)
            renderEverywhere(std::string(f.name) + "=" + std::to_string(v), [&](MolvyParams& p) { p.*(f.field) = v; });
}

TEST(HostileRecord, FloatFieldsAtTheirExtremes) {
    for (const FloatField& f : kFloatFields)
        for (float v : kFloatValues)
            renderEverywhere(std::string(f.name) + "=" + std::to_string(v), [&](MolvyParams& p) { p.*(f.field) = v; });
}

TEST(HostileRecord, EverythingHostileAtOnce) {
    for (int v : {INT_MIN, INT_MAX}) {
        for (float fv : {NAN, INFINITY, -INFINITY}) {
            // Sets every listed field together, which reaches combinations that the single-field
            // tests cannot. Size and style are not in the lists and keep the values from
            // renderEverywhere, while cell, boost and sparkle are overwritten.
            renderEverywhere("all", [&](MolvyParams& p) {
                for (const IntField& f : kIntFields) p.*(f.field) = v;
                for (const FloatField& f : kFloatFields) p.*(f.field) = fv;
            });
        }
    }
}

}  // namespace
