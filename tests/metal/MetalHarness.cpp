/*
 * Turns a row of the edge-case table into a record with noise frames, mask and words, and renders
 * these inputs along two paths whose pictures are then compared pixel by pixel. On the Metal path
 * the inputs are copied into shared driver buffers, handed to RunMetalKernel and read back once
 * the queue is idle. The CPU path runs echo, renderer and mask blend in that order on the plain
 * vectors. Inputs refer to the mask and words by pointer, and a render refers to its inputs by
 * reference, so these must outlive it.
 */
#include "MetalHarness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "FrameBlends.h"
#include "MetalKernel.h"
#include "MolvyParamsFields.h"
#include "NoiseFrame.h"
#include "Renderer.h"
#include "TestRecord.h"
#include "passes/EchoBlend.h"

namespace {

// Eight slots of 16 integers, each a count followed by up to 15 codes. MOLVY is slot 1: b[16] = 5
// and b[17] to b[21] hold its letters. The block is static, so pointers to it stay valid after
// inputsFor returns.
const std::vector<int32_t>& threeWords() {
    // ORV, MOLVY, 42: letter counts then text codes, empty slots zero.
    static const std::vector<int32_t> block = [] {
        std::vector<int32_t> b(128, 0);
        const std::vector<std::vector<int32_t>> words = {{14, 17, 21}, {12, 14, 11, 21, 24}, {30, 28}};
        for (std::size_t s = 0; s < words.size(); ++s) {
            b[s * 16] = int32_t(words[s].size());
            for (std::size_t i = 0; i < words[s].size(); ++i) b[s * 16 + 1 + i] = words[s][i];
        }
        return b;
    }();
    return block;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// NaN, +inf and -inf in a sparse pattern of channels, different in every channel.
void sprinkleNonFinite(Frame& f) {
    // The periods are odd, so the hits move through all four channels. Where two patterns meet the
    // later line wins: float 873 fits the first two and ends as +inf.
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (i % 29 == 3) f[i] = kNaN;
        if (i % 31 == 5) f[i] = kInf;
        if (i % 37 == 6) f[i] = -kInf;
    }
}

// The overload is chosen by the field's type, so integer fields pass through unchanged, and a
// field of a type without an overload would not compile.
void makeNan(float& v) { v = kNaN; }
void makeNan(int32_t&) {}

}  // namespace

void setFloatFieldsNan(MolvyParams& p) {
#define MOLVY_NAN_FIELD(name, type) makeNan(p.name);
    MOLVY_RECORD_FIELDS(MOLVY_NAN_FIELD)
#undef MOLVY_NAN_FIELD
}

const EdgeCase kEdgeCases[] = {
    {"Plain", 45, 37, 1, 1, 0.5f, 0, 0.0f, 0, false, false, 0, NonFinite::None},
    {"EchoOfTwo", 45, 37, 2, 2, 0.6f, 0, 0.0f, 0, false, false, 0, NonFinite::None},
    {"EchoOfEight", 45, 37, 8, 8, 0.8f, 0, 0.0f, 0, false, false, 0, NonFinite::None},
    {"EchoCountTwoOneSource", 45, 37, 1, 2, 0.6f, 0, 0.0f, 0, false, false, 0, NonFinite::None},
    {"EchoDecayZero", 45, 37, 3, 3, 0.0f, 0, 0.0f, 0, false, false, 0, NonFinite::None},
    {"Mask", 45, 37, 1, 1, 0.5f, 0, 0.0f, 1, true, false, 0, NonFinite::None},
    {"MaskFlagWithoutImage", 45, 37, 1, 1, 0.5f, 0, 0.0f, 1, false, false, 0, NonFinite::None},
    {"MaskImageWithoutFlag", 45, 37, 1, 1, 0.5f, 0, 0.0f, 0, true, false, 0, NonFinite::None},
    {"PixelSort", 45, 37, 1, 1, 0.5f, 1, 0.0f, 0, false, false, 0, NonFinite::None},
    {"PixelSortOneColumn", 1, 23, 1, 1, 0.5f, 1, 0.0f, 0, false, false, 0, NonFinite::None},
    {"Glow", 45, 37, 1, 1, 0.5f, 0, 0.8f, 0, false, false, 0, NonFinite::None},
    {"GlowAtItsThreshold", 45, 37, 1, 1, 0.5f, 0, 0.0001f, 0, false, false, 0, NonFinite::None},
    {"WordsAndAtlasPack", 45, 37, 1, 1, 0.5f, 0, 0.0f, 0, false, true, 8, NonFinite::None},
    {"OnePixel", 1, 1, 2, 2, 0.5f, 1, 0.5f, 1, true, true, 0, NonFinite::None},
    {"Everything", 45, 37, 3, 3, 0.7f, 1, 0.6f, 1, true, true, 7, NonFinite::None},
    {"NonFinitePixels", 45, 37, 3, 3, 0.7f, 1, 0.6f, 1, true, true, 7, NonFinite::Pixels},
    {"NanFields", 45, 37, 3, 3, 0.7f, 1, 0.6f, 1, true, true, 7, NonFinite::Fields},
};

