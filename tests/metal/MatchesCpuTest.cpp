// A Metal render on the driver gives the CPU path's picture, for every style under a table of
// records that switch the optional passes on and off at their edges.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "MetalHarness.h"

namespace {

class MatchesCpu : public ::testing::TestWithParam<std::tuple<EdgeCase, int>> {};

TEST_P(MatchesCpu, EveryPixelOfTheFrameUpToRounding) {
    const EdgeCase& c = std::get<0>(GetParam());
    Frame mask;
    const RenderInputs in = inputsFor(c, std::get<1>(GetParam()), &mask);
    const std::size_t n = std::size_t(c.width) * std::size_t(c.height) * 4;
    // Floats past the frame's end stand for memory beyond the image: threads outside the grid
    // must leave them alone.
    const std::size_t guard = 64;
    Driver driver;
    const Frame metal = renderMetal(driver, driver.queue(), in, Frame(n + guard, -777.0f));
    const Frame cpu = renderCpu(in);

    const Comparison cmp = compareFrames(Frame(metal.begin(), metal.begin() + n), cpu, kTolerance);
    EXPECT_LE(cmp.shareBeyond, kMaxShareDecidedByRounding) << "largest difference " << cmp.maxDiff;
    for (std::size_t i = n; i < n + guard; ++i) ASSERT_EQ(metal[i], -777.0f) << "float " << i << " past the frame";
}

std::string caseName(const ::testing::TestParamInfo<MatchesCpu::ParamType>& info) {
    static const char* const kStyles[] = {"ClassicGrid", "WordStream",  "Mosaic",       "ScanLines",
                                          "Hologram",    "SpectralCrt", "ParticleField"};
    return std::string(std::get<0>(info.param).name) + "_" + kStyles[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EdgeRecords, MatchesCpu,
                         ::testing::Combine(::testing::ValuesIn(kEdgeCases, kEdgeCases + kEdgeCaseCount),
                                            ::testing::Range(0, 7)),
                         caseName);

}  // namespace
