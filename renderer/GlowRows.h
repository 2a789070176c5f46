// The glow's two blur steps over a whole frame on the CPU, a row at a time.
#ifndef MOLVY_GLOW_ROWS_H
#define MOLVY_GLOW_ROWS_H

#include "MolvyParams.h"
#include "passes/Glow.h"

MOLVY_NAMESPACE_BEGIN

// The vector instructions the rows' sums go through: the same sums, bit for bit, with each.
enum class GlowVectors { Plain, Avx2, Avx512 };

// The widest this CPU has.
GlowVectors glowVectorsOfCpu();

// glowBlurH and glowBlurV for every pixel of rows y0 to y1 - 1, with the loops turned round: for
// each tap, every pixel of a row adds its weighted sample, so each pixel sums its taps in
// glowBlurStep's order (and gets its bits) while the row's pixels go through the adds together.
// src and dst are frames of p.width x p.height RGBA floats that do not overlap; the down blur
// reads src up to the radius beyond the rows, so disjoint row ranges may run at the same time.
void glowBlurRowsAcross(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst, int y0, int y1,
                        GlowVectors v = glowVectorsOfCpu());
void glowBlurRowsDown(const MolvyParams& p, const GlowSpread& s, const float* src, float* dst, int y0, int y1,
                      GlowVectors v = glowVectorsOfCpu());

MOLVY_NAMESPACE_END

#endif
