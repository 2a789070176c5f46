// A small frame with its filled cell grid and a synthetic atlas, for calling the styles directly
// with the values the front of the main pass computes.
#ifndef MOLVY_TESTS_STYLE_SCENE_H
#define MOLVY_TESTS_STYLE_SCENE_H

#include <vector>

#include "TestRecord.h"
#include "passes/MainPass.h"

using namespace molvy;  // the pass code under test

constexpr int kSceneGlyphTexels = 16 * 16;
constexpr int kSceneAtlasFloats = 94 * kSceneGlyphTexels;

struct StyleScene {
    MolvyParams p;
    std::vector<float> src;
    std::vector<float> grid;
    std::vector<float> atlas;

    StyleScene(int width, int height, int cell, int styleMode)
        : p(makeTestRecord(width, height)),
          src(makeFrame(width, height, 0.0f, 0.0f, 0.0f)),
          atlas(kSceneAtlasFloats, 0.0f) {
        p.cell = cell;
        p.styleMode = styleMode;
    }

    // Fills every pixel of cell (cx, cy) with the grey v (or the colour r, g, b).
    void setCell(int cx, int cy, float r, float g, float b) {
        int c = cellSize(p);
        for (int y = cy * c; y < (cy + 1) * c && y < p.height; ++y) {
            for (int x = cx * c; x < (cx + 1) * c && x < p.width; ++x) setPixel(x, y, r, g, b);
        }
    }
    void setCellGrey(int cx, int cy, float v) { setCell(cx, cy, v, v, v); }
    void setPixel(int x, int y, float r, float g, float b) {
        float* px = &src[(static_cast<size_t>(y) * p.width + x) * 4];
        px[0] = r;
        px[1] = g;
        px[2] = b;
    }
    void fill(float r, float g, float b) { src = makeFrame(p.width, p.height, r, g, b); }

    // Every texel of character g set to cov.
    void setGlyph(int g, float cov) {
        for (int i = 0; i < kSceneGlyphTexels; ++i) atlas[g * kSceneGlyphTexels + i] = cov;
    }
    void setAllGlyphs(float cov) { atlas.assign(kSceneAtlasFloats, cov); }

    int gridW() const { return gridCells(p.width, cellSize(p)); }
    int gridH() const { return gridCells(p.height, cellSize(p)); }

    // Reduces the frame into the grid and computes the edges, as the renderer does.
    void buildGrid() {
        int c = cellSize(p);
        grid.assign(static_cast<size_t>(gridW()) * gridH() * 4, 0.0f);
        for (int cy = 0; cy < gridH(); ++cy)
            for (int cx = 0; cx < gridW(); ++cx)
                cellReduceCell(src.data(), grid.data(), cx, cy, p.width, p.height, c, gridW());
        for (int cy = 0; cy < gridH(); ++cy)
            for (int cx = 0; cx < gridW(); ++cx) cellEdgeCell(p, grid.data(), cx, cy, gridW(), gridH());
    }

    FrontValues front(int x, int y) const { return mainPassFront(p, src.data(), grid.data(), x, y); }

    // The style's colour g at output pixel (x, y); the grid must be built.
    float3 style(int x, int y) const {
        FrontValues f = front(x, y);
        switch (p.styleMode) {
            case kStyleMosaic:
                return styleMosaic(p, grid.data(), atlas.data(), f);
            case kStyleScanLines:
                return styleScanLines(p, grid.data(), atlas.data(), f);
            default:
                return styleHologram(p, f);
        }
    }
};

inline bool sameColour(float3 a, float3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

#endif
