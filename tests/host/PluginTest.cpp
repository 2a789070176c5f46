// The example effect through the host library: describe, renders in one band and many, windows,
// missing frames, keyframes, edits reported through instance changed, abort and fault statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "ExampleEffect.h"
#include "HostFixture.h"
#include "Instance.h"
#include "ofxImageEffect.h"
#include "Status.h"

using namespace ofxhost;
using hosttest::kBundle;
using hosttest::kHeight;
using hosttest::kWidth;
using hosttest::sourceValue;

namespace {

// Drives the example effect inside the test process and compares pixels, recorded edits and error
// texts with computed values. A test calls start to build the host and plug-in, then instance to
// connect the inputs, and then sets values and renders. Each object is built on the one before, so
// stop releases them in reverse order. Renders are checked by expectGain, which works out each
// pixel again from sourceValue.
class PluginTest : public hosttest::ScratchDir {
protected:
    void start(unsigned threads = 1, int rowPadding = 0) {
        HostOptions o;
        o.threads = threads;
        o.err = &err_;
        o.rowPadding = rowPadding;
        host_ = std::make_unique<Host>(o);
        plugin_ = std::make_unique<Plugin>(*host_, kBundle);
    }
    // Needs start to have run. The reference is good until the next call of instance or stop, as
    // both destroy the object behind it. Without a mask path the Mask entry is left out of the
    // inputs altogether.
    Instance& instance(const std::string& input, const std::string& mask = "") {
        std::map<std::string, std::shared_ptr<ImageSource>> inputs{{"Source", std::make_shared<ImageSource>(input)}};
        if (!mask.empty()) inputs["Mask"] = std::make_shared<ImageSource>(mask);
        instance_ = std::make_unique<Instance>(*plugin_, kOfxImageEffectContextFilter, inputs);
        return *instance_;
    }
    void stop() {
        instance_.reset();
        plugin_.reset();
        host_.reset();
    }
    void TearDown() override {
        // The instance and its sources go before the scratch folder they read from. Calling stop a
        // second time does no harm, because resetting an empty pointer does nothing.
        stop();
        ScratchDir::TearDown();
    }

    // Every pixel of `out` is the source frame f times gain inside the window, 0 outside.
    void expectGain(const FloatImage& out, int f, double gain, const Rect& window) {
        // Wrong values are counted, so a bad render gives one failure and not thousands.
        int wrong = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    // The window is half open: {0, 0, 96, 10} covers rows 0 to 9.
                    const bool inside = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
                    const float s = sourceValue(x, y, f, c);
                    // Alpha is expected unchanged, since the gain applies to colour only.
                    const float want = !inside ? 0.0f : c == 3 ? s : static_cast<float>(s * gain);
                    if (std::abs(out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + c] - want) > 1e-5f) ++wrong;
                }
        EXPECT_EQ(wrong, 0) << "frame " << f << " gain " << gain;
    }

    // The host keeps the address of this stream, so it is declared first and therefore destroyed
    // last.
    std::ostringstream err_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Plugin> plugin_;
    std::unique_ptr<Instance> instance_;
};