// Other files see the array without its bound, so the count has to be taken here.
const int kEdgeCaseCount = int(sizeof kEdgeCases / sizeof kEdgeCases[0]);

const EdgeCase& edgeCase(const std::string& name) {
    for (int i = 0; i < kEdgeCaseCount; ++i)
        if (name == kEdgeCases[i].name) return kEdgeCases[i];
    // A misspelt name ends the test instead of quietly running another case.
    throw std::invalid_argument("no edge case " + name);
}

// The mask pointer is written and kept only when the case has a mask image; it must then point to
// a frame that outlives the returned inputs.
RenderInputs inputsFor(const EdgeCase& c, int style, Frame* mask) {
    RenderInputs in;
    in.p = makeTestRecord(c.width, c.height);
    MolvyParams& p = in.p;
    p.styleMode = style;
    p.colorMode = 0;
    p.echoCount = c.echoCount;
    p.echoDecay = c.echoDecay;
    p.pixelSort = c.pixelSort;
    p.psThreshold = 0.35f;
    p.psLength = 40;
    p.glowIntensity = c.glowIntensity;
    p.glowThreshold = 0.5f;
    p.glowRadius = 5.0f;
    p.hasMask = c.hasMask;
    p.connect = 0.6f;
    p.boostAmount = 0.5f;
    p.jitter = 0.3f;
    p.lineSwitch = 0.2f;
    p.frame = 17;
    p.seed = 4;
    p.orvane = 3;
    // Packs from 7 up select 16 atlas entries each: pack 7 starts at offset 0 and pack 8 at 16.
    // Below 7 the test record's own values stand.
    if (c.pack >= 7) {
        p.pack = c.pack;
        p.atlasOffset = (c.pack - 7) * 16;
        p.atlasCount = 16;
    }
    if (c.words) p.wordCount = 3;
    // Each frame gets its own seed, so taking the wrong source in the echo shows up in the
    // picture.
    for (int k = 0; k < c.frames; ++k) in.frames.push_back(makeNoiseFrame(c.width, c.height, 100u + unsigned(k)));
    if (c.maskImage) {
        *mask = makeNoiseFrame(c.width, c.height, 7u);
        in.mask = mask;
    }
    if (c.words) in.words = &threeWords();
    if (c.nonFinite == NonFinite::Fields) {
        // All but the glow's intensity, so that the glow still runs.
        const float glow = p.glowIntensity;
        setFloatFieldsNan(p);
        p.glowIntensity = glow;
    }
    if (c.nonFinite == NonFinite::Pixels) {
        for (Frame& f : in.frames) sprinkleNonFinite(f);
        if (c.maskImage) sprinkleNonFinite(*mask);
    }
    return in;
}

// The first queue is made here, so queue() has one to return from the start, and later queues are
// appended behind it.
Driver::Driver(unsigned workers) : device_(mtl::createDevice(workers)) { newQueue(); }

Driver::~Driver() {
    // The queues must be idle before they are released, and the device goes last because they came
    // from it.
    waitForAll();
    for (mtl::CommandQueue* q : queues_) q->release();
    device_->release();
}

mtl::CommandQueue* Driver::newQueue() {
    queues_.push_back(device_->newCommandQueue());
    return queues_.back();
}

void Driver::waitForAll() {
    for (mtl::CommandQueue* q : queues_) q->waitUntilIdle();
}

DriverImage::DriverImage(mtl::Device* device, const Frame& pixels) {
    // Shared storage, because contents() is null for private buffers. The frame must not be empty:
    // a length of zero gives no buffer.
    buffer_ = device->newBufferWithLength(pixels.size() * sizeof(float), mtl::ResourceStorageModeShared);
    std::copy(pixels.begin(), pixels.end(), static_cast<float*>(buffer_->contents()));
}

