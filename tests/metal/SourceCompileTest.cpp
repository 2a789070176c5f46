// A bundle without a precompiled library: the kernel text is compiled, silently.
#include <gtest/gtest.h>

#include <utility>

#include "MetalHarness.h"

namespace {

TEST(NoLibraryInTheBundle, TheKernelTextIsCompiledSilentlyAndRendersTheCpuPicture) {
    Driver driver;
    // Every pass in Word Stream; Particle Field's sin and cos show the compile's math mode.
    const std::pair<const char*, int> renders[] = {{"Everything", 1}, {"Plain", 6}};
    for (const auto& [record, style] : renders) {
        Frame mask;
        const RenderInputs in = inputsFor(edgeCase(record), style, &mask);
        ::testing::internal::CaptureStderr();
        const Frame metal =
            renderMetal(driver, driver.queue(), in, Frame(std::size_t(in.p.width) * in.p.height * 4, -1.0f));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_LE(compareFrames(metal, renderCpu(in), kTolerance).shareBeyond, kMaxShareDecidedByRounding)
            << record << " in style " << style;
    }
    EXPECT_EQ(driver.device()->counters().librariesOpened.load(), 0);
    EXPECT_EQ(driver.device()->counters().librariesCompiled.load(), 1);
}

}  // namespace
