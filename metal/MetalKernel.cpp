#include "MetalKernel.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "Atlas.h"
#include "KernelSource.h"
#include "Metal.h"

#if defined(__SANITIZE_ADDRESS__)
#define MOLVY_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOLVY_LEAK_CHECKER 1
#endif
#endif
#if defined(MOLVY_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

enum Kernel {
    kEchoBlend, kPixelSort, kCellReduce, kCellEdge, kMainPass,
    kGlowExtract, kGlowBlurH, kGlowBlurV, kGlowComposite, kMaskComposite,
    kKernelCount
};

const char* const kKernelNames[kKernelCount] = {
    "EchoBlend", "PixelSort", "CellReduce", "CellEdge", "OrvaneMolvyMain",
    "GlowExtract", "GlowBlurH", "GlowBlurV", "GlowComposite", "MaskComposite"};

// Complete (all ten from one library) or not stored at all.
struct Pipelines {
    mtl::ComputePipelineState* states[kKernelCount];
};

// Entries are never removed and their states never released, so a copy stays usable unlocked.
std::unordered_map<const mtl::CommandQueue*, Pipelines> s_PipelineMap;
std::mutex s_PipelineMutex;

// The caches keep their objects for the life of the process, past the unload that destroys the
// maps; builds with a leak checker are told so.
void keepForever(const void* object)
{
#if defined(MOLVY_LEAK_CHECKER)
    __lsan_ignore_object(object);
#else
    (void)object;
#endif
}

const char* describe(const ns::Error& error, ns::String* keep)
{
    *keep = error.isSet() ? error.localizedDescription() : ns::String::stringWithUTF8String("no error description");
    return keep->UTF8String();
}

mtl::Library* loadLibrary(mtl::Device* device)
{
    const ns::String path = bundleResourcePath("OrvaneMolvy.metallib");
    if (path.length() > 0 && ns::FileManager::defaultManager().fileExistsAtPath(path)) {
        // A library that cannot be opened is not reported: the kernel text is compiled instead.
        if (mtl::Library* library = device->newLibraryWithURL(ns::URL::fileURLWithPath(path), nullptr)) return library;
    }
    // The one option set: Metal compiles with fast math by default, which may drop the NaN
    // comparisons and the rounding that the pass code relies on to match the CPU renderer.
    mtl::CompileOptions* options = mtl::CompileOptions::create();
    options->setFastMathEnabled(false);
    ns::Error error;
    mtl::Library* library =
        device->newLibraryWithSource(ns::String::stringWithUTF8String(kKernelSource), options, &error);
    options->release();
    if (!library) {
        ns::String text;
        std::fprintf(stderr, "OrvaneMolvy: failed to load metal library, %s\n", describe(error, &text));
    }
    return library;
}

// All ten states from the library, or false after one diagnostic line with nothing kept.
bool buildPipelines(mtl::Device* device, mtl::Library* library, Pipelines* out)
{
    Pipelines built{};
    bool complete = true;
    for (int k = 0; k < kKernelCount && complete; ++k) {
        mtl::Function* function = library->newFunctionWithName(ns::String::stringWithUTF8String(kKernelNames[k]));
        if (!function) {
            std::fprintf(stderr, "OrvaneMolvy: missing kernel %s\n", kKernelNames[k]);
            complete = false;
            break;
        }
        ns::Error error;
        built.states[k] = device->newComputePipelineStateWithFunction(function, &error);
        function->release();
        if (!built.states[k]) {
            ns::String text;
            std::fprintf(stderr, "OrvaneMolvy: pipeline %s failed, %s\n", kKernelNames[k], describe(error, &text));
            complete = false;
        }
    }
    if (!complete) {
        for (mtl::ComputePipelineState* s : built.states)
            if (s) s->release();
        return false;
    }
    *out = built;
    return true;
}

// Stage 1: the queue's pipelines, built on its first render under the pipeline lock.
bool pipelinesFor(mtl::CommandQueue* queue, mtl::Device* device, Pipelines* out)
{
    std::lock_guard<std::mutex> lock(s_PipelineMutex);
    auto found = s_PipelineMap.find(queue);
    if (found != s_PipelineMap.end()) {
        *out = found->second;
        return true;
    }
    mtl::Library* library = loadLibrary(device);
    if (!library) return false;
    const bool built = buildPipelines(device, library, out);
    library->release();
    if (!built) return false;
    try {
        s_PipelineMap.emplace(queue, *out);
    } catch (...) {
        for (mtl::ComputePipelineState* s : out->states) s->release();
        throw;
    }
    for (mtl::ComputePipelineState* s : out->states) keepForever(s);
    return true;
}

