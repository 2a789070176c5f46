// The Metal back end's host side: the whole pass chain of one render as GPU work on the host's
// command queue.
#ifndef MOLVY_METAL_KERNEL_H
#define MOLVY_METAL_KERNEL_H

#include <cstdint>

#include "Foundation.h"
#include "MolvyParams.h"

// Encodes one render into one command buffer on queue (the host's command queue), commits it and
// returns without waiting. srcs (nsrcs of them, current frame first), mask and dst are the host's
// Metal buffers of the images, mask null when there is none; words is the 128-integer WordBlock
// or null. p.width and p.height must already be source 0's size. When the kernels cannot be had,
// one line on standard error says why and nothing is encoded.
void RunMetalKernel(void* queue, const MolvyParams& p, const float* const* srcs, int32_t nsrcs, const float* mask,
                    const int32_t* words, float* dst);

// The full path of the named file in the resources folder of the bundle that holds this code;
// an empty string when the loader cannot say where that is.
ns::String bundleResourcePath(const char* name);

#endif
