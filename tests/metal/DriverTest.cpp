// The CPU driver of the Metal stand-in: kernel text compiled at run time, its errors, and how a
// dispatch lays threads over the grid.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Metal.h"

namespace {

// The queue comes from the device, so the device is declared first and is released last. Tests
// release the buffers, states and functions they make themselves, before this goes out of scope.
struct DeviceAndQueue {
    mtl::Device* device = mtl::createDevice(2);
    mtl::CommandQueue* queue = device->newCommandQueue();
    ~DeviceAndQueue() {
        queue->release();
        device->release();
    }
};

// With fast math off, as the back end compiles, so that NaN keeps its meaning.
mtl::Library* compile(mtl::Device* device, const char* text, ns::Error* error) {
    // The options are needed only for the call and are released here. A library that comes back
    // belongs to the caller; on failure the result is null and the reason is in *error.
    mtl::CompileOptions* options = mtl::CompileOptions::create();
    options->setFastMathEnabled(false);
    mtl::Library* library = device->newLibraryWithSource(ns::String::stringWithUTF8String(text), options, error);
    options->release();
    return library;
}

TEST(KernelText, ErrorsComeBackAsTheErrorsDescription) {
    struct Case {
        const char* text;
        const char* described;
    };
    // One mistake per text: an undeclared name in the body, a pointer parameter without a buffer
    // index, index 31 where Metal's buffer table ends at 30, and a grid position typed as floats
    // rather than unsigned integers.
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
        // A new error for each text, so that isSet() cannot be answered by the text before.
        ns::Error error;
        EXPECT_EQ(compile(d.device, c.text, &error), nullptr) << c.text;
        ASSERT_TRUE(error.isSet());
        // Only a telling fragment is looked for, which leaves the rest of the compiler's wording
        // free to change.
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

TEST(Dispatch, ThreadPositionsCoverTheGridAndHandlersRunAfterTheWork) {
    DeviceAndQueue d;
    ns::Error error;
    mtl::Library* library = compile(d.device, kPositions, &error);
    ASSERT_NE(library, nullptr) << error.localizedDescription().UTF8String();
    // The name occurs in the source only inside a comment, so a search of the raw text for kernels
    // would wrongly find it.
    EXPECT_EQ(library->newFunctionWithName(ns::String::stringWithUTF8String("NotAKernel")), nullptr);
    mtl::Function* function = library->newFunctionWithName(ns::String::stringWithUTF8String("Positions"));
    ASSERT_NE(function, nullptr);
    mtl::ComputePipelineState* state = d.device->newComputePipelineStateWithFunction(function, &error);
    // Function and library go before the dispatch, so the pipeline state has to keep alive
    // whatever compiled code it runs.
    function->release();
    library->release();
    ASSERT_NE(state, nullptr);

    // 37 is prime, so unless a group is 1 or 37 threads wide, the last group in each row reaches
    // past the width.
    const unsigned width = 37, height = 3;
    // Eight spare cells follow the 111 of the grid; they are expected to start at zero and to stay
    // so.
    mtl::Buffer* out = d.device->newBufferWithLength((width * height + 8) * 4, mtl::ResourceStorageModeShared);
    auto* cells = static_cast<unsigned*>(out->contents());
    std::vector<std::string> events;
    mtl::CommandBuffer* commands = d.queue->commandBuffer();
    // This reference keeps the command buffer usable through commit and the wait; it is given back
    // right after.
    commands->retain();
    mtl::ComputeCommandEncoder* encoder = commands->computeCommandEncoder();
    // The indices 0, 3 and 4 repeat those in the kernel's attributes, with 1 and 2 left unbound.
    encoder->setBuffer(out, 0, 0);
    encoder->setBytes(&width, 4, 3);
    encoder->setBytes(&height, 4, 4);
    encoder->setComputePipelineState(state);
    const mtl::UInteger tew = state->threadExecutionWidth();
    // Groups are one row high and their count is rounded up: with an execution width of 8, (37 +
    // 7) / 8 = 5 groups make 40 threads a row, and the last three return at the kernel's bounds
    // check.
    encoder->dispatchThreadgroups(mtl::Size{(width + tew - 1) / tew, height, 1}, mtl::Size{tew, 1, 1});
    encoder->endEncoding();
    // Added before the commit, as Metal requires. It captures the events and cells by reference,
    // so it must have run before the test leaves this scope.
    commands->addCompletedHandler([&](mtl::CommandBuffer* done) {
        events.push_back(std::string(done->label().UTF8String()) + " done, cell 40 = " + std::to_string(cells[40]));
    });
    // Set after the handler was added but before the commit; the handler reads it only on
    // completion.
    commands->setLabel(ns::String::stringWithUTF8String("positions"));
    commands->commit();
    commands->waitUntilCompleted();
    commands->release();

    // The extra 1 is fmin(NAN, 1.0f), which returns the operand that is a number. It also makes
    // cell 0 differ from untouched memory.
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) ASSERT_EQ(cells[y * width + x], y * 1000u + x + 1u);
    // Without the bounds check, the surplus threads of the last row would land here: x = 37 in row
    // 2 is cell 2 * 37 + 37 = 111.
    for (unsigned i = width * height; i < width * height + 8; ++i) EXPECT_EQ(cells[i], 0u);
    // Cell 40 is row 1, column 3, since 40 = 37 + 3, and so holds 1000 + 3 + 1 = 1004. The single
    // entry also shows that the handler ran once, after the kernel's writes.
    EXPECT_EQ(events, std::vector<std::string>{"positions done, cell 40 = 1004"});
    out->release();
    state->release();
}

// One thread: the sine of in[0] and whether in[1] is NaN, as the compile's math mode sees them.
const char kMathMode[] = R"(
#include <metal_stdlib>
kernel void MathMode(device const float* in [[buffer(0)]], device float* out [[buffer(1)]],
                     uint2 gid [[thread_position_in_grid]]) {
    out[0] = metal::sin(in[0]);
    out[1] = in[1] != in[1] ? 1.0f : 0.0f;
}
)";

