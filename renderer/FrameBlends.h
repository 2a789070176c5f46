// The two blends around the CPU renderer, over whole packed RGBA frames of `floats` floats.
// Without threads they run on the calling thread; with them, over ranges of pixels.
#ifndef MOLVY_FRAME_BLENDS_H
#define MOLVY_FRAME_BLENDS_H

#include <cstddef>

class FrameThreads;

// The temporal echo of frames[0..count-1], the current frame first: the products w_k * f_k
// accumulated frame by frame into out, then scaled by the reciprocal of the floored weight sum.
void echoBlendFrames(const float* const* frames, int count, float decay, std::size_t floats, float* out);
void echoBlendFrames(const float* const* frames, int count, float decay, std::size_t floats, float* out,
                     const FrameThreads& threads);

// The mask in place on the effect picture eff: each pixel goes from the current frame cur to
// the effect by the mask's clamped luma; alpha stays the effect's.
void maskBlendFrame(const float* cur, const float* mask, std::size_t floats, float* eff);
void maskBlendFrame(const float* cur, const float* mask, std::size_t floats, float* eff, const FrameThreads& threads);

#endif