TEST_F(PluginTest, DescribesTheSameClipsAndParametersInBothContexts) {
    start();
    EXPECT_EQ(plugin_->identifier(), example::kPluginID);
    EXPECT_EQ(plugin_->versionMinor(), example::kVersionMinor);
    EXPECT_EQ(plugin_->defaultContext(), kOfxImageEffectContextFilter);
    // Lists clips and then parameters with their types in the order defined, so a changed order
    // fails the comparison as well as a missing name.
    auto names = [&](const char* context) {
        std::vector<std::string> out;
        Effect& e = plugin_->describeInContext(context);
        for (const auto& c : e.clips()) out.push_back("clip " + c->name());
        for (const auto& p : e.params().params()) out.push_back(p->name() + " " + p->type().ofxType);
        return out;
    };
    const auto filter = names(kOfxImageEffectContextFilter);
    EXPECT_EQ(filter, names(kOfxImageEffectContextGeneral));
    EXPECT_EQ(filter.front(), "clip Source");
    Param* gain = plugin_->describeInContext(kOfxImageEffectContextFilter).params().find("gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->defaultValue().numbers, std::vector<double>{1.0});
    EXPECT_EQ(gain->props().getDouble("OfxParamPropMax"), 4.0);
    // The text after << is evaluated only on failure, when the list has a first entry.
    EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();
}

// One band on the render thread, several on the pool; the whole frame or a window of it.
TEST_F(PluginTest, RendersInOneBandAndManyOverTheFrameAndAWindow) {
    struct Case {
        unsigned threads;
        int rowPadding;
        Rect window;
    };
    // The full frame has 96 * 256 = 24576 pixels, six bands of 4096. The window from 10,20 to
    // 70,230 has 60 * 210 = 12600, enough for three.
    const Case cases[] = {
        {1, 0, {0, 0, kWidth, hosttest::kBigHeight}},
        {8, 0, {0, 0, kWidth, hosttest::kBigHeight}},
        {8, 5, {0, 0, kWidth, hosttest::kBigHeight}},
        {8, 0, {10, 20, 70, 230}},
        {1, 3, {10, 20, 70, 230}},
    };
    for (const Case& c : cases) {
        start(c.threads, c.rowPadding);
        Instance& inst = instance(writeSequence(1, 3, -1000, hosttest::kBigHeight));
        inst.setValueText("gain", "2", 2);
        inst.render(2, c.window);
        expectGain(inst.output(), 2, 2.0, c.window);
        // The thread count and padding are fixed when the host is made, so each case needs a new
        // one.
        stop();
    }
}

TEST_F(PluginTest, FrameOutsideTheSequenceIsNotDelivered) {
    start();
    // Frames 1, 2 and 4: frame 3 is a gap.
    Instance& inst = instance(writeSequence(1, 4, 3));
    // With lookBack 1 the effect shows the frame before the render time, so time 2 gives the
    // pixels of frame 1.
    inst.setValueText("lookBack", "1", 4);
    inst.render(4, inst.frame());  // frame 3 is missing: the effect falls back to frame 4
    expectGain(inst.output(), 4, 1.0, inst.frame());
    inst.render(2, inst.frame());  // frame 1 is there
    expectGain(inst.output(), 1, 1.0, inst.frame());
    EXPECT_THROW(inst.render(7, inst.frame()), HostError);  // neither 6 nor 7: the render fails
}

TEST_F(PluginTest, KeyframesAreReadAtTheRenderTimeNotAsTheCurrentValue) {
    start();
    Instance& inst = instance(writeSequence(1, 5));
    inst.setKeyText("gain", 1, "1");
    inst.setKeyText("gain", 5, "3");
    inst.setValueText("gain", "0.5", 1);
    EXPECT_EQ(inst.param("gain").current().numbers, std::vector<double>{0.5});
    // A quarter of the way from key 1 to key 5, the gain is 1 + 2 * 1/4 = 1.5. Using the current
    // value would give 0.5.
    inst.render(2, inst.frame());
    expectGain(inst.output(), 2, 1.5, inst.frame());
    inst.render(5, inst.frame());
    expectGain(inst.output(), 5, 3.0, inst.frame());
    // Frames needed follows the key of an Int: lookBack 0 at 1, 4 at 5, so 2 at 3.
    inst.setKeyText("lookBack", 1, "0");
    inst.setKeyText("lookBack", 5, "4");
    // A lookBack of 2 at time 3 asks for frame 1 besides frame 3 itself.
    EXPECT_EQ(inst.framesNeeded(3)["Source"], (std::vector<double>{1, 3}));
}

TEST_F(PluginTest, EditsReachInstanceChangedWithTheirReason) {
    start();
    Instance& inst = instance(writeSequence(1, 2));
    inst.setValueText("gain", "2", 1);
    inst.press("press", 2);
    // The button appends "+" to the note: the host keeps that value and reports it back.
    EXPECT_EQ(inst.param("note").current().text, "note+");
    std::vector<std::string> seen;
    for (const ChangeRecord& r : inst.changes())
        seen.push_back(r.name + " " + r.reason + " " + std::to_string(int(r.time)));
    // The note's record carries the effect's own reason but the time of the press that caused it,
    // and it comes after the press.
    EXPECT_EQ(seen, (std::vector<std::string>{"gain OfxChangeUserEdited 1", "press OfxChangeUserEdited 2",
                                              "note OfxChangePluginEdited 2"}));
}

TEST_F(PluginTest, AbortStopsTheRowCopies) {
    start(1);
    Instance& inst = instance(writeSequence(1, 1));
    host_->setAbortAfter(10);  // one band asks once per row: ten rows, then stop
    inst.render(1, inst.frame());
    // Rows 0 to 9 hold the picture and the rest must still be 0.
    expectGain(inst.output(), 1, 1.0, Rect{0, 0, kWidth, 10});
    host_->setAbortAfter(0);
    // Without this, rows from the render before could remain and hide whether the second one wrote
    // anything.
    inst.clearOutput();
    inst.render(1, inst.frame());
    // An empty window contains no pixel, so the whole output must be 0.
    expectGain(inst.output(), 1, 1.0, Rect{0, 0, 0, 0});
}

// Each exception kind, thrown in each action that can throw it, ends the action with its status.
TEST_F(PluginTest, EveryExceptionKindEndsItsActionWithItsStatus) {
    struct Case {
        int fault;
        int place;
        const char* status;
    };
    // Each row names the fault, the place where it is thrown and the status the action must end
    // with. The same fault is used at several places to show that the status depends on the
    // exception and not on the action.
    const Case cases[] = {
        {example::eFaultStatus, example::eAtRender, "kOfxStatErrValue"},
        {example::eFaultMemory, example::eAtRender, "kOfxStatErrMemory"},
        {example::eFaultMissingSuite, example::eAtRender, "kOfxStatErrMissingHostFeature"},
        {example::eFaultMissingHostProperty, example::eAtRender, "kOfxStatErrMissingHostFeature"},
        {example::eFaultRuntimeError, example::eAtRender, "kOfxStatFailed"},
        {example::eFaultUnknownProperty, example::eAtRender, "kOfxStatErrMissingHostFeature"},
        {example::eFaultMemory, example::eAtIdentity, "kOfxStatErrMemory"},
        {example::eFaultRuntimeError, example::eAtFramesNeeded, "kOfxStatFailed"},
        {example::eFaultStatus, example::eAtButton, "kOfxStatErrValue"},
        {example::eFaultRuntimeError, example::eAtBand, "kOfxStatFailed"},
    };
    // Several threads and a tall frame let the band fault be thrown while the work is split up,
    // and its status must still reach the render action.
    start(8);
    Instance& inst = instance(writeSequence(1, 1, -1000, hosttest::kBigHeight));
    for (const Case& c : cases) {
        inst.setValueText("fault", std::to_string(c.fault), 1);
        inst.setValueText("faultPlace", std::to_string(c.place), 1);
        // Stays empty when nothing is thrown, so the search below then fails and reports the case.
        std::string message;
        try {
            // Picks the host call that leads to the place. Identity and band faults have no call
            // of their own and are reached through render.
            if (c.place == example::eAtButton)
                inst.press("press", 1);
            else if (c.place == example::eAtFramesNeeded)
                inst.framesNeeded(1);
            else
                inst.render(1, inst.frame());
        } catch (const HostError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(std::string("failed: ") + c.status), std::string::npos)
            << "fault " << c.fault << " at " << c.place << ": " << message;
        // Clears the fault so that it cannot fire while the next case is being set up.
        inst.setValueText("fault", "0", 1);
    }
}

TEST_F(PluginTest, ReadingAPropertyTheHostLacksGetsTheStandardError) {
    start();
    Instance& inst = instance(writeSequence(1, 1));
    inst.setValueText("fault", std::to_string(example::eFaultUnknownProperty), 1);
    EXPECT_THROW(inst.render(1, inst.frame()), HostError);
    const auto reports = host_->reports();
    ASSERT_FALSE(reports.empty());
    // The host's own record has to name the property asked for, as well as the status it answered
    // with.
    EXPECT_NE(reports.front().find(example::kMissingProperty), std::string::npos) << reports.front();
    EXPECT_NE(reports.front().find("kOfxStatErrUnknown"), std::string::npos) << reports.front();
}

TEST_F(PluginTest, MaskAndIdentity) {
    start();
    ofxhost::FloatImage half = hosttest::makeFrame(0, kWidth, kHeight);
    // Steps over four channels at a time, so only red becomes 0.5. The other channels keep their
    // makeFrame values, so the result below depends on the mask being taken from red.
    for (size_t i = 0; i < half.pixels.size(); i += 4) half.pixels[i] = 0.5f;
    writeImageFile(path("mask.exr"), half);
    Instance& inst = instance(writeSequence(1, 1), path("mask.exr"));
    inst.setValueText("gain", "3", 1);
    inst.render(1, inst.frame());
    // The mask blends source and result: 1 + (3 - 1) * 0.5 = 2.
    expectGain(inst.output(), 1, 2.0, inst.frame());  // halfway between 1 and 3
    inst.setValueText("passThrough", "true", 1);
    // Cleared so that the identity copy has to supply the pixels itself.
    inst.clearOutput();
    inst.render(1, inst.frame());  // identity: the host copies the Source
    expectGain(inst.output(), 1, 1.0, inst.frame());
}

// The render's report times the render action (or the identity copy) inside the host's call:
// what ofxrender shows as a frame's render time.
TEST_F(PluginTest, TheRenderReportTimesTheActionInsideTheCall) {
    start(2);
    Instance& inst = instance(writeSequence(1, 1));
    // "false" times the render action, "true" the host's identity copy; both must be reported.
    for (const char* passThrough : {"false", "true"}) {
        inst.setValueText("passThrough", passThrough, 1);
        const auto before = std::chrono::steady_clock::now();
        inst.render(1, inst.frame());
        const double callMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        EXPECT_GT(inst.lastActionMs(), 0.0) << "passThrough " << passThrough;
        // The reported span lies inside the one measured around the call, on which this upper
        // bound rests.
        EXPECT_LE(inst.lastActionMs(), callMs) << "passThrough " << passThrough;
    }
}

}  // namespace
