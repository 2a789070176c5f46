// The glow's two blur steps over a whole frame on the CPU, a row at a time.
#ifndef MOLVY_GLOW_ROWS_H
#define MOLVY_GLOW_ROWS_H

#include "MolvyParams.h"
#include "passes/Glow.h"

// glowBlurH and glowBlurV for every pixel, with the loops turned round: for each tap, every
// pixel of a row adds its weighted sample, so each pixel sums its taps in glowBlurStep's order
// (and gets its bits) while the row's pixels go through the adds together. src and dst are
// frames of p.width x p.height RGBA floats that do not overlap.
void glowBlurRowsAcross(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst);
void glowBlurRowsDown(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst);

#endif