// out[0..1] of kMathMode run once on (in0, in1), compiled with these options (null: none given).
std::vector<float> runMathMode(DeviceAndQueue& d, mtl::CompileOptions* options, float in0, float in1) {
    ns::Error error;
    mtl::Library* library =
        d.device->newLibraryWithSource(ns::String::stringWithUTF8String(kMathMode), options, &error);
    EXPECT_NE(library, nullptr) << error.localizedDescription().UTF8String();
    // A fatal assertion cannot be used in a function that returns a value, so the empty result
    // makes the caller's size check stop the test.
    if (!library) return {};
    mtl::Function* function = library->newFunctionWithName(ns::String::stringWithUTF8String("MathMode"));
    mtl::ComputePipelineState* state = d.device->newComputePipelineStateWithFunction(function, &error);
    function->release();
    library->release();
    const float inputs[2] = {in0, in1};
    mtl::Buffer* in = d.device->newBufferWithBytes(inputs, sizeof inputs, mtl::ResourceStorageModeShared);
    mtl::Buffer* out = d.device->newBufferWithLength(sizeof inputs, mtl::ResourceStorageModeShared);
    mtl::CommandBuffer* commands = d.queue->commandBuffer();
    mtl::ComputeCommandEncoder* encoder = commands->computeCommandEncoder();
    encoder->setBuffer(in, 0, 0);
    encoder->setBuffer(out, 0, 1);
    encoder->setComputePipelineState(state);
    encoder->dispatchThreadgroups(mtl::Size{1, 1, 1}, mtl::Size{1, 1, 1});
    encoder->endEncoding();
    commands->commit();
    // The command buffer was not retained, so it is not touched after the commit and the wait goes
    // through the queue.
    d.queue->waitUntilIdle();
    const auto* result = static_cast<const float*>(out->contents());
    // Copied out while the buffer's memory is still there.
    std::vector<float> values(result, result + 2);
    in->release();
    out->release();
    state->release();
    return values;
}

