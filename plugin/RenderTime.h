// The render time rules shared by frames-needed and the render setup.
#ifndef MOLVY_RENDER_TIME_H
#define MOLVY_RENDER_TIME_H

#include <cmath>

#include "SaturatingInt.h"

// The source holds for `step` frames: the time rounds down to a multiple of the step when it is
// 2 or more, and stays as it is otherwise.
inline double posterizedTime(double t, int step) { return step >= 2 ? std::floor(t / step) * step : t; }

// Echo frames blended: 1 to 8.
inline int echoFrameCount(int echoCount) { return echoCount < 1 ? 1 : (echoCount > 8 ? 8 : echoCount); }

// The frame number: floor of the posterized time, held inside the int range.
inline int frameNumber(double tPost) { return saturatingInt(std::floor(tPost)); }

#endif
