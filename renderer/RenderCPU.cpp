// The CPU frame renderer: runs the pass chain over plain float buffers. Each pass is a function
// of a range of its items (rows, columns or cells) and the frame's threads run the ranges, so
// every value is computed as it would be on one thread.
#include "Renderer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "Atlas.h"
#include "FrameThreads.h"
#include "GlowRows.h"
#include "ScratchBuffer.h"
#include "cpu/StyleRows.h"
#include "passes/Glow.h"
#include "passes/MainPass.h"
#include "passes/PixelSort.h"

MOLVY_NAMESPACE_BEGIN

namespace {

bool frameHasPixels(const MolvyParams& p) { return p.width > 0 && p.height > 0; }

// Every pass indexes pixels with 32-bit ints, so width x height x 4 must stay below 2^31.
void requireIndexableFrame(const MolvyParams& p) {
    if (!frameIndexable(p.width, p.height)) throw std::length_error("OrvaneMolvy: frame too large");
}

struct GridSize {
    int cell, w, h;
};

GridSize gridSize(const MolvyParams& p) {
    const int cell = cellSize(p);
    return {cell, gridCells(p.width, cell), gridCells(p.height, cell)};
}

// A half-open range of rows, columns or cells of one pass.
struct Span {
    int begin, end;
};

// Ranges of rows (or columns) are not split below these: enough work to be worth handing over,
// and the sort's threads seldom write the same cache line.
constexpr int kRowGrain = 4;
constexpr int kColumnGrain = 16;

// Runs pass(span) over [0, count) on the frame's threads.
template <typename Pass>
void forSpans(const FrameThreads& threads, int count, int grain, Pass pass) {
    threads.forRanges(count, grain, [&](std::ptrdiff_t b, std::ptrdiff_t e) { pass(Span{int(b), int(e)}); });
}

// Mean colours of the cells of rows of cells.
void reduceCellRows(const MolvyParams& p, const GridSize& g, const float* input, float* grid, Span cy) {
    for (int y = cy.begin; y < cy.end; ++y)
        for (int cx = 0; cx < g.w; ++cx) cellReduceCell(input, grid, cx, y, p.width, p.height, g.cell, g.w);
}

// Edge strengths in place; needs the mean colours of every neighbouring cell.
void edgeCellRows(const MolvyParams& p, const GridSize& g, float* grid, Span cy) {
    for (int y = cy.begin; y < cy.end; ++y)
        for (int cx = 0; cx < g.w; ++cx) cellEdgeCell(p, grid, cx, y, g.w, g.h);
}

void buildCellGrid(const FrameThreads& threads, const MolvyParams& p, const GridSize& g, const float* input,
                   float* grid) {
    forSpans(threads, g.h, 1, [&](Span cy) { reduceCellRows(p, g, input, grid, cy); });
    forSpans(threads, g.h, 1, [&](Span cy) { edgeCellRows(p, g, grid, cy); });
}

void sortColumns(const MolvyParams& p, const float* src, float* sorted, Span xs) {
    for (int x = xs.begin; x < xs.end; ++x) pixelSortColumn(p, src, sorted, x);
}

template <typename PixelStep>
void forEachPixel(const MolvyParams& p, Span rows, PixelStep step) {
    for (int y = rows.begin; y < rows.end; ++y)
        for (int x = 0; x < p.width; ++x) step(x, y);
}

// Particle Field: every pixel of a cell visits the same nine emitters, so each cell's emitter
// is made once per frame and the pixels only add up their light.
void makeEmitterRows(const MolvyParams& p, const GridSize& g, const float* grid, ParticleEmitterState* emitters,
                     Span cy) {
    const float phase = particlePhase(p);
    for (int y = cy.begin; y < cy.end; ++y)
        for (int cx = 0; cx < g.w; ++cx)
            emitters[std::size_t(y) * g.w + cx] = particleEmitterState(p, grid, g.cell, g.w, g.h, cx, y, phase);
}

// What the main pass reads besides the record: the pass input, the cell grid, the words and,
// for Particle Field, the emitters of every cell.
struct MainPassInputs {
    const float* input;
    const float* grid;
    const int* words;
    const ParticleEmitterState* emitters;
};

// The main pass over rows of output pixels.
void mainPassRows(const MolvyParams& p, const MainPassInputs& in, float* out, Span rows) {
    const float* input = in.input;
    const float* grid = in.grid;
    const int* words = in.words;
    if (p.molvyEnable == 0) {
        forEachPixel(p, rows, [&](int x, int y) {
            writePx(out, x, y, p.width, mainPassPixel(p, input, grid, kAtlasData, words, x, y));
        });
        return;
    }
    styleRows(p.styleMode)(p, StyleRowsInputs{input, grid, words, in.emitters}, out, rows.begin, rows.end);
}

void runMainPass(const FrameThreads& threads, const MolvyParams& p, const GridSize& g, const float* input,
                 const float* grid, const int* words, float* out) {
    std::vector<ParticleEmitterState> emitters;
    if (p.molvyEnable != 0 && p.styleMode == kStyleParticleField) {
        emitters.resize(std::size_t(g.w) * std::size_t(g.h));
        forSpans(threads, g.h, 1, [&](Span cy) { makeEmitterRows(p, g, grid, emitters.data(), cy); });
    }
    const MainPassInputs in{input, grid, words, emitters.data()};
    forSpans(threads, p.height, kRowGrain, [&](Span rows) { mainPassRows(p, in, out, rows); });
}

// The bloom, added to out in place: highlights into glowA, across into glowB, down into glowA.
// Each step needs the whole of the step before it.
void runGlow(const FrameThreads& threads, const MolvyParams& p, float* out) {
    ScratchBuffer glowA(std::size_t(p.width), std::size_t(p.height), 4, threads);
    ScratchBuffer glowB(std::size_t(p.width), std::size_t(p.height), 4, threads);
    float* a = glowA.data();
    float* b = glowB.data();
    const GlowSpread s = glowSpread(p);
    auto eachRows = [&](auto step) { forSpans(threads, p.height, kRowGrain, step); };
    eachRows([&](Span rows) { forEachPixel(p, rows, [&](int x, int y) { glowExtract(p, out, a, x, y); }); });
    eachRows([&](Span rows) { glowBlurRowsAcross(p, s, a, b, rows.begin, rows.end); });
    eachRows([&](Span rows) { glowBlurRowsDown(p, s, b, a, rows.begin, rows.end); });
    eachRows([&](Span rows) { forEachPixel(p, rows, [&](int x, int y) { glowComposite(p, out, a, out, x, y); }); });
}

}  // namespace