TEST(KernelText, CompiledWithFastMathUnlessTheOptionsTurnItOff) {
    mtl::CompileOptions* fresh = mtl::CompileOptions::create();
    EXPECT_TRUE(fresh->fastMathEnabled());
    mtl::CompileOptions* safe = mtl::CompileOptions::create();
    safe->setFastMathEnabled(false);

    DeviceAndQueue d;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float precise = std::sin(1.5f);
    struct Case {
        const char* name;
        mtl::CompileOptions* options;
        bool fast;
    };
    // Null options must behave like fresh ones, whose fast math is on.
    for (const Case& c :
         {Case{"fresh options", fresh, true}, Case{"no options", nullptr, true}, Case{"fast math off", safe, false}}) {
        const std::vector<float> out = runMathMode(d, c.options, 1.5f, nan);
        ASSERT_EQ(out.size(), 2u) << c.name;
        if (c.fast) {
            // The fast sine is close but not the correctly rounded one, and NaN is assumed away.
            EXPECT_NE(out[0], precise) << c.name;
            // The bound is 2^-13, about 0.00012.
            EXPECT_NEAR(out[0], precise, 1.0f / 8192.0f) << c.name;
            EXPECT_EQ(out[1], 0.0f) << c.name;
        } else {
            // Equality to the bit: with fast math off, the kernel's sine must be the one std::sin
            // gives for a float.
            EXPECT_EQ(out[0], precise) << c.name;
            EXPECT_EQ(out[1], 1.0f) << c.name;
        }
    }
    fresh->release();
    safe->release();
}

TEST(Buffers, PrivateStorageIsNotMappedAndEveryBufferIsCounted) {
    DeviceAndQueue d;
    mtl::Buffer* shared = d.device->newBufferWithLength(16, mtl::ResourceStorageModeShared);
    mtl::Buffer* gpuOnly = d.device->newBufferWithLength(16, mtl::ResourceStorageModePrivate);
    EXPECT_NE(shared->contents(), nullptr);
    EXPECT_EQ(gpuOnly->contents(), nullptr);
    // A length of zero yields no buffer, and the count of two below shows that it is not counted
    // either.
    EXPECT_EQ(d.device->newBufferWithLength(0, mtl::ResourceStorageModeShared), nullptr);
    EXPECT_EQ(d.device->counters().liveBuffers.load(), 2);
    shared->release();
    gpuOnly->release();
    EXPECT_EQ(d.device->counters().liveBuffers.load(), 0);
}

TEST(CommandBuffers, CountedUntilCompletedOrUntilTheirQueueGoes) {
    // Made by hand rather than with DeviceAndQueue, because the queue must go while the device's
    // counters can still be read.
    mtl::Device* device = mtl::createDevice(1);
    mtl::CommandQueue* queue = device->newCommandQueue();
    const std::atomic<long>& live = device->counters().liveCommandBuffers;
    mtl::CommandBuffer* committed = queue->commandBuffer();
    queue->commandBuffer();  // never committed: the queue keeps it
    EXPECT_EQ(live.load(), 2);
    committed->commit();
    // Idle means that the committed work is done; the buffer that was never committed does not
    // hold this up and stays counted.
    queue->waitUntilIdle();
    EXPECT_EQ(live.load(), 1);
    queue->release();
    EXPECT_EQ(live.load(), 0);
    device->release();
}

TEST(FoundationPaths, ComponentsAsFoundationCountsThem) {
    const ns::String exe = ns::String::stringWithUTF8String("/b/X.ofx.bundle/Contents/Linux-x86-64/X.ofx");
    EXPECT_STREQ(exe.stringByDeletingLastPathComponent().UTF8String(), "/b/X.ofx.bundle/Contents/Linux-x86-64");
    // A trailing slash does not count as an empty component, so "c" is what gets removed.
    EXPECT_STREQ(ns::String::stringWithUTF8String("/b/c/").stringByDeletingLastPathComponent().UTF8String(), "/b");
    EXPECT_STREQ(ns::String::stringWithUTF8String("/b")
                     .stringByAppendingPathComponent(ns::String::stringWithUTF8String("Resources"))
                     .UTF8String(),
                 "/b/Resources");
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExistsAtPath(ns::String::stringWithUTF8String("/no/such/file")));
}

}  // namespace
