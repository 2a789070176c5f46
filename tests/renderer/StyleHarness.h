// A small hand-filled cell grid and a synthetic atlas, for driving one pixel of the main pass
// without depending on the real glyphs.
#ifndef MOLVY_TEST_STYLE_HARNESS_H
#define MOLVY_TEST_STYLE_HARNESS_H

#include <cmath>
#include <vector>

#include "Atlas.h"
#include "TestRecord.h"
#include "passes/MainPass.h"

using namespace molvy;  // the pass code under test

// Texel (row, col) of character g holds g * 256 + row * 16 + col, so a coverage read back from an
// output pixel (white on black) names the character and texel it came from.
inline std::vector<float> makeTexelIdAtlas() {
    std::vector<float> a(kAtlasCharCount * kAtlasCharSize * kAtlasCharSize);
    for (size_t i = 0; i < a.size(); ++i) a[i] = float(i);
    return a;
}

inline int glyphOf(float texelId) { return int(texelId) / 256; }

struct StyleHarness {
    MolvyParams p;
    std::vector<float> src, grid, atlas = makeTexelIdAtlas();
    const int* words = kEmptyWords;

    // cell is the record's cell size; the grid starts black with edge strength 0.
    StyleHarness(int width, int height, int cell) : p(makeTestRecord(width, height)) {
        p.cell = cell;
        src = makeFrame(width, height, 0.0f, 0.0f, 0.0f);
        grid.assign(size_t(gridW()) * gridH() * 4, 0.0f);
    }

    int gridW() const { return gridCells(p.width, cellSize(p)); }
    int gridH() const { return gridCells(p.height, cellSize(p)); }

    // A grey cell of luma v (every channel v), with an edge strength.
    void setCell(int cx, int cy, float v, float edge = 0.0f) { setCellRgb(cx, cy, v, v, v, edge); }
    void setCellRgb(int cx, int cy, float r, float g, float b, float edge = 0.0f) {
        float* c = &grid[(size_t(cy) * gridW() + cx) * 4];
        c[0] = r;
        c[1] = g;
        c[2] = b;
        c[3] = edge;
    }
    void fillCells(float v) {
        for (int cy = 0; cy < gridH(); ++cy)
            for (int cx = 0; cx < gridW(); ++cx) setCell(cx, cy, v);
    }

    FrontValues front(int x, int y) const { return mainPassFront(p, src.data(), grid.data(), x, y); }
    float4 pixel(int x, int y) const { return mainPassPixel(p, src.data(), grid.data(), atlas.data(), words, x, y); }
};

#endif