// The device's atlas buffer, uploaded by its first render; null when it cannot be made.
mtl::Buffer* atlasFor(mtl::Device* device, std::unordered_map<const mtl::Device*, mtl::Buffer*>& map,
                      std::mutex& mutex)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = map.find(device);
    if (found != map.end()) return found->second;
    mtl::Buffer* atlas = device->newBufferWithBytes(kAtlasData, sizeof kAtlasData, mtl::ResourceStorageModeShared);
    if (!atlas) return nullptr;
    try {
        map.emplace(device, atlas);
    } catch (...) {
        atlas->release();
        throw;
    }
    keepForever(atlas);
    return atlas;
}

mtl::Buffer* hostBuffer(const float* handle) { return reinterpret_cast<mtl::Buffer*>(const_cast<float*>(handle)); }

// The render's scratch buffers; the call's references go when it returns, the completion
// handler's when the work is done.
struct Scratch {
    mtl::Buffer* grid = nullptr;
    mtl::Buffer* echo = nullptr;
    mtl::Buffer* sort = nullptr;
    mtl::Buffer* glowBase = nullptr;
    mtl::Buffer* glowA = nullptr;
    mtl::Buffer* glowB = nullptr;
    mtl::Buffer* effect = nullptr;

    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch()
    {
        for (mtl::Buffer* b : all())
            if (b) b->release();
    }
    std::array<mtl::Buffer*, 7> all() const { return {grid, echo, sort, glowBase, glowA, glowB, effect}; }
};

class PassEncoder {
public:
    PassEncoder(mtl::ComputeCommandEncoder* encoder, const MolvyParams& p, const Pipelines& pipelines)
        : m_encoder(encoder), m_p(p), m_pipelines(pipelines) {}

    void bind(mtl::Buffer* buffer, int index) { m_encoder->setBuffer(buffer, 0, mtl::UInteger(index)); }

    // Stage 4: the record at 11, the state, and threadgroups of one SIMD width across n x m.
    void dispatch(Kernel kernel, int32_t n, int32_t m)
    {
        m_encoder->setBytes(&m_p, sizeof m_p, 11);
        mtl::ComputePipelineState* state = m_pipelines.states[kernel];
        m_encoder->setComputePipelineState(state);
        const int32_t tew = int32_t(state->threadExecutionWidth());
        m_encoder->dispatchThreadgroups(mtl::Size{mtl::UInteger((n + tew - 1) / tew), mtl::UInteger(m), 1},
                                        mtl::Size{mtl::UInteger(tew), 1, 1});
    }

private:
    mtl::ComputeCommandEncoder* m_encoder;
    const MolvyParams& m_p;
    const Pipelines& m_pipelines;
};

// The kernels index pixels with 32-bit ints, so width x height x 4 must stay below 2^31.
bool frameFitsKernels(const MolvyParams& p)
{
    return p.width > 0 && p.height > 0 && int64_t(p.width) * int64_t(p.height) < (int64_t(1) << 29);
}

}  // namespace

ns::String bundleResourcePath(const char* name)
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&bundleResourcePath), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return ns::String();
    const ns::String executable = ns::String::stringWithUTF8String(info.dli_fname);
    return executable.stringByDeletingLastPathComponent()
        .stringByDeletingLastPathComponent()
        .stringByAppendingPathComponent(ns::String::stringWithUTF8String("Resources"))
        .stringByAppendingPathComponent(ns::String::stringWithUTF8String(name));
}

