// A frame, its record and its filled cell grid, with the front of the main pass and the two
// styles evaluated at any pixel. Tests edit p and call buildGrid() when the grid depends on it.
#ifndef MOLVY_TESTS_STYLE_SCENE_H
#define MOLVY_TESTS_STYLE_SCENE_H

#include <functional>
#include <utility>
#include <vector>

#include "MolvyParams.h"
#include "TestRecord.h"
#include "passes/MainPass.h"

using namespace molvy;  // the pass code under test

struct StyleScene {
    MolvyParams p;
    std::vector<float> src;
    std::vector<float> grid;

    StyleScene(const MolvyParams& record, std::vector<float> image) : p(record), src(std::move(image)) { buildGrid(); }

    void buildGrid() {
        int cell = cellSize(p);
        int gw = gridCells(p.width, cell);
        int gh = gridCells(p.height, cell);
        grid.assign(static_cast<size_t>(gw) * gh * 4, 0.0f);
        for (int cy = 0; cy < gh; ++cy)
            for (int cx = 0; cx < gw; ++cx)
                cellReduceCell(src.data(), grid.data(), cx, cy, p.width, p.height, cell, gw);
        for (int cy = 0; cy < gh; ++cy)
            for (int cx = 0; cx < gw; ++cx) cellEdgeCell(p, grid.data(), cx, cy, gw, gh);
    }

    FrontValues front(int x, int y) const { return mainPassFront(p, src.data(), grid.data(), x, y); }
    float3 crt(int x, int y) const { return styleSpectralCrt(p, src.data(), front(x, y)); }
    float3 particles(int x, int y) const { return styleParticleField(p, grid.data(), front(x, y)); }
};

// Every channel of pixel (x, y) holds y * 1000 + x, so a sampled value names its pixel.
inline std::vector<float> coordImage(int width, int height) {
    std::vector<float> f = makeFrame(width, height, 0.0f, 0.0f, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) f[(static_cast<size_t>(y) * width + x) * 4 + c] = float(y * 1000 + x);
    return f;
}

// A frame painted cell by cell with colour(cx, cy).
inline std::vector<float> cellImage(int width, int height, int cell, const std::function<float3(int, int)>& colour) {
    std::vector<float> f = makeFrame(width, height, 0.0f, 0.0f, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float3 c = colour(x / cell, y / cell);
            size_t i = (static_cast<size_t>(y) * width + x) * 4;
            f[i] = c.x;
            f[i + 1] = c.y;
            f[i + 2] = c.z;
        }
    return f;
}

inline float3 grey(float v) { return make_float3(v, v, v); }

// A record with every moving part of both styles switched on, so changes reach every branch.
inline MolvyParams busyStyleRecord(int styleMode, int width, int height) {
    MolvyParams p = makeTestRecord(width, height);
    p.styleMode = styleMode;
    p.cell = 3;
    p.colorMode = kColorGradient;
    p.orvane = 2;
    p.lineSwitch = 0.7f;
    p.lineAmp = 9.0f;
    p.jitter = 0.4f;
    p.lineSpacing = 2;
    p.boostAmount = 1.0f;
    p.boostThresh = 0.5f;
    p.flicker = 0.2f;
    p.pulseAmount = 0.3f;
    p.pulseRate = 6.0f;
    p.frame = 17;
    p.seed = 5;
    p.particleSize = 4.0f;
    p.particleThreshold = 0.2f;
    p.particleScatter = 0.8f;
    p.particleTurbulence = 1.2f;
    p.particleFrequency = 0.9f;
    p.particleSpeed = 0.7f;
    p.particleDissolve = 0.3f;
    p.particleDissolveDir = kDissolveRadial;
    p.particleHalo = 0.6f;
    return p;
}

#endif
