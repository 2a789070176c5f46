// The images of one render as the renderers read them: packed W x H float RGBA buffers of source
// image 0's frame. A host image that already is one passes straight through; any other (padded
// or negative row bytes, other bounds) is gathered once into a packed copy, a pixel outside its
// bounds taken as transparent black.
#ifndef MOLVY_PACKED_INPUTS_H
#define MOLVY_PACKED_INPUTS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ofxsImageEffect.h"

// Where a host image's pixels lie: the address of pixel (bounds.x1, bounds.y1) and the signed
// distance in bytes from one row to the next.
struct ImageLayout {
    const void* data;
    OfxRectI bounds;
    int64_t rowBytes;
};

ImageLayout layoutOf(const OFX::Image& image);

// True when the image is the packed frame already: the frame's bounds, rows of exactly its width.
bool isPackedFrame(const ImageLayout& image, const OfxRectI& frame);

// Fills out, a packed frame of (frame width x frame height x 4) floats, from the image; pixels of
// the frame outside the image's bounds become (0, 0, 0, 0).
void gatherFrame(const ImageLayout& image, const OfxRectI& frame, float* out);

// A gathered copy, owned; get() is the handle a renderer reads (a float pointer on the CPU, a
// buffer object on the GPU).
using PackedCopy = std::shared_ptr<const void>;

// The gathered copy of one image that is not the packed frame; `role` names it for messages.
using GatherImage = std::function<PackedCopy(const OFX::Image& image, const char* role)>;

// On the CPU: the copy is a float buffer of the frame's size.
PackedCopy gatherOnCpu(const OFX::Image& image, const OfxRectI& frame);

class PackedInputs {
public:
    // Sources (current frame first) and the mask (or null); an image that stands in the list
    // more than once is gathered once. An empty frame reads no pixels, so nothing is gathered.
    PackedInputs(const std::vector<OFX::Image*>& sources, OFX::Image* mask, const OfxRectI& frame,
                 const GatherImage& gather);

    const std::vector<const void*>& sources() const { return sources_; }
    const void* source(size_t k) const { return sources_[k]; }
    const void* mask() const { return mask_; }

private:
    const void* packed(OFX::Image& image, const OfxRectI& frame, const GatherImage& gather, const char* role);

    // Each gathered image and its copy, so that a repeated entry is gathered once.
    std::vector<std::pair<const OFX::Image*, PackedCopy>> copies_;
    std::vector<const void*> sources_;
    const void* mask_ = nullptr;
};

#endif
