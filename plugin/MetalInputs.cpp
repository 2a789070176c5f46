/*
 * Copies a host image that is not packed like the frame into a new shared Metal buffer, on the
 * CPU. Row direction, CPU access and length are checked before anything is allocated on the
 * queue's device and gathered. The steps after each check rely on refuseRender not returning.
 */
#include "MetalInputs.h"

#include <string>

#include "Metal.h"
#include "RenderRefusal.h"

PackedCopy gatherOnMetal(OFX::ImageEffect& effect, void* queue, const OFX::Image& image, const OfxRectI& frame,
                         const char* role) {
    const ImageLayout layout = layoutOf(image);
    auto* buffer = static_cast<mtl::Buffer*>(const_cast<void*>(layout.data));
    const std::string what = std::string("on Metal the ") + role + " (" + boundsText(layout.bounds) + ", rows " +
                             std::to_string(layout.rowBytes) + " bytes apart) is not packed like the frame, ";
    // A buffer is bound from its start, so its rows can only run upwards from there.
    if (layout.rowBytes < 0)
        refuseRender(effect, kOfxStatErrImageFormat, what + "and its rows run backwards from its buffer's start.");
    const void* contents = buffer->contents();
    if (!contents)
        refuseRender(effect, kOfxStatErrImageFormat,
                     what + "and its buffer lies in GPU-only memory, where it cannot be gathered.");
    const int64_t w = static_cast<int64_t>(layout.bounds.x2) - layout.bounds.x1;
    const int64_t h = static_cast<int64_t>(layout.bounds.y2) - layout.bounds.y1;
    // The last row needs only its pixels, 16 bytes each, not a whole stride: 100 by 50 pixels with
    // rows 2048 bytes apart take 49 * 2048 + 1600 = 101952 bytes. Negative strides are already
    // refused, so the unsigned cast below keeps the value.
    const int64_t needed = w > 0 && h > 0 ? (h - 1) * layout.rowBytes + w * 16 : 0;
    if (static_cast<uint64_t>(needed) > buffer->length()) {
        refuseRender(effect, kOfxStatErrImageFormat,
                     what + "and its buffer of " + std::to_string(buffer->length()) + " bytes is shorter than the " +
                         std::to_string(needed) + " bytes those rows take.");
    }

    const uint64_t frameBytes = static_cast<uint64_t>(static_cast<int64_t>(frame.x2) - frame.x1) *
                                static_cast<uint64_t>(static_cast<int64_t>(frame.y2) - frame.y1) * 16;
    mtl::Buffer* packed = static_cast<mtl::CommandQueue*>(queue)->device()->newBufferWithLength(
        frameBytes, mtl::ResourceStorageModeShared);
    if (!packed) {
        refuseRender(
            effect, kOfxStatErrMemory,
            what + "and the Metal device has no room for a packed copy of " + std::to_string(frameBytes) + " bytes.");
    }
    // Takes over the reference from newBufferWithLength before the gather starts, so an exception
    // there still releases the buffer.
    PackedCopy copy(packed, [](mtl::Buffer* b) { b->release(); });
    gatherFrame(ImageLayout{contents, layout.bounds, layout.rowBytes}, frame, static_cast<float*>(packed->contents()));
    return copy;
}
