// What one running action of an instance owns: the images it hands out and, for a render, the
// output it writes. Renders of one instance may run on several threads at once, so nothing of
// a render belongs to the instance; the suites find the action they serve through the calling
// thread, which is the action's own or one it lent to the multithread suite.
#ifndef OFXHOST_ACTIONSCOPE_H
#define OFXHOST_ACTIONSCOPE_H

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ImageIO.h"
#include "ofxCore.h"
#include "PropertySet.h"

namespace mtl {
class Buffer;
class Device;
}  // namespace mtl

namespace ofxhost {

class Host;
class Instance;
class ThreadPool;

struct BufferRelease {
    void operator()(mtl::Buffer* buffer) const;
};
// Rows of `w` RGBA pixels from one layout to another, the rest of each destination row cleared,
// split over the pool's workers; nothing to copy leaves both pointers alone.
void copyRows(ThreadPool& pool, float* dst, int dstStride, const float* src, int srcStride, int w, int h);

// A Metal driver buffer, released when it goes.
using BufferRef = std::unique_ptr<mtl::Buffer, BufferRelease>;

// A driver buffer of `count` floats, copied from `pixels` or cleared when that is null; throws
// OutOfMemory naming the size when the driver cannot make it.
BufferRef newMetalBuffer(mtl::Device* device, const float* pixels, size_t count);

// An image handed to a plug-in: its properties and its own pixels, in host memory or, when
// Metal is on, in a driver buffer.
struct HostImage {
    explicit HostImage(Reporter* reporter) : props("image", reporter) {}
    HostImage(const HostImage&) = delete;
    HostImage& operator=(const HostImage&) = delete;

    // Pixels of its own, `stride` floats a row: the rows of `packed` (w x h RGBA) copied in
    // bands on the pool, or cleared when that is null. With a device, a packed driver buffer.
    // Returns what kOfxImagePropData holds.
    void* fill(mtl::Device* device, ThreadPool& pool, int w, int h, int stride, const float* packed);
    // The pixels of a frame the host holds, handed over as they are and kept alive while the
    // image lives, as hosts hand over the images of their caches: input images are read only.
    void* share(std::shared_ptr<const FloatImage> frame);

    PropertySet props;
    std::unique_ptr<float[]> pixels;  // left uninitialised until the copy writes every float
    BufferRef buffer;
    std::shared_ptr<const FloatImage> shared;
};

// The images handed out under one owner (an action, or an instance outside its actions), each
// released by the plug-in or when the owner ends.
class ImageSet {
public:
    explicit ImageSet(Host& host) : host_(host) {}
    ~ImageSet();
    ImageSet(const ImageSet&) = delete;
    ImageSet& operator=(const ImageSet&) = delete;

    OfxPropertySetHandle keep(std::unique_ptr<HostImage> image);
    OfxStatus release(OfxPropertySetHandle image);
    // Releases every image still held, with a strict report naming the action.
    void releaseLeftovers(const char* action);

private:
    Host& host_;
    std::mutex mutex_;
    std::map<const void*, std::unique_ptr<HostImage>> images_;
};

// The output of one render: the frame in the host's row layout (`stride` floats a row) and, on
// a Metal render, the driver buffer the plug-in writes instead until the render is read back.
// Packed rows are taken over and handed back without a copy; padded ones are copied on the pool.
struct RenderTarget {
    RenderTarget(FloatImage start, int stride, ThreadPool& pool);
    FloatImage take();

    ThreadPool& pool;
    int width, height, stride;
    std::vector<float> pixels;
    BufferRef metal;
    std::atomic<long> abortQuestions{0};  // how often the plug-in asked whether to stop
    double actionMs = 0.0;                // how long the render action (or identity copy) took
};

class ActionScope {
public:
    // Makes this the calling thread's action until it ends; `target` for a render.
    ActionScope(Instance& instance, const char* action, RenderTarget* target = nullptr);
    // Restores the thread's previous action and releases the images the plug-in left.
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    // The action the calling thread serves, or null.
    static ActionScope* current();

    Instance& instance() const { return instance_; }
    RenderTarget* target() const { return target_; }
    ImageSet& images() { return images_; }
    // A render counts its questions in its target, so the caller can read them afterwards.
    std::atomic<long>& abortQuestions() { return target_ ? target_->abortQuestions : abortQuestions_; }

    // While it lives, the calling thread (a worker of the multithread suite) serves `scope`.
    class Lend {
    public:
        explicit Lend(ActionScope* scope);
        ~Lend();
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

    private:
        ActionScope* previous_;
    };

private:
    Instance& instance_;
    const char* action_;
    RenderTarget* target_;
    ImageSet images_;
    std::atomic<long> abortQuestions_{0};
    ActionScope* previous_;
};

}  // namespace ofxhost

#endif
