// The images of a Metal render as packed frames: the host's Metal buffers when they already are,
// else a packed buffer on the queue's device, gathered from the host buffer's contents before the
// kernels are encoded. An image whose buffer cannot be read that way refuses the render.
#ifndef MOLVY_METAL_INPUTS_H
#define MOLVY_METAL_INPUTS_H

#include "PackedInputs.h"

// The copy of one image that is not the packed frame: a new shared buffer of the frame's size.
PackedCopy gatherOnMetal(OFX::ImageEffect& effect, void* queue, const OFX::Image& image, const OfxRectI& frame,
                         const char* role);

#endif
