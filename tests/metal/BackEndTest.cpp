// The host side's caches, its scratch buffers and what it leaves behind, on the driver.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "MetalHarness.h"
#include "MetalKernel.h"

namespace {

// The tests render through the Metal back end on a test driver and judge it by the driver's
// counters: libraries opened or compiled, pipeline states made, buffers alive. Renders are only
// queued by run, so a test waits for the driver before it reads pixels or takes a baseline. The
// buffer tests render once first, so that cached objects are already in the baseline and just the
// scratch buffers of later renders change the count.
TEST(BundleLookup, ResourcesFolderOfTheBundleThatHoldsTheCode) {
    const std::string path = bundleResourcePath("OrvaneMolvy.metallib").UTF8String();
    // Only the tail of the path is compared, as the folder in front of it depends on where the
    // build lives.
    EXPECT_NE(path.find("/bundle-lib/Contents/Resources/OrvaneMolvy.metallib"), std::string::npos) << path;
}

TEST(PipelineCache, TwoFirstRendersOnANewQueueBuildOnceFromTheBundleLibrary) {
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("Everything"), 0, &mask);
    const Frame initial(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, -1.0f);
    MetalRender first(driver, in, initial), second(driver, in, initial);

    // A starting line for the two threads: each adds one and spins until the count is 2, so both
    // enter run at nearly the same moment and meet a cache that is still empty.
    std::atomic<int> ready{0};
    auto render = [&](const MetalRender& r) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        r.run(driver.queue());
    };
    // std::thread copies its arguments, so cref is needed for each thread to run the original
    // render, whose output is read below.
    std::thread a(render, std::cref(first)), b(render, std::cref(second));
    a.join();
    b.join();
    // Joining only ends the submitting threads; the queued work may still be running, and the
    // outputs are read next.
    driver.waitForAll();

    EXPECT_EQ(driver.device()->counters().librariesOpened.load(), 1);
    EXPECT_EQ(driver.device()->counters().librariesCompiled.load(), 0);
    // One set of pipelines is ten states. If each thread had built its own, the count would be 20.
    EXPECT_EQ(driver.device()->counters().pipelineStatesMade.load(), 10);
    const Frame cpu = renderCpu(in);
    EXPECT_LE(compareFrames(first.output(), cpu, kTolerance).shareBeyond, kMaxShareDecidedByRounding);
    EXPECT_LE(compareFrames(second.output(), cpu, kTolerance).shareBeyond, kMaxShareDecidedByRounding);
}

TEST(PipelineCache, ASecondQueueBuildsItsOwnPipelinesAndSharesTheAtlas) {
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("WordsAndAtlasPack"), 0, &mask);
    const Frame initial(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, -1.0f);
    const Frame onFirst = renderMetal(driver, driver.queue(), in, initial);
    const Frame onFirstAgain = renderMetal(driver, driver.queue(), in, initial);
    EXPECT_EQ(driver.device()->counters().pipelineStatesMade.load(), 10);

    const Frame onSecond = renderMetal(driver, driver.newQueue(), in, initial);
    // Ten for each queue: the repeat on the first queue added none, the new queue added ten and
    // opened the library a second time.
    EXPECT_EQ(driver.device()->counters().pipelineStatesMade.load(), 20);
    EXPECT_EQ(driver.device()->counters().librariesOpened.load(), 2);
    // The atlas is the only buffer the back end makes from bytes.
    EXPECT_EQ(driver.device()->counters().buffersMadeWithBytes.load(), 1);
    // Exact equality, without the tolerance used against the CPU, because the same kernels ran on
    // the same inputs.
    EXPECT_EQ(onSecond, onFirst);
    EXPECT_EQ(onFirstAgain, onFirst);
}

