// The CPU driver of the Metal stand-in: kernel text compiled at run time, its errors, and how a
// dispatch lays threads over the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Metal.h"

namespace {

struct DeviceAndQueue {
    mtl::Device* device = mtl::createDevice(2);
    mtl::CommandQueue* queue = device->newCommandQueue();
    ~DeviceAndQueue()
    {
        queue->release();
        device->release();
    }
};

mtl::Library* compile(mtl::Device* device, const char* text, ns::Error* error)
{
    mtl::CompileOptions* options = mtl::CompileOptions::create();
    mtl::Library* library = device->newLibraryWithSource(ns::String::stringWithUTF8String(text), options, error);
    options->release();
    return library;
}

TEST(KernelText, ErrorsComeBackAsTheErrorsDescription)
{
    struct Case {
        const char* text;
        const char* described;
    };
    const Case cases[] = {
        {"#include <metal_stdlib>\nkernel void K(device float* out [[buffer(0)]], uint2 gid "
         "[[thread_position_in_grid]]) { out[0] = undefinedName; }\n",
         "undefinedName"},
        {"kernel void K(device float* out, uint2 gid [[thread_position_in_grid]]) {}\n", "kernel K"},
        {"kernel void K(device float* out [[buffer(31)]], uint2 gid [[thread_position_in_grid]]) {}\n", "buffer(31)"},
        {"kernel void K(device float* out [[buffer(0)]], float2 gid [[thread_position_in_grid]]) {}\n", "uint"},
    };
    DeviceAndQueue d;
    for (const Case& c : cases) {
        ns::Error error;
        EXPECT_EQ(compile(d.device, c.text, &error), nullptr) << c.text;
        ASSERT_TRUE(error.isSet());
        EXPECT_NE(std::string(error.localizedDescription().UTF8String()).find(c.described), std::string::npos)
            << error.localizedDescription().UTF8String();
    }
}

// Each thread inside the grid writes its position; threadgroups past the width return.
const char kPositions[] = R"(
#include <metal_stdlib>
// kernel void NotAKernel(device float* commentedOut)
kernel void Positions(device uint* out [[buffer(0)]], constant uint& width [[buffer(3)]],
                      constant uint& height [[buffer(4)]], uint2 gid [[thread_position_in_grid]]) {
    if (gid.x >= width || gid.y >= height) return;
    out[gid.y * width + gid.x] = gid.y * 1000u + gid.x + uint(metal::fmin(NAN, 1.0f));
}
)";

TEST(Dispatch, ThreadPositionsCoverTheGridAndHandlersRunAfterTheWork)
{
    DeviceAndQueue d;
    ns::Error error;
    mtl::Library* library = compile(d.device, kPositions, &error);
    ASSERT_NE(library, nullptr) << error.localizedDescription().UTF8String();
    EXPECT_EQ(library->newFunctionWithName(ns::String::stringWithUTF8String("NotAKernel")), nullptr);
    mtl::Function* function = library->newFunctionWithName(ns::String::stringWithUTF8String("Positions"));
    ASSERT_NE(function, nullptr);
    mtl::ComputePipelineState* state = d.device->newComputePipelineStateWithFunction(function, &error);
    function->release();
    library->release();
    ASSERT_NE(state, nullptr);

    const unsigned width = 37, height = 3;
    mtl::Buffer* out = d.device->newBufferWithLength((width * height + 8) * 4, mtl::ResourceStorageModeShared);
    auto* cells = static_cast<unsigned*>(out->contents());
    std::vector<std::string> events;
    mtl::CommandBuffer* commands = d.queue->commandBuffer();
    commands->retain();
    mtl::ComputeCommandEncoder* encoder = commands->computeCommandEncoder();
    encoder->setBuffer(out, 0, 0);
    encoder->setBytes(&width, 4, 3);
    encoder->setBytes(&height, 4, 4);
    encoder->setComputePipelineState(state);
    const mtl::UInteger tew = state->threadExecutionWidth();
    encoder->dispatchThreadgroups(mtl::Size{(width + tew - 1) / tew, height, 1}, mtl::Size{tew, 1, 1});
    encoder->endEncoding();
    commands->addCompletedHandler([&](mtl::CommandBuffer* done) {
        events.push_back(std::string(done->label().UTF8String()) + " done, cell 40 = " + std::to_string(cells[40]));
    });
    commands->setLabel(ns::String::stringWithUTF8String("positions"));
    commands->commit();
    commands->waitUntilCompleted();
    commands->release();

    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) ASSERT_EQ(cells[y * width + x], y * 1000u + x + 1u);
    for (unsigned i = width * height; i < width * height + 8; ++i) EXPECT_EQ(cells[i], 0u);
    EXPECT_EQ(events, std::vector<std::string>{"positions done, cell 40 = 1004"});
    out->release();
    state->release();
}

TEST(Buffers, PrivateStorageIsNotMappedAndEveryBufferIsCounted)
{
    DeviceAndQueue d;
    mtl::Buffer* shared = d.device->newBufferWithLength(16, mtl::ResourceStorageModeShared);
    mtl::Buffer* gpuOnly = d.device->newBufferWithLength(16, mtl::ResourceStorageModePrivate);
    EXPECT_NE(shared->contents(), nullptr);
    EXPECT_EQ(gpuOnly->contents(), nullptr);
    EXPECT_EQ(d.device->newBufferWithLength(0, mtl::ResourceStorageModeShared), nullptr);
    EXPECT_EQ(d.device->counters().liveBuffers.load(), 2);
    shared->release();
    gpuOnly->release();
    EXPECT_EQ(d.device->counters().liveBuffers.load(), 0);
}

TEST(FoundationPaths, ComponentsAsFoundationCountsThem)
{
    const ns::String exe = ns::String::stringWithUTF8String("/b/X.ofx.bundle/Contents/Linux-x86-64/X.ofx");
    EXPECT_STREQ(exe.stringByDeletingLastPathComponent().UTF8String(), "/b/X.ofx.bundle/Contents/Linux-x86-64");
    EXPECT_STREQ(ns::String::stringWithUTF8String("/b/c/").stringByDeletingLastPathComponent().UTF8String(), "/b");
    EXPECT_STREQ(ns::String::stringWithUTF8String("/b")
                     .stringByAppendingPathComponent(ns::String::stringWithUTF8String("Resources"))
                     .UTF8String(),
                 "/b/Resources");
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExistsAtPath(ns::String::stringWithUTF8String("/no/such/file")));
}

}  // namespace
