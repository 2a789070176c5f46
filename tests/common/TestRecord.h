// A plain render record for tests: a small frame, the effect on, full mix, white on black,
// every optional feature off. Tests set the fields their case is about.
#ifndef MOLVY_TEST_RECORD_H
#define MOLVY_TEST_RECORD_H

#include <cstring>
#include <vector>

#include "MolvyParams.h"

inline MolvyParams makeTestRecord(int width, int height) {
    MolvyParams p;
    std::memset(&p, 0, sizeof p);
    p.width = width;
    p.height = height;
    p.molvyEnable = 1;
    p.cell = 8;
    p.nlevels = 8;
    p.edgeGain = 1.0f;
    p.colorMode = 1;
    p.fgR = p.fgG = p.fgB = 1.0f;
    p.gradR = 1.0f;
    p.levelMin = 0.0f;
    p.levelMax = 1.0f;
    p.connectThresh = 0.5f;
    p.connectWidth = 1.0f;
    p.echoCount = 1;
    p.glowThreshold = 0.7f;
    p.glowRadius = 8.0f;
    p.mix = 1.0f;
    p.atlasCell = 16;
    p.atlasOffset = 0;
    p.atlasCount = 1;
    p.wordCount = 1;
    p.boostThresh = 0.8f;
    p.lineSpacing = 6;
    p.lineWidth = 1.0f;
    p.sparkleSize = 2;
    p.mosaicLevels = 2;
    p.mosaicThresh = 0.1f;
    p.textOffset = 48;
    p.textCount = 46;
    p.particleSize = 1.5f;
    p.particleDensity = 1.0f;
    p.particleSoftness = 0.1f;
    p.particleDissolveSoft = 0.1f;
    p.particleOpacity = 1.0f;
    return p;
}

// An RGBA float frame filled with one colour.
inline std::vector<float> makeFrame(int width, int height, float r, float g, float b, float a = 1.0f) {
    std::vector<float> f(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < f.size(); i += 4) {
        f[i] = r;
        f[i + 1] = g;
        f[i + 2] = b;
        f[i + 3] = a;
    }
    return f;
}

#endif
