// A bundle without a precompiled library: the kernel text is compiled, silently.
#include <gtest/gtest.h>

#include "MetalHarness.h"

namespace {

TEST(NoLibraryInTheBundle, TheKernelTextIsCompiledSilentlyAndRendersTheCpuPicture)
{
    Driver driver;
    Frame mask;
    const RenderInputs in = inputsFor(edgeCase("Everything"), 1, &mask);
    ::testing::internal::CaptureStderr();
    const Frame metal = renderMetal(driver, driver.queue(), in, Frame(std::size_t(in.p.width) * in.p.height * 4, -1.0f));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(driver.device()->counters().librariesOpened.load(), 0);
    EXPECT_EQ(driver.device()->counters().librariesCompiled.load(), 1);
    EXPECT_LE(compareFrames(metal, renderCpu(in), kTolerance).shareBeyond, kMaxShareDecidedByRounding);
}

}  // namespace
