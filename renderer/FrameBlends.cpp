/*
 * Blends whole frames on the CPU: a weighted average of several frames, and a masked mix written
 * over the effect picture. The overloads without threads pass a one-thread FrameThreads to the
 * threaded ones, so both share one loop. Each output float depends only on its own float or pixel,
 * so the split into ranges doesn't change the result.
 */
#include "FrameBlends.h"

#include "FrameThreads.h"
#include "passes/EchoBlend.h"
#include "passes/MaskBlend.h"

namespace {

// Ranges of floats are not split below this: the blends are a few operations per float.
constexpr std::ptrdiff_t kFloatGrain = 65536;

// body(first float, end float) over runs of `unit` floats (1, or 4 for whole pixels) of the
// first floats / unit * unit floats, on the frame's threads.
template <typename Body>
void forFloatRanges(const FrameThreads& threads, std::size_t floats, std::size_t unit, Body body) {
    // Counting in units keeps a range border from cutting a pixel: with unit 4 the grain is 16384
    // pixels, still 65536 floats.
    threads.forRanges(std::ptrdiff_t(floats / unit), kFloatGrain / std::ptrdiff_t(unit),
                      [&](std::ptrdiff_t b, std::ptrdiff_t e) { body(std::size_t(b) * unit, std::size_t(e) * unit); });
}

}  // namespace

void echoBlendFrames(const float* const* frames, int count, float decay, std::size_t floats, float* out) {
    echoBlendFrames(frames, count, decay, floats, out, FrameThreads(1));
}

void echoBlendFrames(const float* const* frames, int count, float decay, std::size_t floats, float* out,
                     const FrameThreads& threads) {
    // w has room for ECHO_MAX weights, so frames past that are ignored.
    if (count > ECHO_MAX) count = ECHO_MAX;
    float w[ECHO_MAX];
    const float inv = 1.0f / molvy::echoWeights(decay, count, w);
    forFloatRanges(threads, floats, 1, [&](std::size_t begin, std::size_t end) {
        // Clearing comes before any frame is read, so out must not overlap one of the frames.
        for (std::size_t i = begin; i < end; ++i) out[i] = 0.0f;
        for (int k = 0; k < count; ++k) {
            const float* f = frames[k];
            for (std::size_t i = begin; i < end; ++i) out[i] += w[k] * f[i];
        }
        for (std::size_t i = begin; i < end; ++i) out[i] *= inv;
    });
}

void maskBlendFrame(const float* cur, const float* mask, std::size_t floats, float* eff) {
    maskBlendFrame(cur, mask, floats, eff, FrameThreads(1));
}

void maskBlendFrame(const float* cur, const float* mask, std::size_t floats, float* eff, const FrameThreads& threads) {
    forFloatRanges(threads, floats, 4, [&](std::size_t begin, std::size_t end) {
        using namespace molvy;
        for (std::size_t i = begin; i < end; i += 4) {
            // All four channels of eff are read before the first is written, which lets the blend
            // work in place.
            const float4 r = maskBlendPixel(make_float4(cur[i], cur[i + 1], cur[i + 2], cur[i + 3]),
                                            make_float4(eff[i], eff[i + 1], eff[i + 2], eff[i + 3]),
                                            make_float4(mask[i], mask[i + 1], mask[i + 2], mask[i + 3]));
            eff[i] = r.x;
            eff[i + 1] = r.y;
            eff[i + 2] = r.z;
            eff[i + 3] = r.w;
        }
    });
}
