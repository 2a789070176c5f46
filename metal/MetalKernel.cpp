#include "MetalKernel.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "Atlas.h"
#include "KernelSource.h"
#include "Metal.h"
#include "passes/CellGrid.h"
#include "passes/EchoBlend.h"
#include "passes/Glow.h"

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

// The kernels and the pipeline cache, one complete set of states per command queue.

enum Kernel {
    kEchoBlend,
    kPixelSort,
    kCellReduce,
    kCellEdge,
    kMainPass,
    kGlowExtract,
    kGlowBlurH,
    kGlowBlurV,
    kGlowComposite,
    kMaskComposite,
    kKernelCount
};

const char* const kKernelNames[kKernelCount] = {"EchoBlend",       "PixelSort",    "CellReduce", "CellEdge",
                                                "OrvaneMolvyMain", "GlowExtract",  "GlowBlurH",  "GlowBlurV",
                                                "GlowComposite",   "MaskComposite"};

// Complete (all ten from one library) or not stored at all.
struct Pipelines {
    mtl::ComputePipelineState* states[kKernelCount];
};

// Entries are never removed and their states never released, so a copy stays usable unlocked.
std::unordered_map<const mtl::CommandQueue*, Pipelines> s_PipelineMap;
std::mutex s_PipelineMutex;

// The caches keep their objects for the life of the process, past the unload that destroys the
// maps; builds with a leak checker are told so.
void keepForever(const void* object) {
#if defined(MOLVY_LEAK_CHECKER)
    __lsan_ignore_object(object);
#else
    (void)object;
#endif
}

const char* describe(const ns::Error& error, ns::String* keep) {
    *keep = error.isSet() ? error.localizedDescription() : ns::String::stringWithUTF8String("no error description");
    return keep->UTF8String();
}

mtl::Ref<mtl::Library> loadLibrary(mtl::Device* device) {
    const ns::String path = bundleResourcePath("OrvaneMolvy.metallib");
    if (path.length() > 0 && ns::FileManager::defaultManager().fileExistsAtPath(path)) {
        // A library that cannot be opened is not reported: the kernel text is compiled instead.
        mtl::Ref<mtl::Library> library(device->newLibraryWithURL(ns::URL::fileURLWithPath(path), nullptr), mtl::kAdopt);
        if (library) return library;
    }
    // The one option set: Metal compiles with fast math by default, which may drop the NaN
    // comparisons and the rounding that the pass code relies on to match the CPU renderer.
    const mtl::Ref<mtl::CompileOptions> options(mtl::CompileOptions::create(), mtl::kAdopt);
    options->setFastMathEnabled(false);
    ns::Error error;
    mtl::Ref<mtl::Library> library(
        device->newLibraryWithSource(ns::String::stringWithUTF8String(kKernelSource), options.get(), &error),
        mtl::kAdopt);
    if (!library) {
        ns::String text;
        std::fprintf(stderr, "OrvaneMolvy: failed to load metal library, %s\n", describe(error, &text));
    }
    return library;
}

// The states of one library while they are being made, each released unless kept.
typedef std::array<mtl::Ref<mtl::ComputePipelineState>, kKernelCount> OwnedStates;

// All ten states from the library, or false after one diagnostic line.
bool buildPipelines(mtl::Device* device, mtl::Library* library, OwnedStates* out) {
    for (int k = 0; k < kKernelCount; ++k) {
        const mtl::Ref<mtl::Function> function(
            library->newFunctionWithName(ns::String::stringWithUTF8String(kKernelNames[k])), mtl::kAdopt);
        if (!function) {
            std::fprintf(stderr, "OrvaneMolvy: missing kernel %s\n", kKernelNames[k]);
            return false;
        }
        ns::Error error;
        (*out)[k] = mtl::Ref<mtl::ComputePipelineState>(
            device->newComputePipelineStateWithFunction(function.get(), &error), mtl::kAdopt);
        if (!(*out)[k]) {
            ns::String text;
            std::fprintf(stderr, "OrvaneMolvy: pipeline %s failed, %s\n", kKernelNames[k], describe(error, &text));
            return false;
        }
    }
    return true;
}

// The queue's pipelines, built on its first render under the pipeline lock.
bool pipelinesFor(mtl::CommandQueue* queue, mtl::Device* device, Pipelines* out) {
    std::lock_guard<std::mutex> lock(s_PipelineMutex);
    auto found = s_PipelineMap.find(queue);
    if (found != s_PipelineMap.end()) {
        *out = found->second;
        return true;
    }
    const mtl::Ref<mtl::Library> library = loadLibrary(device);
    if (!library) return false;
    OwnedStates states;
    if (!buildPipelines(device, library.get(), &states)) return false;
    Pipelines made{};
    for (int k = 0; k < kKernelCount; ++k) made.states[k] = states[k].get();
    s_PipelineMap.emplace(queue, made);
    for (mtl::Ref<mtl::ComputePipelineState>& state : states) keepForever(state.detach());
    *out = made;
    return true;
}

