// Records far outside the parameters' ranges through the Metal path: no fault (the sanitizer
// build runs this too), and either the CPU path's picture or, for frames the kernels cannot
// index, the destination as the host delivered it with no scratch buffer made.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <ostream>
#include <string>

#include "MetalHarness.h"
#include "NoiseFrame.h"
#include "TestRecord.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// CpuPicture asks for the CPU path's pixels within rounding; Untouched asks for an unchanged
// destination and no new buffer.
enum class Outcome { CpuPicture, Untouched };

// The twist is a plain function pointer, so the lambdas in the table must capture nothing;
// setFloatFieldsNan fits as it stands.
struct Hostile {
    const char* name;
    void (*twist)(MolvyParams&);
    Outcome outcome;
};

const Hostile kHostile[] = {
    {"CellIntMax", [](MolvyParams& p) { p.cell = INT_MAX; }, Outcome::CpuPicture},
    {"CellIntMaxWithGlowAndSort",
     [](MolvyParams& p) {
         p.cell = INT_MAX;
         p.glowIntensity = 0.5f;
         p.pixelSort = 1;
     },
     Outcome::CpuPicture},
    {"CellIntMin", [](MolvyParams& p) { p.cell = INT_MIN; }, Outcome::CpuPicture},
    {"EveryFloatNaN", setFloatFieldsNan, Outcome::CpuPicture},
    {"InfiniteGlow",
     [](MolvyParams& p) {
         p.glowIntensity = kInf;
         p.glowRadius = kInf;
         p.glowThreshold = -kInf;
     },
     Outcome::CpuPicture},
    {"NegativeSortAndLevels",
     [](MolvyParams& p) {
         p.pixelSort = INT_MIN;
         p.psLength = INT_MIN;
         p.psThreshold = kNaN;
         p.nlevels = INT_MIN;
     },
     Outcome::CpuPicture},
    {"EchoAndMaskFlagsNegative",
     [](MolvyParams& p) {
         p.echoCount = INT_MIN;
         p.hasMask = -1;
     },
     Outcome::CpuPicture},
    {"WidthNegative", [](MolvyParams& p) { p.width = -7; }, Outcome::Untouched},
    {"HeightIntMin", [](MolvyParams& p) { p.height = INT_MIN; }, Outcome::Untouched},
    {"BothIntMin",
     [](MolvyParams& p) {
         // The product of the two is +2^62, so the sign of the pixel count alone would not give
         // this record away.
         p.width = INT_MIN;
         p.height = INT_MIN;
     },
     Outcome::Untouched},
    {"PixelsBeyondIntIndexing",
     [](MolvyParams& p) {
         // 2^16 * 2^13 is 2^29 pixels, which fits an int, but four floats each make 2^31, one more
         // than INT_MAX.
         p.width = 1 << 16;
         p.height = 1 << 13;
     },
     Outcome::Untouched},
    {"PixelCountOverflowsInt",
     [](MolvyParams& p) {
         // Here the pixel count itself no longer fits an int, before any factor of four.
         p.width = INT_MAX;
         p.height = INT_MAX;
     },
     Outcome::Untouched},
};

// GoogleTest finds this by argument type and prints the name in failures instead of the struct's
// bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileRecord : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileRecord, RendersTheCpuPictureOrLeavesTheDestination) {
    const Hostile& h = GetParam();
    // The images are 23 x 17 whatever the record says, as a host's would be.
    const int w = 23, hgt = 17;
    RenderInputs in;
    in.p = makeTestRecord(w, hgt);
    in.p.styleMode = 6;
    in.p.colorMode = 0;
    in.p.echoCount = 2;
    // Applied after the defaults so that the twist wins. The images take their size from w and
    // hgt, never from the twisted record.
    h.twist(in.p);
    in.frames = {makeNoiseFrame(w, hgt, 1u), makeNoiseFrame(w, hgt, 2u)};
    const Frame mask = makeNoiseFrame(w, hgt, 3u);
    in.mask = &mask;
    const Frame initial(std::size_t(w) * hgt * 4, -1.0f);

    Driver driver;
    // Both renders hold a reference to the inputs and release their buffers before the driver,
    // declared above them, goes.
    MetalRender warmUp(driver, in, initial), render(driver, in, initial);
    warmUp.run(driver.queue());  // builds the pipelines and the atlas
    driver.waitForAll();
    const long buffers = driver.device()->counters().liveBuffers.load();
    render.run(driver.queue());
    // Read before the wait, since scratch memory may be released again once the work completes.
    const long madeByTheRender = driver.device()->counters().liveBuffers.load() - buffers;
    driver.waitForAll();
    if (h.outcome == Outcome::Untouched) {
        EXPECT_EQ(madeByTheRender, 0);
        EXPECT_EQ(render.output(), initial);
    } else {
        // The CPU render belongs to this branch only: it sizes its output from the record, and a
        // width of -7 turned into size_t would ask for an absurd amount of memory.
        EXPECT_LE(compareFrames(render.output(), renderCpu(in), kTolerance).shareBeyond, kMaxShareDecidedByRounding);
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, HostileRecord, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
