/*
 * Gives the renderers tightly packed frames whatever layout the host delivers. The constructor
 * sends each source and then the mask through packed(), which returns the host's own pixels when
 * they already fit and otherwise a gathered copy kept in copies_. The pointers handed out
 * therefore hold only while both the host images and this object live.
 */
#include "PackedInputs.h"

#include <algorithm>
#include <cstring>

ImageLayout layoutOf(const OFX::Image& image) {
    return ImageLayout{image.getPixelData(), image.getBounds(), image.getRowBytes()};
}

bool isPackedFrame(const ImageLayout& image, const OfxRectI& frame) {
    const OfxRectI& b = image.bounds;
    // A pixel is four floats, 16 bytes, so a frame 1920 wide needs rows of exactly 30720 bytes.
    // Negative row bytes fail this test.
    return b.x1 == frame.x1 && b.y1 == frame.y1 && b.x2 == frame.x2 && b.y2 == frame.y2 &&
           image.rowBytes == (static_cast<int64_t>(frame.x2) - frame.x1) * 16;
}

void gatherFrame(const ImageLayout& image, const OfxRectI& frame, float* out) {
    const int64_t w = static_cast<int64_t>(frame.x2) - frame.x1;
    const int64_t h = static_cast<int64_t>(frame.y2) - frame.y1;
    if (w <= 0 || h <= 0) return;
    // Clears everything first, so the copy below needs to touch only the overlap of image and
    // frame.
    std::memset(out, 0, static_cast<size_t>(w * h * 4) * sizeof(float));
    const OfxRectI& b = image.bounds;
    const int x1 = std::max(b.x1, frame.x1), x2 = std::min(b.x2, frame.x2);
    const int y1 = std::max(b.y1, frame.y1), y2 = std::min(b.y2, frame.y2);
    if (x1 >= x2 || y1 >= y2) return;
    const size_t rowBytes = static_cast<size_t>(static_cast<int64_t>(x2) - x1) * 16;
    const char* base = static_cast<const char*>(image.data);
    for (int y = y1; y < y2; ++y) {
        // Signed 64-bit steps from the image's first pixel, so that negative row bytes walk
        // backwards in memory.
        const char* from =
            base + (static_cast<int64_t>(y) - b.y1) * image.rowBytes + (static_cast<int64_t>(x1) - b.x1) * 16;
        float* to = out + ((static_cast<int64_t>(y) - frame.y1) * w + (static_cast<int64_t>(x1) - frame.x1)) * 4;
        std::memcpy(to, from, rowBytes);
    }
}

PackedCopy gatherOnCpu(const OFX::Image& image, const OfxRectI& frame) {
    const size_t floats = static_cast<size_t>(static_cast<int64_t>(frame.x2) - frame.x1) *
                          static_cast<size_t>(static_cast<int64_t>(frame.y2) - frame.y1) * 4;
    auto copy = std::make_shared<std::vector<float>>(floats);
    gatherFrame(layoutOf(image), frame, copy->data());
    // Shares ownership of the vector while pointing at its floats, so get() is the pixel data and
    // the buffer lives as long as the handle.
    return PackedCopy(copy, copy->data());
}

PackedInputs::PackedInputs(const std::vector<OFX::Image*>& sources, OFX::Image* mask, const OfxRectI& frame,
                           const GatherImage& gather) {
    static const char* const kRoles[] = {"Source image",        "Source frame 1 back", "Source frame 2 back",
                                         "Source frame 3 back", "Source frame 4 back", "Source frame 5 back",
                                         "Source frame 6 back", "Source frame 7 back"};
    // Sources past the eighth share the last role name.
    for (size_t k = 0; k < sources.size(); ++k)
        sources_.push_back(packed(*sources[k], frame, gather, kRoles[std::min<size_t>(k, 7)]));
    if (mask) mask_ = packed(*mask, frame, gather, "Mask image");
}

const void* PackedInputs::packed(OFX::Image& image, const OfxRectI& frame, const GatherImage& gather,
                                 const char* role) {
    const ImageLayout layout = layoutOf(image);
    if (frame.x1 >= frame.x2 || frame.y1 >= frame.y2 || isPackedFrame(layout, frame)) return layout.data;
    for (const auto& c : copies_)
        if (c.first == &image) return c.second.get();
    copies_.emplace_back(&image, gather(image, role));
    // The pointer leads to the buffer and not into copies_, so it survives the list growing.
    return copies_.back().second.get();
}