// The atlas cache, one buffer per device.

// The device's atlas buffer, uploaded by its first render; null when it cannot be made.
mtl::Buffer* atlasFor(mtl::Device* device, std::unordered_map<const mtl::Device*, mtl::Buffer*>& map,
                      std::mutex& mutex) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = map.find(device);
    if (found != map.end()) return found->second;
    mtl::Ref<mtl::Buffer> atlas(
        device->newBufferWithBytes(kAtlasData, sizeof kAtlasData, mtl::ResourceStorageModeShared), mtl::kAdopt);
    if (!atlas) return nullptr;
    map.emplace(device, atlas.get());
    keepForever(atlas.get());
    return atlas.detach();
}

// One render: its passes, its scratch buffers, and the encoding of the chain.

mtl::Buffer* hostBuffer(const float* handle) { return reinterpret_cast<mtl::Buffer*>(const_cast<float*>(handle)); }

// Which optional passes a render encodes, and the sizes its scratch buffers take.
struct Chain {
    int32_t width, height, gridW, gridH;
    bool echo, sort, maskBlend, glow;
};

Chain planChain(const MolvyParams& p, int32_t nsrcs, const float* mask) {
    const int32_t cell = molvy::cellSize(p);
    Chain c;
    c.width = p.width;
    c.height = p.height;
    c.gridW = molvy::gridCells(p.width, cell);
    c.gridH = molvy::gridCells(p.height, cell);
    c.echo = molvy::echoFrames(p.echoCount, nsrcs) >= 2;
    c.sort = p.pixelSort != 0;
    c.maskBlend = p.hasMask != 0 && mask != nullptr;
    c.glow = molvy::glowOn(p);
    return c;
}

// The render's scratch buffers, all made before anything is encoded, so that a render that
// cannot have them all returns with nothing bound and nothing left behind. The call's
// references go when it returns, the completion handler's when the work is done.
struct Scratch {
    mtl::Ref<mtl::Buffer> grid, echo, sort, glowBase, glowA, glowB, effect;

    // Another reference to each of them, for the completion handler.
    std::array<mtl::Ref<mtl::Buffer>, 7> all() const { return {grid, echo, sort, glowBase, glowA, glowB, effect}; }

    // Every buffer the chain needs, in private storage; false as soon as one cannot be made.
    bool make(mtl::Device* device, const Chain& c) {
        auto make = [device](mtl::Ref<mtl::Buffer>& buffer, mtl::UInteger length) {
            buffer = mtl::Ref<mtl::Buffer>(device->newBufferWithLength(length, mtl::ResourceStorageModePrivate),
                                           mtl::kAdopt);
            return bool(buffer);
        };
        const mtl::UInteger frame = mtl::UInteger(c.width) * mtl::UInteger(c.height) * 16;
        return make(grid, mtl::UInteger(c.gridW) * mtl::UInteger(c.gridH) * 16) && (!c.echo || make(echo, frame)) &&
               (!c.sort || make(sort, frame)) && (!c.maskBlend || make(effect, frame)) &&
               (!c.glow || (make(glowBase, frame) && make(glowA, frame) && make(glowB, frame)));
    }
};

class PassEncoder {
public:
    PassEncoder(mtl::ComputeCommandEncoder* encoder, const MolvyParams& p, const Pipelines& pipelines)
        : encoder_(encoder), p_(p), pipelines_(pipelines) {}

    void bind(mtl::Buffer* buffer, int index) { encoder_->setBuffer(buffer, 0, mtl::UInteger(index)); }
    void bindBytes(const void* bytes, mtl::UInteger length, int index) {
        encoder_->setBytes(bytes, length, mtl::UInteger(index));
    }

    // The record at 11, the state, and threadgroups of one SIMD width across n x m.
    void dispatch(Kernel kernel, int32_t n, int32_t m) {
        encoder_->setBytes(&p_, sizeof p_, 11);
        mtl::ComputePipelineState* state = pipelines_.states[kernel];
        encoder_->setComputePipelineState(state);
        const int32_t tew = int32_t(state->threadExecutionWidth());
        encoder_->dispatchThreadgroups(mtl::Size{mtl::UInteger((n + tew - 1) / tew), mtl::UInteger(m), 1},
                                       mtl::Size{mtl::UInteger(tew), 1, 1});
    }

private:
    mtl::ComputeCommandEncoder* encoder_;
    const MolvyParams& p_;
    const Pipelines& pipelines_;
};

// The host's images of one render, as the kernels bind them.
struct Images {
    const float* const* srcs;
    int32_t nsrcs;
    const float* mask;
    const int32_t* words;
    float* dst;
};

