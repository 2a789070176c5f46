// The CPU frame renderer: the whole pass chain over plain float RGBA buffers.
#ifndef MOLVY_RENDERER_H
#define MOLVY_RENDERER_H

#include <cstdint>

#include "MolvyParams.h"

class FrameThreads;

// Renders one frame of p.width x p.height pixels from src into out (which must not overlap src),
// on the calling thread alone. words is a 128-integer WordBlock, or null for kEmptyWords. Throws
// std::bad_alloc or std::length_error when a scratch buffer cannot be made; nothing else fails.
void OrvaneMolvy_RenderCPU(const MolvyParams& p, const float* src, const int32_t* words, float* out);

// The same frame, bit for bit, with the passes split over the given threads (FrameThreads.h).
void OrvaneMolvy_RenderCPU(const MolvyParams& p, const float* src, const int32_t* words, float* out,
                           const FrameThreads& threads);

#endif