DriverImage::~DriverImage() { buffer_->release(); }

const float* DriverImage::data() const { return static_cast<const float*>(buffer_->contents()); }

// Reads the buffer's memory directly, so any render writing to it must have finished.
Frame DriverImage::pixels(std::size_t count) const { return Frame(data(), data() + count); }

MetalRender::MetalRender(Driver& driver, const RenderInputs& in, const Frame& initial)
    : in_(in), size_(initial.size()) {
    for (const Frame& f : in.frames) {
        frames_.push_back(std::make_unique<DriverImage>(driver.device(), f));
        // The handles keep the order of the frames, current first, and stay valid as long as
        // frames_ owns the images.
        handles_.push_back(frames_.back()->handle());
    }
    if (in.mask) mask_ = std::make_unique<DriverImage>(driver.device(), *in.mask);
    dst_ = std::make_unique<DriverImage>(driver.device(), initial);
}

void MetalRender::run(mtl::CommandQueue* queue) const {
    // A missing mask or missing words are passed as null, whatever the record's flags say, so a
    // flag without its image can be tested.
    RunMetalKernel(queue, in_.p, handles_.data(), int32_t(handles_.size()), mask_ ? mask_->handle() : nullptr,
                   in_.words ? in_.words->data() : nullptr, dst_->handle());
}

Frame renderMetal(Driver& driver, mtl::CommandQueue* queue, const RenderInputs& in, const Frame& initial) {
    MetalRender render(driver, in, initial);
    render.run(queue);
    // Waits for the given queue only, which need not be the driver's first.
    queue->waitUntilIdle();
    return render.output();
}

Frame renderCpu(const RenderInputs& in) {
    const MolvyParams& p = in.p;
    const std::size_t n = std::size_t(p.width) * std::size_t(p.height) * 4;
    // Clamped to at least one and at most the frames handed over: an echo count of 2 with one
    // source gives 1 and so no echo, and INT_MIN gives 1 too.
    const int e = std::min(std::max(p.echoCount, 1), int(in.frames.size()));
    Frame echo;
    const float* input = in.frames[0].data();
    if (e >= 2) {
        const float* frames[ECHO_MAX];
        for (int k = 0; k < e; ++k) frames[k] = in.frames[k].data();
        echo.resize(n);
        echoBlendFrames(frames, e, p.echoDecay, n, echo.data());
        input = echo.data();
    }
    Frame out(n);
    OrvaneMolvy_RenderCPU(p, input, in.words ? in.words->data() : nullptr, out.data());
    // The blend takes the current frame as delivered, not the echoed input. It needs both the
    // image and the flag, and any nonzero flag counts, -1 included.
    if (in.mask && p.hasMask != 0) maskBlendFrame(in.frames[0].data(), in.mask->data(), n, out.data());
    return out;
}

Comparison compareFrames(const Frame& metal, const Frame& cpu, float tolerance) {
    Comparison c;
    std::size_t beyond = 0;
    // Steps through the CPU frame one pixel of four floats at a time; the Metal frame must be at
    // least as long.
    for (std::size_t i = 0; i < cpu.size(); i += 4) {
        bool off = false;
        for (std::size_t k = i; k < i + 4; ++k) {
            const float a = metal[k], b = cpu[k];
            if (std::isnan(a) || std::isnan(b)) {
                // A NaN on one side only marks the pixel but leaves maxDiff alone, so the share
                // can be above zero with a largest difference of zero.
                off = off || std::isnan(a) != std::isnan(b);
                continue;
            }
            // Equal infinities agree; their difference would be NaN.
            const float d = a == b ? 0.0f : std::fabs(a - b);
            c.maxDiff = std::max(c.maxDiff, d);
            // The limit is absolute up to 1 and relative above it: with a tolerance of 1e-5, a CPU
            // value of 0.2 allows 1e-5 and a value of 3 allows 3e-5.
            off = off || !(d <= tolerance * std::max(1.0f, std::fabs(b)));
        }
        // A pixel counts once, however many channels are off. In a 45 x 37 frame of 1665 pixels, a
        // share of 0.005 lets 8 pixels differ.
        beyond += off ? 1 : 0;
    }
    c.shareBeyond = cpu.empty() ? 0.0 : double(beyond) / double(cpu.size() / 4);
    return c;
}