TEST(PipelineCache, EveryDeviceGetsItsOwnAtlas) {
    Driver one, two;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("Plain"), 0, &mask);
    const Frame initial(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, -1.0f);
    renderMetal(one, one.queue(), in, initial);
    renderMetal(two, two.queue(), in, initial);
    // Each driver has its own device and counters, so an atlas shared between devices would leave
    // one of these at 0.
    EXPECT_EQ(one.device()->counters().buffersMadeWithBytes.load(), 1);
    EXPECT_EQ(two.device()->counters().buffersMadeWithBytes.load(), 1);
}

// Holds the queue inside a command buffer's completion handler until opened, so that what
// follows on the queue waits.
class QueueGate {
public:
    explicit QueueGate(mtl::CommandQueue* queue) {
        mtl::CommandBuffer* blocker = queue->commandBuffer();
        blocker->addCompletedHandler([this](mtl::CommandBuffer*) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate covers the case where open runs before this handler does: open_ is
            // already true, so the wait ends at once and no notification is missed.
            cv_.wait(lock, [this] { return open_; });
        });
        blocker->commit();
    }
    ~QueueGate() { open(); }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

TEST(ScratchBuffers, HeldUntilTheCommandBufferHasCompletedThenReleased) {
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("Everything"), 0, &mask);
    const Frame initial(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, -1.0f);
    MetalRender render(driver, in, initial);
    render.run(driver.queue());  // builds the pipelines and the atlas
    driver.waitForAll();
    // Counts what stays alive between renders, including the atlas and the buffers that belong to
    // the render object itself.
    const long before = driver.device()->counters().liveBuffers.load();

    {
        QueueGate gate(driver.queue());
        render.run(driver.queue());
        // grid, echo, sort, effect and the three glow buffers wait with the work.
        EXPECT_EQ(driver.device()->counters().liveBuffers.load(), before + 7);
        // Opened and waited for inside the scope, so the blocked work finishes while the gate,
        // whose mutex the handler uses, still exists.
        gate.open();
        driver.waitForAll();
    }
    EXPECT_EQ(driver.device()->counters().liveBuffers.load(), before);
    EXPECT_LE(compareFrames(render.output(), renderCpu(in), kTolerance).shareBeyond, kMaxShareDecidedByRounding);
}

TEST(ScratchBuffers, OnlyTheGridWhenEveryOptionalPassIsOff) {
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("MaskFlagWithoutImage"), 0, &mask);
    MetalRender render(driver, in, Frame(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, -1.0f));
    render.run(driver.queue());
    driver.waitForAll();
    const long before = driver.device()->counters().liveBuffers.load();
    QueueGate gate(driver.queue());
    render.run(driver.queue());
    // One buffer above the baseline, against seven when everything is switched on, so passes that
    // are off allocate nothing.
    EXPECT_EQ(driver.device()->counters().liveBuffers.load(), before + 1);
}

TEST(ScratchBuffers, ManyRendersWithoutWaitingLeaveNothingBehind) {
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("Everything"), 3, &mask);
    MetalRender render(driver, in, Frame(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, -1.0f));
    render.run(driver.queue());
    driver.waitForAll();
    const long before = driver.device()->counters().liveBuffers.load();
    // No wait between renders, so many can be in flight together. Leaving even one buffer behind
    // each time would raise the final count by 200.
    for (int i = 0; i < 200; ++i) render.run(driver.queue());
    driver.waitForAll();
    EXPECT_EQ(driver.device()->counters().liveBuffers.load(), before);
}

TEST(EmptyFrame, NothingEncodedAndNothingWritten) {
    Driver driver;
    Frame mask;
    RenderInputs in = inputsFor(edgeCase("Plain"), 0, &mask);
    // A fixed size is used because the width is about to become 0 or negative, and a negative
    // width converted to size_t would give an enormous frame.
    const Frame initial(64, -1.0f);
    for (int w : {0, -3}) {
        in.p.width = w;
        // Every value must still be -1, so an empty or negative width ends the render without
        // touching the output.
        EXPECT_EQ(renderMetal(driver, driver.queue(), in, initial), initial);
    }
}

}  // namespace
