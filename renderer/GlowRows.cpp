// The glow's blur steps, a row at a time.
#include "GlowRows.h"

#include <algorithm>
#include <cstddef>

#include "ScratchBuffer.h"

namespace {

// Floats of a row that go through the down blur together: the taps' rows of such a strip
// stay in the cache from one output row to the next.
constexpr int kStripFloats = 1024;

// The taps of one output row: tap t reads the row at in[t] (already shifted to its offset)
// with weight w[t], in glowBlurStep's order.
struct RowTaps {
    const float* in[2 * GLOW_MAX_RADIUS + 1];
    float w[2 * GLOW_MAX_RADIUS + 1];
    int count;
};

// Eight floats that go through the adds together; plain SSE pairs where AVX is missing. They
// are moved in and out with memcpy, as rows hold no such alignment.
typedef float Floats8 __attribute__((vector_size(32)));

// out = the blurred row of n floats (whole pixels, n a multiple of 8): each float's tap sum
// from 0 and in tap order, divided by the weight sum, alpha 1, as glowBlurStep writes it. A
// block's sums stay in registers through all the taps, so a tap costs one load, one multiply
// and one add per eight floats.
__attribute__((target_clones("avx2", "default"))) void blurRowBlocks(const RowTaps& taps, float wsum, float* out,
                                                                     int n)
{
    constexpr int kBlock = 8;  // sums in flight: enough to hide the latency of the adds
    // By reference: a vector passed by value would change the call ABI without AVX.
    auto finish = [&](float* o, const Floats8& acc) {
        const Floats8 b = acc / wsum;
        __builtin_memcpy(o, &b, sizeof b);
        o[3] = 1.0f;
        o[7] = 1.0f;
    };
    int i = 0;
    for (; i + 8 * kBlock <= n; i += 8 * kBlock) {
        Floats8 acc[kBlock] = {};
        for (int t = 0; t < taps.count; ++t) {
            const float* a = taps.in[t] + i;
            const float w = taps.w[t];
            for (int j = 0; j < kBlock; ++j) {
                Floats8 v;
                __builtin_memcpy(&v, a + 8 * j, sizeof v);
                acc[j] = acc[j] + w * v;
            }
        }
        for (int j = 0; j < kBlock; ++j) finish(out + i + 8 * j, acc[j]);
    }
    for (; i < n; i += 8) {
        Floats8 acc = {};
        for (int t = 0; t < taps.count; ++t) {
            Floats8 v;
            __builtin_memcpy(&v, taps.in[t] + i, sizeof v);
            acc = acc + taps.w[t] * v;
        }
        finish(out + i, acc);
    }
}

// The same for any n of whole pixels.
void blurRow(const RowTaps& taps, float wsum, float* out, int n)
{
    const int n8 = n & ~7;
    blurRowBlocks(taps, wsum, out, n8);
    if (n8 == n) return;
    float acc[4] = {};
    for (int t = 0; t < taps.count; ++t)
        for (int c = 0; c < 4; ++c) acc[c] = acc[c] + taps.w[t] * taps.in[t][n8 + c];
    for (int c = 0; c < 3; ++c) out[n8 + c] = acc[c] / wsum;
    out[n8 + 3] = 1.0f;
}

RowTaps rowTaps(const GlowSpread& s)
{
    RowTaps taps;
    taps.count = 2 * s.radius + 1;
    for (int t = 0; t < taps.count; ++t) taps.w[t] = glowTapWeightAt(s, t - s.radius);
    return taps;
}

const float* rowAt(const float* frame, int width, int y) { return frame + std::ptrdiff_t(y) * width * 4; }

}  // namespace

void glowBlurRowsAcross(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst, int y0, int y1)
{
    const int w = p.width, r = s.radius;
    const float wsum = glowWeightSum(s);
    // The row with its edge pixel repeated r times on each side: padded pixel i is pixel
    // clamp(i - r), the clamp of readPx, so tap k of pixel x is padded pixel x + k + r.
    ScratchBuffer padded(std::size_t(w) + 2 * std::size_t(r), 4, 1);
    RowTaps taps = rowTaps(s);
    for (int t = 0; t < taps.count; ++t) taps.in[t] = padded.data() + std::ptrdiff_t(t) * 4;
    for (int y = y0; y < y1; ++y) {
        const float* in = rowAt(src, w, y);
        for (int i = 0; i < w + 2 * r; ++i) {
            const float* px = in + std::ptrdiff_t(clamp(i - r, 0, w - 1)) * 4;
            std::copy(px, px + 4, padded.data() + std::ptrdiff_t(i) * 4);
        }
        blurRow(taps, wsum, dst + std::ptrdiff_t(y) * w * 4, w * 4);
    }
}

void glowBlurRowsDown(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst, int y0, int y1)
{
    const int w = p.width, h = p.height, r = s.radius;
    const float wsum = glowWeightSum(s);
    RowTaps taps = rowTaps(s);
    for (int x0 = 0; x0 < w * 4; x0 += kStripFloats) {
        const int len = std::min(kStripFloats, w * 4 - x0);
        for (int y = y0; y < y1; ++y) {
            for (int t = 0; t < taps.count; ++t) taps.in[t] = rowAt(src, w, clamp(y + t - r, 0, h - 1)) + x0;
            blurRow(taps, wsum, dst + std::ptrdiff_t(y) * w * 4 + x0, len);
        }
    }
}
