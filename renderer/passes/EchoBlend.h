// The temporal echo: the current frame and up to seven earlier ones, each weighted by the decay
// raised to its age.
#ifndef MOLVY_ECHO_BLEND_H
#define MOLVY_ECHO_BLEND_H

#include "Prelude.h"

MOLVY_NAMESPACE_BEGIN

#define ECHO_MAX 8

// The frames the echo blends from `sources` frames at hand: echoCount taken as at least 1, and
// no more than the sources nor ECHO_MAX. The echo runs when that is 2 or more.
MV_FN int echoFrames(int echoCount, int sources) { return min(min(max(echoCount, 1), sources), ECHO_MAX); }

// Fills w[0..count-1] with 1, decay, decay^2, ... by repeated multiplication and returns the
// divisor: their sum, added in order, floored at 0.000001.
MV_FN float echoWeights(float decay, int count, MV_THREAD float* w) {
    float wk = 1.0f;
    float sum = 0.0f;
    for (int k = 0; k < count && k < ECHO_MAX; ++k) {
        w[k] = wk;
        sum += wk;
        wk = wk * decay;
    }
    return max(sum, 0.000001f);
}

MOLVY_NAMESPACE_END

#endif
