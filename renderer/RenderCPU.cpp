// The CPU frame renderer: runs the pass chain over plain float buffers on the calling thread.
#include "Renderer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "Atlas.h"
#include "GlowRows.h"
#include "ScratchBuffer.h"
#include "passes/Glow.h"
#include "passes/MainPass.h"
#include "passes/PixelSort.h"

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

void runPixelSort(const MolvyParams& p, const float* src, float* sorted)
{
    for (int x = 0; x < p.width; ++x) pixelSortColumn(p, src, sorted, x);
}

template <typename PixelStep>
void forEachPixel(const MolvyParams& p, PixelStep step)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) step(x, y);
}

// Writes pixel(f) for every pixel with the effect on, row by row and output cell by output cell,
// working out the front's frame, row and cell values once each.
template <typename StyledPixel>
void forEachFront(const MolvyParams& p, const float* input, const float* grid, float* out, StyledPixel pixel)
{
    const FrontFrame fr = frontFrame(p);
    for (int y = 0; y < p.height; ++y) {
        const FrontRow r = frontRow(p, fr, y);
        for (int cxOut = 0; cxOut < fr.gridW; ++cxOut) {
            const FrontShift s = frontShift(p, fr, r, cxOut);
            const int x0 = cxOut * fr.cell;
            const int x1 = x0 + std::min(fr.cell, p.width - x0);
            for (int x = x0; x < x1; ++x) {
                const FrontValues f = mainPassFrontAt(p, fr, r, s, input, grid, x);
                writePx(out, x, y, p.width, pixel(f));
            }
        }
    }
}

// Particle Field: every pixel of a cell visits the same nine emitters, so each cell's emitter
// is made once per frame and the pixels only add up their light.
void runParticleFieldPass(const MolvyParams& p, const GridSize& g, const float* input, const float* grid,
                          float* out)
{
    std::vector<ParticleEmitterState> emitters(std::size_t(g.w) * std::size_t(g.h));
    const float phase = particlePhase(p);
    for (int cy = 0; cy < g.h; ++cy)
        for (int cx = 0; cx < g.w; ++cx)
            emitters[std::size_t(cy) * g.w + cx] = particleEmitterState(p, grid, g.cell, g.w, g.h, cx, cy, phase);
    forEachFront(p, input, grid, out, [&](const FrontValues& f) {
        return mainPassBack(p, f, styleParticleFieldFromStates(p, emitters.data(), f));
    });
}

// The value made for the last key asked for: neighbouring pixels mostly share their sampling
// cell or their row, so a value of either is made once for each run of pixels that share it.
template <typename Value>
class LastValue {
public:
    template <typename Make>
    const Value& get(int key, Make make)
    {
        if (!valid_ || key != key_) {
            value_ = make();
            key_ = key;
            valid_ = true;
        }
        return value_;
    }

private:
    bool valid_ = false;
    int key_ = 0;
    Value value_{};
};

int sampledCell(const FrontValues& f) { return f.cy * f.gridW + f.cx; }

void runMainPass(const MolvyParams& p, const GridSize& g, const float* input, const float* grid, const int* words,
                 float* out)
{
    if (p.molvyEnable == 0) {
        forEachPixel(p, [&](int x, int y) {
            writePx(out, x, y, p.width, mainPassPixel(p, input, grid, kAtlasData, words, x, y));
        });
        return;
    }
    switch (p.styleMode) {
    case kStyleParticleField:
        runParticleFieldPass(p, g, input, grid, out);
        return;
    case kStyleWordStream: {
        LastValue<int> letter;
        forEachFront(p, input, grid, out, [&](const FrontValues& f) {
            const int l = letter.get(sampledCell(f), [&] { return wordStreamLetter(p, words, f.cx, f.cy); });
            return mainPassBack(p, f, styleWordStreamLetter(p, grid, kAtlasData, f, l));
        });
        return;
    }
    case kStyleMosaic: {
        LastValue<MosaicTile> tile;
        forEachFront(p, input, grid, out, [&](const FrontValues& f) {
            const MosaicTile& t =
                tile.get(sampledCell(f), [&] { return mosaicTile(p, grid, f.cx, f.cy, f.gridW, f.gridH, f.nlev); });
            return mainPassBack(p, f, styleMosaicTile(p, kAtlasData, f, t));
        });
        return;
    }
    case kStyleSpectralCrt: {
        LastValue<float> tear;
        forEachFront(p, input, grid, out, [&](const FrontValues& f) {
            const float t = tear.get(f.y, [&] { return crtBandShift(p, crtBand(p, f.y)); });
            return mainPassBack(p, f, styleSpectralCrtTorn(p, input, f, t));
        });
        return;
    }
    default:
        forEachFront(p, input, grid, out,
                     [&](const FrontValues& f) { return mainPassStyled(p, input, grid, kAtlasData, words, f); });
    }
}

// The bloom, added to out in place: highlights into glowA, across into glowB, down into glowA.
void runGlow(const MolvyParams& p, float* out)
{
    ScratchBuffer glowA(std::size_t(p.width), std::size_t(p.height), 4);
    ScratchBuffer glowB(std::size_t(p.width), std::size_t(p.height), 4);
    float* a = glowA.data();
    float* b = glowB.data();
    const GlowSpread s = glowSpread(p);
    forEachPixel(p, [&](int x, int y) { glowExtract(p, out, a, x, y); });
    glowBlurRowsAcross(p, s, a, b);
    glowBlurRowsDown(p, s, b, a);
    forEachPixel(p, [&](int x, int y) { glowComposite(p, out, a, out, x, y); });
}

}  // namespace

void OrvaneMolvy_RenderCPU(const MolvyParams& p, const float* src, const int32_t* words, float* out)
{
    if (!frameHasPixels(p)) return;
    requireIndexableFrame(p);
    const int32_t* block = words ? words : kEmptyWords;

    // The pass input: what the cell reduction averages and the main pass reads as orig.
    // After the sort the unsorted source is not read again.
    const float* input = src;
    ScratchBuffer sortBuf(p.pixelSort != 0 ? std::size_t(p.width) : 0, std::size_t(p.height), 4);
    if (p.pixelSort != 0) {
        runPixelSort(p, src, sortBuf.data());
        input = sortBuf.data();
    }

    const GridSize g = gridSize(p);
    ScratchBuffer grid(std::size_t(g.w), std::size_t(g.h), 4);
    buildCellGrid(p, g, input, grid.data());

    runMainPass(p, g, input, grid.data(), block, out);

    if (glowOn(p)) runGlow(p, out);
}
