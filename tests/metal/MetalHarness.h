// Renders through RunMetalKernel on the CPU driver, and the CPU path's picture to compare with.
#ifndef MOLVY_TESTS_METAL_HARNESS_H
#define MOLVY_TESTS_METAL_HARNESS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Metal.h"
#include "MolvyParams.h"

using Frame = std::vector<float>;

// One render's inputs: frames current first, an optional mask and words.
struct RenderInputs {
    MolvyParams p;
    std::vector<Frame> frames;
    const Frame* mask = nullptr;
    const std::vector<int32_t>* words = nullptr;
};

// Values that only the floating-point rules decide: NaN and infinite pixels in every frame and
// the mask, or NaN in the record's float fields.
enum class NonFinite { None, Pixels, Fields };

// Records that switch the optional passes on and off at their edges, over noise frames.
struct EdgeCase {
    const char* name;
    int width, height;
    int frames;  // source frames handed over
    int echoCount;
    float echoDecay;
    int pixelSort;
    float glowIntensity;
    int hasMask;
    bool maskImage;
    bool words;
    int pack;
    NonFinite nonFinite;
};
extern const EdgeCase kEdgeCases[];
extern const int kEdgeCaseCount;
const EdgeCase& edgeCase(const std::string& name);

// NaN in every float field of the record.
void setFloatFieldsNan(MolvyParams& p);

// The case's inputs in the given style; the mask frame, when there is one, is kept in *mask.
RenderInputs inputsFor(const EdgeCase& c, int style, Frame* mask);

// A device with its own worker threads and one queue; more queues on request. Everything made
// here is released when it goes, after the queues have drained.
class Driver {
public:
    explicit Driver(unsigned workers = 3);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    mtl::Device* device() const { return device_; }
    mtl::CommandQueue* queue() const { return queues_.front(); }
    mtl::CommandQueue* newQueue();
    void waitForAll();

private:
    mtl::Device* device_;
    std::vector<mtl::CommandQueue*> queues_;
};

// An image as the host hands it over on a Metal render: a shared-storage driver buffer.
class DriverImage {
public:
    DriverImage(mtl::Device* device, const Frame& pixels);
    ~DriverImage();
    DriverImage(const DriverImage&) = delete;
    DriverImage& operator=(const DriverImage&) = delete;

    // The pixel data handle of the image: the buffer object itself.
    float* handle() const { return reinterpret_cast<float*>(buffer_); }
    Frame pixels(std::size_t count) const;
    const float* data() const;

private:
    mtl::Buffer* buffer_;
};

// The inputs and a destination that starts as `initial`, as driver buffers; run() hands them to
// RunMetalKernel and returns without waiting.
class MetalRender {
public:
    MetalRender(Driver& driver, const RenderInputs& in, const Frame& initial);
    void run(mtl::CommandQueue* queue) const;
    Frame output() const { return dst_->pixels(size_); }

private:
    const RenderInputs& in_;
    std::vector<std::unique_ptr<DriverImage>> frames_;
    std::vector<const float*> handles_;
    std::unique_ptr<DriverImage> mask_;
    std::unique_ptr<DriverImage> dst_;
    std::size_t size_;
};

// RunMetalKernel into a destination that starts as `initial`, then waits for the queue.
Frame renderMetal(Driver& driver, mtl::CommandQueue* queue, const RenderInputs& in, const Frame& initial);
// The CPU path: echo accumulated frame by frame, the CPU renderer, the mask blend.
Frame renderCpu(const RenderInputs& in);

// Products and sums agree to rounding; a pixel whose comparison (a level step, a threshold, a
// sort order) falls the other way by rounding can differ by far more, and is counted.
inline constexpr float kTolerance = 1e-5f;
inline constexpr double kMaxShareDecidedByRounding = 0.005;

struct Comparison {
    float maxDiff = 0.0f;      // largest difference of any channel
    double shareBeyond = 0.0;  // share of pixels with a channel beyond the tolerance
};
// Channels agree when equal or |a - b| <= tolerance * max(1, |b|); NaN agrees only with NaN.
Comparison compareFrames(const Frame& metal, const Frame& cpu, float tolerance);

#endif
