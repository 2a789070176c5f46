// A bundle library without GlowBlurV: no render, one line each time, and no compile in its place.
#include <gtest/gtest.h>

#include "MetalHarness.h"

namespace {

TEST(LibraryWithoutAKernel, EveryRenderSaysSoAndLeavesTheDestinationAsDelivered) {
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("Plain"), 0, &mask);
    const Frame initial(std::size_t(in.p.width) * std::size_t(in.p.height) * 4, 0.25f);
    for (int render = 1; render <= 2; ++render) {
        ::testing::internal::CaptureStderr();
        const Frame out = renderMetal(driver, driver.queue(), in, initial);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "OrvaneMolvy: missing kernel GlowBlurV\n");
        EXPECT_EQ(out, initial);
        EXPECT_EQ(driver.device()->counters().librariesOpened.load(), render);
    }
    EXPECT_EQ(driver.device()->counters().librariesCompiled.load(), 0);
}

}  // namespace
