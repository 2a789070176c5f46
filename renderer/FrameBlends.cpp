#include "FrameBlends.h"

#include "passes/EchoBlend.h"
#include "passes/MaskBlend.h"

void echoBlendFrames(const float* const* frames, int count, float decay, std::size_t floats, float* out) {
    if (count > ECHO_MAX) count = ECHO_MAX;
    float w[ECHO_MAX];
    const float inv = 1.0f / echoWeights(decay, count, w);
    for (std::size_t i = 0; i < floats; ++i) out[i] = 0.0f;
    for (int k = 0; k < count; ++k) {
        const float* f = frames[k];
        for (std::size_t i = 0; i < floats; ++i) out[i] += w[k] * f[i];
    }
    for (std::size_t i = 0; i < floats; ++i) out[i] *= inv;
}

void maskBlendFrame(const float* cur, const float* mask, std::size_t floats, float* eff) {
    for (std::size_t i = 0; i + 3 < floats; i += 4) {
        const float4 r = maskBlendPixel(make_float4(cur[i], cur[i + 1], cur[i + 2], cur[i + 3]),
                                        make_float4(eff[i], eff[i + 1], eff[i + 2], eff[i + 3]),
                                        make_float4(mask[i], mask[i + 1], mask[i + 2], mask[i + 3]));
        eff[i] = r.x;
        eff[i + 1] = r.y;
        eff[i + 2] = r.z;
        eff[i + 3] = r.w;
    }
}
