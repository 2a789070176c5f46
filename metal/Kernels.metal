// The ten compute kernels of the pass chain. Each one guards its grid and calls the pass code
// that the CPU renderer runs; buffer 11 is always the render record.
#include "../renderer/MolvyParams.h"
#include "../renderer/passes/EchoBlend.h"
#include "../renderer/passes/PixelSort.h"
#include "../renderer/passes/CellGrid.h"
#include "../renderer/passes/MainPass.h"
#include "../renderer/passes/Glow.h"
#include "../renderer/passes/MaskBlend.h"

MV_FN bool outsideFrame(MV_CONSTANT const MolvyParams& p, int x, int y) { return x >= p.width || y >= p.height; }

kernel void EchoBlend(device const float* src0 [[buffer(0)]], device const float* src1 [[buffer(1)]],
                      device const float* src2 [[buffer(2)]], device const float* src3 [[buffer(3)]],
                      device const float* src4 [[buffer(4)]], device const float* src5 [[buffer(5)]],
                      device const float* src6 [[buffer(6)]], device const float* src7 [[buffer(7)]],
                      device float* out [[buffer(8)]], constant MolvyParams& p [[buffer(11)]],
                      uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    device const float* srcs[ECHO_MAX] = {src0, src1, src2, src3, src4, src5, src6, src7};
    int count = clamp(p.echoCount, 1, ECHO_MAX);
    float w[ECHO_MAX];
    float divisor = echoWeights(p.echoDecay, count, w);
    float4 acc = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    for (int k = 0; k < count; ++k) {
        acc = acc + readPx(srcs[k], x, y, p.width, p.height) * w[k];
    }
    writePx(out, x, y, p.width, acc / divisor);
}

kernel void PixelSort(device const float* src [[buffer(0)]], device float* dst [[buffer(1)]],
                      constant MolvyParams& p [[buffer(11)]], uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    if (x >= p.width) return;
    pixelSortColumn(p, src, dst, x);
}

kernel void CellReduce(device const float* src [[buffer(0)]], device float* grid [[buffer(1)]],
                       constant MolvyParams& p [[buffer(11)]], uint2 gid [[thread_position_in_grid]]) {
    int cell = cellSize(p);
    int gridW = gridCells(p.width, cell);
    int gridH = gridCells(p.height, cell);
    int cx = int(gid.x);
    int cy = int(gid.y);
    if (cx >= gridW || cy >= gridH) return;
    cellReduceCell(src, grid, cx, cy, p.width, p.height, cell, gridW);
}

kernel void CellEdge(device float* grid [[buffer(1)]], constant MolvyParams& p [[buffer(11)]],
                     uint2 gid [[thread_position_in_grid]]) {
    int cell = cellSize(p);
    int gridW = gridCells(p.width, cell);
    int gridH = gridCells(p.height, cell);
    int cx = int(gid.x);
    int cy = int(gid.y);
    if (cx >= gridW || cy >= gridH) return;
    cellEdgeCell(p, grid, cx, cy, gridW, gridH);
}

kernel void OrvaneMolvyMain(device const float* src [[buffer(0)]], device float* out [[buffer(8)]],
                            device const float* grid [[buffer(9)]], device const float* atlas [[buffer(10)]],
                            constant MolvyParams& p [[buffer(11)]], device const int* words [[buffer(12)]],
                            uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    writePx(out, x, y, p.width, mainPassPixel(p, src, grid, atlas, words, x, y));
}

kernel void GlowExtract(device const float* base [[buffer(0)]], device float* highlights [[buffer(1)]],
                        constant MolvyParams& p [[buffer(11)]], uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    glowExtract(p, base, highlights, x, y);
}

kernel void GlowBlurH(device const float* src [[buffer(0)]], device float* dst [[buffer(1)]],
                      constant MolvyParams& p [[buffer(11)]], uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    GlowSpread s = glowSpread(p);
    glowBlurH(p, s, src, dst, x, y);
}

kernel void GlowBlurV(device const float* src [[buffer(0)]], device float* dst [[buffer(1)]],
                      constant MolvyParams& p [[buffer(11)]], uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    GlowSpread s = glowSpread(p);
    glowBlurV(p, s, src, dst, x, y);
}

kernel void GlowComposite(device const float* base [[buffer(0)]], device const float* blur [[buffer(1)]],
                          device float* out [[buffer(8)]], constant MolvyParams& p [[buffer(11)]],
                          uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    glowComposite(p, base, blur, out, x, y);
}

// With no mask in use the effect passes unchanged (mask weight 1).
kernel void MaskComposite(device const float* cur [[buffer(0)]], device const float* effect [[buffer(1)]],
                          device const float* mask [[buffer(2)]], device float* out [[buffer(8)]],
                          constant MolvyParams& p [[buffer(11)]], uint2 gid [[thread_position_in_grid]]) {
    int x = int(gid.x);
    int y = int(gid.y);
    if (outsideFrame(p, x, y)) return;
    float4 eff = readPx(effect, x, y, p.width, p.height);
    if (p.hasMask != 0) {
        eff = maskBlendPixel(readPx(cur, x, y, p.width, p.height), eff, readPx(mask, x, y, p.width, p.height));
    }
    writePx(out, x, y, p.width, eff);
}
