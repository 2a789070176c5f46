// Load, describe, a hundred renders and unload, twice over: the sanitizer build reports any
// leak at exit, and the host itself must end with no block or image outstanding.
#include <gtest/gtest.h>

#include <sstream>

#include "HostFixture.h"
#include "Instance.h"
#include "ofxImageEffect.h"

using namespace ofxhost;

namespace {

class LeakLoopTest : public hosttest::ScratchDir {};

TEST_F(LeakLoopTest, LoadDescribeAHundredRendersUnload) {
    const std::string in = writeSequence(1, 4);
    std::ostringstream err;
    HostOptions o;
    o.threads = 4;
    o.err = &err;
    Host host(o);
    for (int round = 0; round < 2; ++round) {
        Plugin plugin(host, hosttest::kBundle);
        plugin.describeInContext(kOfxImageEffectContextGeneral);
        Instance inst(plugin, kOfxImageEffectContextFilter, {{"Source", std::make_shared<ImageSource>(in)}});
        inst.setValueText("lookBack", "1", 1);
        for (int i = 0; i < 100; ++i) {
            const Rect window = i % 2 ? inst.frame() : Rect{0, 0, hosttest::kWidth, 1 + i % hosttest::kHeight};
            inst.render(1 + i % 4, window);
        }
        inst.press("press", 1);
    }
    EXPECT_EQ(host.liveAllocations(), 0u);
    EXPECT_TRUE(host.reports().empty()) << host.reports().front();
    EXPECT_EQ(err.str(), "");
}

}  // namespace
