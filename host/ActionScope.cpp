/*
 * Tracks which action each thread is serving and holds the pixels exchanged with the plug-in
 * meanwhile. A scope puts itself in a thread-local pointer and remembers the one before it, so
 * scopes on a thread must end in reverse order. Images enter its set under the address of their
 * property set, which serves both as the handle given out and as the key registered with the host.
 * The render target copies rows only when its stride differs from the packed one.
 */
#include "ActionScope.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Host.h"
#include "Instance.h"
#include "Metal.h"
#include "Status.h"
#include "ThreadPool.h"

namespace ofxhost {

namespace {
thread_local ActionScope* t_scope = nullptr;
}  // namespace

// In bands on the pool, so that each worker touches its own share of fresh pages first.
void copyRows(ThreadPool& pool, float* dst, int dstStride, const float* src, int srcStride, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const size_t rowFloats = static_cast<size_t>(w) * 4;
    // Counted in floats: with w = 1920 and a destination stride of 7696, a row has 7680 floats of
    // pixels and 16 of padding to clear.
    const size_t pad = dstStride > w * 4 ? static_cast<size_t>(dstStride - w * 4) : 0;
    pool.forBands(static_cast<size_t>(h), [&](size_t y0, size_t y1) {
        for (size_t y = y0; y < y1; ++y) {
            float* to = dst + y * static_cast<size_t>(dstStride);
            std::memcpy(to, src + y * static_cast<size_t>(srcStride), rowFloats * sizeof(float));
            if (pad) std::memset(to + rowFloats, 0, pad * sizeof(float));
        }
    });
}

void BufferRelease::operator()(mtl::Buffer* buffer) const {
    if (buffer) buffer->release();
}

BufferRef newMetalBuffer(mtl::Device* device, const float* pixels, size_t count) {
    // A count of zero still asks for one float, so an empty image gets a real buffer instead of a
    // zero-length request.
    const size_t bytes = std::max<size_t>(count, 1) * sizeof(float);
    BufferRef b(device->newBufferWithLength(bytes, mtl::ResourceStorageModeShared));
    if (!b) throw OutOfMemory("the Metal driver cannot hold an image of " + std::to_string(count) + " floats");
    if (pixels && count)
        std::memcpy(b->contents(), pixels, count * sizeof(float));
    else
        std::memset(b->contents(), 0, bytes);
    return b;
}

void* HostImage::fill(mtl::Device* device, ThreadPool& pool, int w, int h, int stride, const float* packed) {
    const size_t count = static_cast<size_t>(std::max(stride, 0)) * std::max(h, 0);
    // The driver buffer is filled in one run of stride x h floats, so here the source must already
    // have that same row layout.
    if (device) {
        buffer = newMetalBuffer(device, packed, count);
        return buffer.get();
    }
    if (count == 0) return nullptr;
    pixels.reset(new float[count]);
    if (packed && w > 0)
        copyRows(pool, pixels.get(), stride, packed, w * 4, w, h);
    else
        std::memset(pixels.get(), 0, count * sizeof(float));
    return pixels.get();
}

void* HostImage::share(std::shared_ptr<const FloatImage> frame) {
    shared = std::move(frame);
    // The cast only fits the handle's type: the frame is shared with its other holders and must
    // not be written through this pointer.
    return shared->pixels.empty() ? nullptr : const_cast<float*>(shared->pixels.data());
}

ImageSet::~ImageSet() {
    for (const auto& kv : images_) host_.unregisterImage(kv.first);
}

OfxPropertySetHandle ImageSet::keep(std::unique_ptr<HostImage> image) {
    // The image lives on the heap, so this address stays the same when its owner moves into the
    // map.
    const void* key = &image->props;
    std::lock_guard<std::mutex> lock(mutex_);
    images_[key] = std::move(image);
    host_.registerImage(key, this);
    return reinterpret_cast<OfxPropertySetHandle>(const_cast<void*>(key));
}

OfxStatus ImageSet::release(OfxPropertySetHandle image) {
    // Declared before the lock, so it is destroyed after it: the mutex is already free when the
    // pixels go.
    std::unique_ptr<HostImage> gone;  // freed outside the lock
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = images_.find(image);
    if (it == images_.end()) return kOfxStatErrBadHandle;
    host_.unregisterImage(image);
    gone = std::move(it->second);
    images_.erase(it);
    return kOfxStatOK;
}

void ImageSet::releaseLeftovers(const char* action) {
    std::map<const void*, std::unique_ptr<HostImage>> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(images_);
    }
    if (left.empty()) return;
    // Unregistered before the report, so that no handle stays known to the host if the report
    // throws.
    for (const auto& kv : left) host_.unregisterImage(kv.first);
    host_.strictReport(std::to_string(left.size()) + " image(s) fetched during " + action + " were not released");
}

RenderTarget::RenderTarget(FloatImage start, int rowFloats, ThreadPool& threads)
    : pool(threads), width(start.width), height(start.height), stride(rowFloats) {
    if (stride == width * 4) {
        // Packed rows make both layouts identical, so the frame's storage is taken as it is.
        pixels = std::move(start.pixels);
        return;
    }
    pixels.assign(static_cast<size_t>(stride) * height, 0.0f);
    copyRows(pool, pixels.data(), stride, start.pixels.data(), width * 4, width, height);
}

// Meant to be called once, at the end: with packed rows the pixels are moved out and the target is
// left without them.
FloatImage RenderTarget::take() {
    FloatImage img;
    img.width = width;
    img.height = height;
    if (stride == width * 4) {
        img.pixels = std::move(pixels);
        return img;
    }
    img.pixels.resize(static_cast<size_t>(width) * height * 4);
    copyRows(pool, img.pixels.data(), width * 4, pixels.data(), stride, width, height);
    return img;
}

ActionScope::ActionScope(Instance& instance, const char* action, RenderTarget* target)
    : instance_(instance), action_(action), target_(target), images_(instance.plugin().host()), previous_(t_scope) {
    t_scope = this;
}

ActionScope::~ActionScope() {
    // The thread goes back to its earlier scope first, so that this one is no longer current while
    // its images are released.
    t_scope = previous_;
    try {
        images_.releaseLeftovers(action_);
    } catch (...) {
        // The report needs memory; the images are gone either way.
    }
}

ActionScope* ActionScope::current() { return t_scope; }

ActionScope::Lend::Lend(ActionScope* scope) : previous_(t_scope) { t_scope = scope; }

ActionScope::Lend::~Lend() { t_scope = previous_; }

}  // namespace ofxhost