// The pass chain in order, each pass binding only what it reads and writes.
void encodeChain(PassEncoder& pass, const Chain& c, const Scratch& s, mtl::Buffer* atlas, const Images& img) {
    const int32_t W = c.width;
    const int32_t H = c.height;
    mtl::Buffer* cur = hostBuffer(img.srcs[0]);
    if (c.echo) {
        // Slots past the sources repeat the current frame; the kernel blends echoCount of them.
        for (int k = 0; k < ECHO_MAX; ++k) pass.bind(hostBuffer(img.srcs[img.nsrcs > k ? k : 0]), k);
        pass.bind(s.echo.get(), 8);
        pass.dispatch(kEchoBlend, W, H);
        cur = s.echo.get();
    }
    if (c.sort) {
        pass.bind(cur, 0);
        pass.bind(s.sort.get(), 1);
        pass.dispatch(kPixelSort, W, 1);
        cur = s.sort.get();
    }
    mtl::Buffer* target = c.maskBlend ? s.effect.get() : hostBuffer(img.dst);

    pass.bind(cur, 0);
    pass.bind(s.grid.get(), 1);
    pass.dispatch(kCellReduce, c.gridW, c.gridH);
    pass.bind(s.grid.get(), 1);
    pass.dispatch(kCellEdge, c.gridW, c.gridH);

    pass.bind(cur, 0);
    pass.bind(s.grid.get(), 9);
    pass.bind(atlas, 10);
    pass.bindBytes(img.words ? img.words : kEmptyWords, sizeof(int32_t) * kWordBlockInts, 12);
    pass.bind(c.glow ? s.glowBase.get() : target, 8);
    pass.dispatch(kMainPass, W, H);

    if (c.glow) {
        pass.bind(s.glowBase.get(), 0);
        pass.bind(s.glowA.get(), 1);
        pass.dispatch(kGlowExtract, W, H);
        pass.bind(s.glowA.get(), 0);
        pass.bind(s.glowB.get(), 1);
        pass.dispatch(kGlowBlurH, W, H);
        pass.bind(s.glowB.get(), 0);
        pass.bind(s.glowA.get(), 1);
        pass.dispatch(kGlowBlurV, W, H);
        pass.bind(s.glowBase.get(), 0);
        pass.bind(s.glowA.get(), 1);
        pass.bind(target, 8);
        pass.dispatch(kGlowComposite, W, H);
    }
    if (c.maskBlend) {
        pass.bind(hostBuffer(img.srcs[0]), 0);
        pass.bind(s.effect.get(), 1);
        pass.bind(hostBuffer(img.mask), 2);
        pass.bind(hostBuffer(img.dst), 8);
        pass.dispatch(kMaskComposite, W, H);
    }
}

bool frameFitsKernels(const MolvyParams& p) {
    return p.width > 0 && p.height > 0 && molvy::frameIndexable(p.width, p.height);
}

}  // namespace

ns::String bundleResourcePath(const char* name) {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&bundleResourcePath), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return ns::String();
    const ns::String executable = ns::String::stringWithUTF8String(info.dli_fname);
    return executable.stringByDeletingLastPathComponent()
        .stringByDeletingLastPathComponent()
        .stringByAppendingPathComponent(ns::String::stringWithUTF8String("Resources"))
        .stringByAppendingPathComponent(ns::String::stringWithUTF8String(name));
}

void RunMetalKernel(void* queueHandle, const MolvyParams& p, const float* const* srcs, int32_t nsrcs, const float* mask,
                    const int32_t* words, float* dst) {
    auto* queue = static_cast<mtl::CommandQueue*>(queueHandle);
    mtl::Device* device = queue->device();

    Pipelines pipelines{};
    if (!pipelinesFor(queue, device, &pipelines)) return;
    // Nothing to draw, or more than the kernels can index: left as the host delivered it.
    if (!frameFitsKernels(p)) return;

    const Chain chain = planChain(p, nsrcs, mask);
    Scratch s;
    if (!s.make(device, chain)) return;

    static std::mutex s_AtlasMutex;
    static std::unordered_map<const mtl::Device*, mtl::Buffer*> s_AtlasMap;
    mtl::Buffer* atlas = atlasFor(device, s_AtlasMap, s_AtlasMutex);
    if (!atlas) return;

    mtl::CommandBuffer* commandBuffer = queue->commandBuffer();
    if (!commandBuffer) return;
    commandBuffer->setLabel(ns::String::stringWithUTF8String("OrvaneMolvy"));
    mtl::ComputeCommandEncoder* encoder = commandBuffer->computeCommandEncoder();
    if (!encoder) {
        // Committed empty, the only way to hand a command buffer back to its queue.
        commandBuffer->commit();
        return;
    }
    PassEncoder pass(encoder, p, pipelines);
    encodeChain(pass, chain, s, atlas, Images{srcs, nsrcs, mask, words, dst});
    encoder->endEncoding();

    // The handler holds the scratch buffers until the work is done; it does nothing else.
    commandBuffer->addCompletedHandler([held = s.all()](mtl::CommandBuffer*) {});
    commandBuffer->commit();
}