void RunMetalKernel(void* queueHandle, const MolvyParams& p, const float* const* srcs, int32_t nsrcs,
                    const float* mask, const int32_t* words, float* dst)
{
    auto* queue = static_cast<mtl::CommandQueue*>(queueHandle);
    mtl::Device* device = queue->device();

    Pipelines pipelines;
    if (!pipelinesFor(queue, device, &pipelines)) return;
    // Nothing to draw, or more than the kernels can index: left as the host delivered it.
    if (!frameFitsKernels(p)) return;

    // Stage 3: echo slots, the grid, the atlas, one command buffer with one encoder.
    const float* slots[8];
    for (int k = 0; k < 8; ++k) slots[k] = nsrcs > k ? srcs[k] : srcs[0];
    const int32_t W = p.width;
    const int32_t H = p.height;
    const int32_t c = p.cell > 1 ? p.cell : 1;
    const int32_t gridW = (W + c - 1) / c;
    const int32_t gridH = (H + c - 1) / c;
    const mtl::UInteger frameBytes = mtl::UInteger(W) * mtl::UInteger(H) * 16;
    auto scratch = [&](mtl::UInteger length) { return device->newBufferWithLength(length, mtl::ResourceStorageModePrivate); };

    Scratch s;
    s.grid = scratch(mtl::UInteger(gridW) * mtl::UInteger(gridH) * 16);
    if (!s.grid) return;

    static std::mutex s_AtlasMutex;
    static std::unordered_map<const mtl::Device*, mtl::Buffer*> s_AtlasMap;
    mtl::Buffer* atlas = atlasFor(device, s_AtlasMap, s_AtlasMutex);
    if (!atlas) return;

    mtl::CommandBuffer* commandBuffer = queue->commandBuffer();
    commandBuffer->setLabel(ns::String::stringWithUTF8String("OrvaneMolvy"));
    mtl::ComputeCommandEncoder* encoder = commandBuffer->computeCommandEncoder();
    PassEncoder pass(encoder, p, pipelines);

    // Stage 5: the chain, each pass binding only what it reads and writes.
    bool made = true;
    auto make = [&](mtl::Buffer*& buffer) {
        buffer = scratch(frameBytes);
        made = made && buffer;
        return buffer != nullptr;
    };
    mtl::Buffer* cur = hostBuffer(srcs[0]);
    if (nsrcs >= 2 && p.echoCount >= 2 && make(s.echo)) {
        for (int k = 0; k < 8; ++k) pass.bind(hostBuffer(slots[k]), k);
        pass.bind(s.echo, 8);
        pass.dispatch(kEchoBlend, W, H);
        cur = s.echo;
    }
    if (made && p.pixelSort != 0 && make(s.sort)) {
        pass.bind(cur, 0);
        pass.bind(s.sort, 1);
        pass.dispatch(kPixelSort, W, 1);
        cur = s.sort;
    }
    const bool maskBlend = p.hasMask != 0 && mask != nullptr;
    const bool glow = p.glowIntensity > 0.0001f;
    if (made && maskBlend) make(s.effect);
    if (made && glow) make(s.glowBase) && make(s.glowA) && make(s.glowB);
    if (!made) {
        // Left uncommitted: the destination keeps what the host put there.
        encoder->endEncoding();
        return;
    }
    mtl::Buffer* target = maskBlend ? s.effect : hostBuffer(dst);

    pass.bind(cur, 0);
    pass.bind(s.grid, 1);
    pass.dispatch(kCellReduce, gridW, gridH);
    pass.bind(s.grid, 1);
    pass.dispatch(kCellEdge, gridW, gridH);

    pass.bind(cur, 0);
    pass.bind(s.grid, 9);
    pass.bind(atlas, 10);
    encoder->setBytes(words ? words : kEmptyWords, sizeof(int32_t) * kWordBlockInts, 12);
    pass.bind(glow ? s.glowBase : target, 8);
    pass.dispatch(kMainPass, W, H);

    if (glow) {
        pass.bind(s.glowBase, 0);
        pass.bind(s.glowA, 1);
        pass.dispatch(kGlowExtract, W, H);
        pass.bind(s.glowA, 0);
        pass.bind(s.glowB, 1);
        pass.dispatch(kGlowBlurH, W, H);
        pass.bind(s.glowB, 0);
        pass.bind(s.glowA, 1);
        pass.dispatch(kGlowBlurV, W, H);
        pass.bind(s.glowBase, 0);
        pass.bind(s.glowA, 1);
        pass.bind(target, 8);
        pass.dispatch(kGlowComposite, W, H);
    }
    if (maskBlend) {
        pass.bind(hostBuffer(srcs[0]), 0);
        pass.bind(s.effect, 1);
        pass.bind(hostBuffer(mask), 2);
        pass.bind(hostBuffer(dst), 8);
        pass.dispatch(kMaskComposite, W, H);
    }

    // Stage 6: the handler holds the scratch buffers until the work is done; it does nothing else.
    encoder->endEncoding();
    std::array<mtl::Ref<mtl::Buffer>, 7> held;
    const std::array<mtl::Buffer*, 7> buffers = s.all();
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = mtl::Ref<mtl::Buffer>(buffers[i]);
    commandBuffer->addCompletedHandler([held](mtl::CommandBuffer*) {});
    commandBuffer->commit();
}
