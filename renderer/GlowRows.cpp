// The glow's blur steps, a row at a time.
#include "GlowRows.h"

#include <algorithm>
#include <cstddef>

#include "ScratchBuffer.h"

MOLVY_NAMESPACE_BEGIN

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

// Eight or sixteen floats that go through the adds together; plain SSE pairs where AVX is
// missing. They are moved in and out with memcpy, as rows hold no such alignment.
typedef float Floats8 __attribute__((vector_size(32)));
typedef float Floats16 __attribute__((vector_size(64)));

// The tap sums of blocks of eight vectors of the row, from 0 and in tap order, divided by the
// weight sum, alpha 1, as glowBlurStep writes them; then of single vectors. A block's sums stay
// in registers through all the taps, so a tap costs one load, one multiply and one add per
// vector. Returns how many of the n floats it wrote: all but fewer than one vector's worth.
template <typename Floats>
inline __attribute__((always_inline)) int blurVectors(const RowTaps& taps, float wsum, float* out, int n) {
    constexpr int kLanes = sizeof(Floats) / sizeof(float);
    constexpr int kBlock = 8;  // sums in flight: enough to hide the latency of the adds
    int i = 0;
    for (; i + kBlock * kLanes <= n; i += kBlock * kLanes) {
        Floats acc[kBlock] = {};
        for (int t = 0; t < taps.count; ++t) {
            const float* a = taps.in[t] + i;
            const float w = taps.w[t];
            for (int j = 0; j < kBlock; ++j) {
                Floats v;
                __builtin_memcpy(&v, a + kLanes * j, sizeof v);
                acc[j] = acc[j] + w * v;
            }
        }
        for (int j = 0; j < kBlock; ++j) {
            const Floats q = acc[j] / wsum;
            __builtin_memcpy(out + i + kLanes * j, &q, sizeof q);
        }
    }
    for (; i + kLanes <= n; i += kLanes) {
        Floats acc = {};
        for (int t = 0; t < taps.count; ++t) {
            Floats v;
            __builtin_memcpy(&v, taps.in[t] + i, sizeof v);
            acc = acc + taps.w[t] * v;
        }
        const Floats q = acc / wsum;
        __builtin_memcpy(out + i, &q, sizeof q);
    }
    for (int k = 3; k < i; k += 4) out[k] = 1.0f;
    return i;
}

// Chosen at the call rather than through an ifunc, whose resolver would run before a
// sanitizer's runtime is up. The build never contracts a multiply and an add into one, so the
// wider instructions round as the narrower ones do.
__attribute__((target("avx512f"))) int blurVectorsAvx512(const RowTaps& taps, float wsum, float* out, int n) {
    return blurVectors<Floats16>(taps, wsum, out, n);
}

__attribute__((target("avx2"))) int blurVectorsAvx2(const RowTaps& taps, float wsum, float* out, int n) {
    return blurVectors<Floats8>(taps, wsum, out, n);
}

int blurVectorsPlain(const RowTaps& taps, float wsum, float* out, int n) {
    return blurVectors<Floats8>(taps, wsum, out, n);
}

int blurVectorsWith(GlowVectors v, const RowTaps& taps, float wsum, float* out, int n) {
    switch (v) {
        case GlowVectors::Avx512:
            return blurVectorsAvx512(taps, wsum, out, n);
        case GlowVectors::Avx2:
            return blurVectorsAvx2(taps, wsum, out, n);
        case GlowVectors::Plain:
            break;
    }
    return blurVectorsPlain(taps, wsum, out, n);
}

// out = the blurred row of n floats (whole pixels): whole vectors first, then pixel by pixel.
void blurRow(GlowVectors v, const RowTaps& taps, float wsum, float* out, int n) {
    int i = blurVectorsWith(v, taps, wsum, out, n);
    for (; i < n; i += 4) {
        float acc[4] = {};
        for (int t = 0; t < taps.count; ++t)
            for (int c = 0; c < 4; ++c) acc[c] = acc[c] + taps.w[t] * taps.in[t][i + c];
        for (int c = 0; c < 3; ++c) out[i + c] = acc[c] / wsum;
        out[i + 3] = 1.0f;
    }
}

RowTaps rowTaps(const GlowSpread& s) {
    RowTaps taps;
    taps.count = 2 * s.radius + 1;
    for (int t = 0; t < taps.count; ++t) taps.w[t] = glowTapWeightAt(s, t - s.radius);
    return taps;
}

const float* rowAt(const float* frame, int width, int y) { return frame + std::ptrdiff_t(y) * width * 4; }

}  // namespace

GlowVectors glowVectorsOfCpu() {
    if (__builtin_cpu_supports("avx512f")) return GlowVectors::Avx512;
    if (__builtin_cpu_supports("avx2")) return GlowVectors::Avx2;
    return GlowVectors::Plain;
}

void glowBlurRowsAcross(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst, int y0, int y1,
                        GlowVectors v) {
    const int w = p.width, r = s.radius;
    const float wsum = glowWeightSum(s);
    // The row with its edge pixel repeated r times on each side: padded pixel i is pixel
    // clamp(i - r), the clamp of readPx, so tap k of pixel x is padded pixel x + k + r.
    ScratchBuffer padded(std::size_t(w) + 2 * std::size_t(r), 4, 1);
    RowTaps taps = rowTaps(s);
    for (int t = 0; t < taps.count; ++t) taps.in[t] = padded.data() + std::ptrdiff_t(t) * 4;
    for (int y = y0; y < y1; ++y) {
        const float* in = rowAt(src, w, y);
        float* row = padded.data();
        for (int i = 0; i < r; ++i) std::copy(in, in + 4, row + std::ptrdiff_t(i) * 4);
        std::copy(in, in + std::ptrdiff_t(w) * 4, row + std::ptrdiff_t(r) * 4);
        const float* last = in + std::ptrdiff_t(w - 1) * 4;
        for (int i = r + w; i < w + 2 * r; ++i) std::copy(last, last + 4, row + std::ptrdiff_t(i) * 4);
        blurRow(v, taps, wsum, dst + std::ptrdiff_t(y) * w * 4, w * 4);
    }
}

void glowBlurRowsDown(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst, int y0, int y1,
                      GlowVectors v) {
    const int w = p.width, h = p.height, r = s.radius;
    const float wsum = glowWeightSum(s);
    RowTaps taps = rowTaps(s);
    for (int x0 = 0; x0 < w * 4; x0 += kStripFloats) {
        const int len = std::min(kStripFloats, w * 4 - x0);
        for (int y = y0; y < y1; ++y) {
            for (int t = 0; t < taps.count; ++t) taps.in[t] = rowAt(src, w, clamp(y + t - r, 0, h - 1)) + x0;
            blurRow(v, taps, wsum, dst + std::ptrdiff_t(y) * w * 4 + x0, len);
        }
    }
}

MOLVY_NAMESPACE_END
