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

// Four more taps for n running sums, one after the other for each sum, so that a sum is
// loaded and stored once for four taps.
void addFourTaps(float* __restrict sum, const RowTaps& taps, int t, int n)
{
    const float* __restrict a = taps.in[t];
    const float* __restrict b = taps.in[t + 1];
    const float* __restrict c = taps.in[t + 2];
    const float* __restrict d = taps.in[t + 3];
    const float wa = taps.w[t], wb = taps.w[t + 1], wc = taps.w[t + 2], wd = taps.w[t + 3];
    for (int i = 0; i < n; ++i) sum[i] = (((sum[i] + wa * a[i]) + wb * b[i]) + wc * c[i]) + wd * d[i];
}

void addTap(float* __restrict sum, const RowTaps& taps, int t, int n)
{
    const float* __restrict a = taps.in[t];
    const float wa = taps.w[t];
    for (int i = 0; i < n; ++i) sum[i] = sum[i] + wa * a[i];
}

// out = the blurred row of n floats (whole pixels): the tap sums from 0, divided by the
// weight sum, alpha 1, as glowBlurStep writes it.
void blurRow(const RowTaps& taps, float wsum, float* out, int n)
{
    std::fill(out, out + n, 0.0f);
    int t = 0;
    for (; t + 4 <= taps.count; t += 4) addFourTaps(out, taps, t, n);
    for (; t < taps.count; ++t) addTap(out, taps, t, n);
    for (int i = 0; i < n; i += 4) {
        out[i] = out[i] / wsum;
        out[i + 1] = out[i + 1] / wsum;
        out[i + 2] = out[i + 2] / wsum;
        out[i + 3] = 1.0f;
    }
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
