// The colour mode: the ink of characters, lines and particles, from the source picture, one
// fixed colour, or a gradient from the fixed colour to the gradient colour.
#ifndef MOLVY_COLOR_MODE_H
#define MOLVY_COLOR_MODE_H

#include "../MolvyParams.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// The mode colorMode names, or `otherwise` for a number past the options: the Classic Grid's
// foreground takes such a number as Fixed, Spectral CRT and Particle Field as Source.
MV_FN int colorModeOr(MV_CONSTANT const MolvyParams& p, int otherwise) {
    return p.colorMode >= kColorSource && p.colorMode <= kColorGradient ? p.colorMode : otherwise;
}

// The ink of mode `mode` at t in the gradient; `source` is what Source gives.
MV_FN float3 colorModeInk(MV_CONSTANT const MolvyParams& p, int mode, float3 source, float t) {
    if (mode == kColorSource) return source;
    float3 fg = make_float3(p.fgR, p.fgG, p.fgB);
    if (mode == kColorGradient) return mix(fg, make_float3(p.gradR, p.gradG, p.gradB), t);
    return fg;
}

MOLVY_NAMESPACE_END

#endif
