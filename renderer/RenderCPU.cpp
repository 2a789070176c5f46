// The CPU frame renderer: runs the pass chain over plain float buffers on the calling thread.
#include "Renderer.h"

#include <stdexcept>

#include "Atlas.h"
#include "ScratchBuffer.h"
#include "passes/MainPass.h"

namespace {

bool frameHasPixels(const MolvyParams& p) { return p.width > 0 && p.height > 0; }

// Every pass indexes pixels with 32-bit ints, so width x height x 4 must stay below 2^31.
void requireIndexableFrame(const MolvyParams& p)
{
    const int64_t pixels = int64_t(p.width) * int64_t(p.height);
    if (pixels >= (int64_t(1) << 29)) throw std::length_error("OrvaneMolvy: frame too large");
}

struct GridSize {
    int cell, w, h;
};

GridSize gridSize(const MolvyParams& p)
{
    const int cell = cellSize(p);
    return {cell, gridCells(p.width, cell), gridCells(p.height, cell)};
}

// Mean colours of every cell, then their edge strengths in place.
void buildCellGrid(const MolvyParams& p, const GridSize& g, const float* input, float* grid)
{
    for (int cy = 0; cy < g.h; ++cy)
        for (int cx = 0; cx < g.w; ++cx)
            cellReduceCell(input, grid, cx, cy, p.width, p.height, g.cell, g.w);
    for (int cy = 0; cy < g.h; ++cy)
        for (int cx = 0; cx < g.w; ++cx)
            cellEdgeCell(p, grid, cx, cy, g.w, g.h);
}

void runMainPass(const MolvyParams& p, const float* input, const float* grid, const int* words, float* out)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            writePx(out, x, y, p.width, mainPassPixel(p, input, grid, kAtlasData, words, x, y));
}

}  // namespace

void OrvaneMolvy_RenderCPU(const MolvyParams& p, const float* src, const int32_t* words, float* out)
{
    if (!frameHasPixels(p)) return;
    requireIndexableFrame(p);
    const int32_t* block = words ? words : kEmptyWords;

    // The pass input: what the cell reduction averages and the main pass reads as orig.
    const float* input = src;

    const GridSize g = gridSize(p);
    ScratchBuffer grid(std::size_t(g.w), std::size_t(g.h), 4);
    buildCellGrid(p, g, input, grid.data());

    runMainPass(p, input, grid.data(), block, out);
}
