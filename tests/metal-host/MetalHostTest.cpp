// Renders of every built-in look through the bundle and the host: with Metal enabled (on the CPU
// driver) the picture is the CPU path's, and the whole frame is written whatever the window.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "Host.h"
#include "ImageIO.h"
#include "Instance.h"
#include "MetalHarness.h"
#include "NoiseFootage.h"
#include "ofxImageEffect.h"

using namespace ofxhost;

namespace {

// Each test renders the same look twice, once with Metal off and once with it on, and compares the
// two pictures. renderLook builds a new Host, Plugin and Instance for every picture, so no state
// passes from one render to the next, and it hands back the messages along with the image.
// expectSamePicture takes the two Render descriptions separately, which lets the last test give
// the Metal side a different window.
constexpr int kWidth = 67, kHeight = 45;
constexpr int kLooks = 24;

// Eight noise frames and a mask, written once per test into a folder of its own.
class Footage : public NoiseFootage {
public:
    Footage() : NoiseFootage("molvy-metal-host", kWidth, kHeight, 8, 40u, "mask.0001.exr", 9u) {}
};

// The look number is sent as text to the "preset" parameter, mask decides whether a Mask input is
// connected, and window is the area asked for in the render call.
struct Render {
    int look;
    bool mask;
    Rect window;
};

FloatImage renderLook(const Footage& footage, const Render& r, bool metal, std::string* messages) {
    std::ostringstream err;
    HostOptions o;
    o.threads = 3;
    o.err = &err;
    o.metal = metal;
    Host host(o);
    Plugin plugin(host, ORVANE_MOLVY_BUNDLE);
    std::map<std::string, std::shared_ptr<ImageSource>> inputs = {
        {"Source", std::make_shared<ImageSource>(footage.path("in.%04d.exr"))}};
    if (r.mask) inputs["Mask"] = std::make_shared<ImageSource>(footage.path("mask.%04d.exr"));
    Instance inst(plugin, kOfxImageEffectContextGeneral, inputs);
    inst.setValueText("preset", std::to_string(r.look), 6);
    // Fills the output with a value to be overwritten, so a pixel the render skips stays at -5 and
    // shows up as a difference.
    inst.clearOutput(-5.0f);
    inst.render(6, r.window);
    *messages = err.str();
    // Returned by value, so the picture outlives the instance, plugin and host, which are
    // destroyed here in that order.
    return inst.output();
}

void expectSamePicture(const Footage& footage, const Render& cpuRender, const Render& metalRender) {
    std::string cpuMessages, metalMessages;
    const FloatImage cpu = renderLook(footage, cpuRender, false, &cpuMessages);
    const FloatImage metal = renderLook(footage, metalRender, true, &metalMessages);
    EXPECT_EQ(metalMessages, "");
    const Comparison c = compareFrames(metal.pixels, cpu.pixels, kTolerance);
    // A small share of pixels may exceed the tolerance, since rounding can tip a decision either
    // way; beyond that share the pictures count as different.
    EXPECT_LE(c.shareBeyond, kMaxShareDecidedByRounding) << "largest difference " << c.maxDiff;
}

class EveryLook : public ::testing::TestWithParam<int> {};

TEST_P(EveryLook, MetalRenderIsTheCpuPicture) {
    Footage footage;
    const Rect frame{0, 0, kWidth, kHeight};
    expectSamePicture(footage, {GetParam(), false, frame}, {GetParam(), false, frame});
}

// The end of Range is exclusive, so kLooks + 1 gives looks 1 to 24.
INSTANTIATE_TEST_SUITE_P(Looks, EveryLook, ::testing::Range(1, kLooks + 1));

TEST(MetalThroughTheHost, WithAMaskTheMaskBlendMatches) {
    Footage footage;
    const Rect frame{0, 0, kWidth, kHeight};
    expectSamePicture(footage, {3, true, frame}, {3, true, frame});
}

TEST(MetalThroughTheHost, TheWholeFrameIsWrittenWhateverTheWindow) {
    Footage footage;
    // The CPU side gets the full window and Metal a small one. If Metal wrote only its window, the
    // pixels around it would keep the -5 fill and the comparison would fail.
    expectSamePicture(footage, {5, false, Rect{0, 0, kWidth, kHeight}}, {5, false, Rect{3, 4, 20, 9}});
}

}  // namespace