MOLVY_NAMESPACE_END

void OrvaneMolvy_RenderCPU(const MolvyParams& p, const float* src, const int32_t* words, float* out) {
    OrvaneMolvy_RenderCPU(p, src, words, out, FrameThreads(1));
}

void OrvaneMolvy_RenderCPU(const MolvyParams& p, const float* src, const int32_t* words, float* out,
                           const FrameThreads& threads) {
    using namespace molvy;
    if (!frameHasPixels(p)) return;
    requireIndexableFrame(p);
    const int32_t* block = words ? words : kEmptyWords;

    // The pass input: what the cell reduction averages and the main pass reads as orig.
    // After the sort the unsorted source is not read again.
    const float* input = src;
    ScratchBuffer sortBuf(p.pixelSort != 0 ? std::size_t(p.width) : 0, std::size_t(p.height), 4, threads);
    if (p.pixelSort != 0) {
        float* sorted = sortBuf.data();
        forSpans(threads, p.width, kColumnGrain, [&](Span xs) { sortColumns(p, src, sorted, xs); });
        input = sorted;
    }

    const GridSize g = gridSize(p);
    ScratchBuffer grid(std::size_t(g.w), std::size_t(g.h), 4);
    buildCellGrid(threads, p, g, input, grid.data());

    runMainPass(threads, p, g, input, grid.data(), block, out);

    if (glowOn(p)) runGlow(threads, p, out);
}
