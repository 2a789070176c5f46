// The support library inside a real bundle (the example effect), driven by the host library: action
// dispatch, exceptions to statuses, the image processor's bands, abort and GPU dispatch. The wrapped
// suites supply what a correct host never does: a missing suite, a destination smaller than the
// window, a GPU API switched on for an effect without that path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Bundle.h"
#include "ExampleEffect.h"
#include "FaultSuites.h"
#include "Instance.h"
#include "ScratchDir.h"
#include "Status.h"
#include "ofxGPURender.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"

using namespace ofxhost;
using hostfaults::faults;

namespace {

const char* kBundle = EXAMPLE_BUNDLE;

// The host's message when `action` fails, "" when it succeeds.
std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const HostError& e) {
        return e.what();
    }
    return "";
}

class Support : public ::testing::Test {
protected:
    void SetUp() override { dir_ = makeScratchDir("support"); }
    void TearDown() override {
        stop();
        std::filesystem::remove_all(dir_);
    }

    // A host reporting this many CPUs, with the wrapped suites; the bundle is not loaded yet.
    void startHost(unsigned cpus = 1, bool metal = false) {
        stop();
        HostOptions o;
        o.threads = cpus;
        o.err = &err_;
        o.metal = metal;
        host_ = std::make_unique<Host>(o);
        hostfaults::installFaultSuites(host_->ofxHost());
    }

    // The bundle on a new host and a filter node whose Source is a still w x h picture of 0.5; the
    // output starts as -1, so every pixel the effect leaves alone shows.
    Instance& start(int w, int h, unsigned cpus = 1, bool metal = false) {
        startHost(cpus, metal);
        FloatImage still;
        still.width = w;
        still.height = h;
        still.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.5f);
        const std::string source = (dir_ / "source.exr").string();
        writeImageFile(source, still);
        plugin_ = std::make_unique<Plugin>(*host_, kBundle);
        instance_ = std::make_unique<Instance>(
            *plugin_, kOfxImageEffectContextFilter,
            std::map<std::string, std::shared_ptr<ImageSource>>{{"Source", std::make_shared<ImageSource>(source)}});
        instance_->clearOutput(-1.0f);
        return *instance_;
    }

    void stop() {
        instance_.reset();
        plugin_.reset();
        host_.reset();
        faults().reset();
    }

    void set(const std::string& name, int value) { instance_->setValueText(name, std::to_string(value), 0); }

    // The host's reports of images an action fetched and never released.
    int leaks() const {
        const auto reports = host_->reports();
        return static_cast<int>(std::count_if(reports.begin(), reports.end(), [](const std::string& r) {
            return r.find("were not released") != std::string::npos;
        }));
    }

    bool outputUntouched() const {
        const std::vector<float> out = instance_->output().pixels;
        return std::all_of(out.begin(), out.end(), [](float v) { return v == -1.0f; });
    }

    std::filesystem::path dir_;
    std::ostringstream err_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Plugin> plugin_;
    std::unique_ptr<Instance> instance_;
};

bool failedWith(const std::string& message, OfxStatus status) {
    return message.find("failed: " + statusName(status)) != std::string::npos;
}

TEST_F(Support, PluginRecordAndActions) {
    Instance& inst = start(16, 8);
    const Bundle bundle(kBundle, host_->ofxHost());
    ASSERT_EQ(bundle.count(), 1);
    const OfxPlugin& record = *bundle.plugin(0);
    EXPECT_STREQ(record.pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(record.apiVersion, 1);
    EXPECT_STREQ(record.pluginIdentifier, example::kPluginID);
    EXPECT_EQ(record.pluginVersionMajor, example::kVersionMajor);
    EXPECT_EQ(record.pluginVersionMinor, example::kVersionMinor);

    // The host takes kOfxStatReplyDefault for "not an identity" and fails on any other status.
    EXPECT_FALSE(inst.isIdentity(3.0, inst.frame()).identity);
    set("passThrough", 1);
    const Identity id = inst.isIdentity(3.0, inst.frame());
    ASSERT_TRUE(id.identity);
    EXPECT_EQ(id.clip, "Source");
    EXPECT_EQ(id.time, 3.0);

    set("lookBack", 3);
    auto frames = inst.framesNeeded(10.0);
    EXPECT_EQ(frames["Source"], (std::vector<double>{7.0, 10.0}));
    EXPECT_EQ(frames.count("Output"), 0u);
    // No range for the output either: the host declares none, so writing one would be reported.
    EXPECT_TRUE(host_->reports().empty()) << host_->reports().front();

    // Statuses the host's own calls accept either way, asked for directly.
    PropertySet press("instance-changed arguments", host_.get());
    press.declare(kOfxPropType, PropKind::String, 1, kOfxTypeParameter);
    press.declare(kOfxPropName, PropKind::String, 1, "press");
    press.declare(kOfxPropChangeReason, PropKind::String, 1, kOfxChangeUserEdited);
    press.declare(kOfxPropTime, PropKind::Double, 1, "0");
    press.declare(kOfxImageEffectPropRenderScale, PropKind::Double, 2, "1|1");
    EXPECT_EQ(plugin_->call(kOfxActionInstanceChanged, inst.effect().handle(), &press, nullptr), kOfxStatReplyDefault);
    EXPECT_EQ(inst.param("note").current().text, "note+");

    EXPECT_EQ(plugin_->call("OfxImageEffectActionGetOutputColourspace", inst.effect().handle(), nullptr, nullptr),
              kOfxStatReplyDefault);
    EXPECT_EQ(plugin_->call(kOfxImageEffectActionRender, nullptr, nullptr, nullptr), kOfxStatErrBadHandle);
}

// Every exception kind, thrown in each kind of action, ends the action with its status.
TEST_F(Support, ExceptionsBecomeStatuses) {
    const struct {
        example::Fault fault;
        OfxStatus status;
    } faultCases[] = {
        {example::eFaultStatus, kOfxStatErrFormat},
        {example::eFaultMemory, kOfxStatErrMemory},
        {example::eFaultMissingSuite, kOfxStatErrMissingHostFeature},
        {example::eFaultMissingHostProperty, kOfxStatErrMissingHostFeature},
        {example::eFaultRuntimeError, kOfxStatFailed},
        {example::eFaultUnknownProperty, kOfxStatErrMissingHostFeature},
    };
    Instance& inst = start(16, 8);
    set("faultStatus", kOfxStatErrFormat);
    for (const auto& f : faultCases) {
        set("fault", f.fault);
        set("faultPlace", example::eAtRender);
        const std::string render = failure([&] { inst.render(0.0, inst.frame()); });
        EXPECT_TRUE(failedWith(render, f.status)) << "render, fault " << f.fault << ": " << render;
        EXPECT_EQ(leaks(), 0) << "render, fault " << f.fault;
        set("faultPlace", example::eAtIdentity);
        const std::string identity = failure([&] { inst.isIdentity(3.0, inst.frame()); });
        EXPECT_TRUE(failedWith(identity, f.status)) << "identity, fault " << f.fault << ": " << identity;
        set("faultPlace", example::eAtFramesNeeded);
        const std::string frames = failure([&] { inst.framesNeeded(10.0); });
        EXPECT_TRUE(failedWith(frames, f.status)) << "frames needed, fault " << f.fault << ": " << frames;
        set("faultPlace", example::eAtButton);
        const std::string press = failure([&] { inst.press("press", 0.0); });
        EXPECT_TRUE(failedWith(press, f.status)) << "instance changed, fault " << f.fault << ": " << press;
    }
}

TEST_F(Support, MissingMandatorySuiteFailsLoad) {
    for (const char* suite : {kOfxPropertySuite, kOfxMultiThreadSuite, kOfxMessageSuite}) {
        startHost();
        faults().withheldSuite = suite;
        const std::string load = failure([&] { plugin_ = std::make_unique<Plugin>(*host_, kBundle); });
        EXPECT_NE(load.find(std::string(kOfxActionLoad) + " failed: kOfxStatErrMissingHostFeature"), std::string::npos)
            << suite << ": " << load;
    }
}

// Bands: one per CPU, at most one per 4,096 window pixels (4,096 of a row counted), at least one; a single
// band stays on the render thread. Each band writes its rows of the window and nothing else.
TEST_F(Support, BandCountAndCoverage) {
    const struct {
        int w, h;
        Rect window;
        unsigned cpus;
        unsigned bands;  // of the one multithread call; 0: no call, the band ran on the render thread
    } cases[] = {
        {100, 100, {0, 0, 100, 100}, 8, 2},    {4096, 1, {0, 0, 4096, 1}, 8, 0}, {10000, 1, {0, 0, 10000, 1}, 8, 0},
        {10000, 10, {0, 0, 10000, 10}, 8, 8},  {4096, 5, {0, 0, 4096, 5}, 4, 4}, {64, 64, {0, 0, 64, 64}, 1, 0},
        {200, 120, {10, 20, 150, 100}, 16, 2},
    };
    for (const auto& c : cases) {
        Instance& inst = start(c.w, c.h, c.cpus);
        inst.setValueText("gain", "1.5", 0);
        inst.render(0.0, c.window);
        EXPECT_EQ(faults().bandCalls.load(), c.bands ? 1u : 0u) << c.w << "x" << c.h;
        EXPECT_EQ(faults().bands.load(), c.bands) << c.w << "x" << c.h;
        const FloatImage out = inst.output();
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool in = x >= c.window.x1 && x < c.window.x2 && y >= c.window.y1 && y < c.window.y2;
                const float* p =
                    &out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(c.w) + static_cast<size_t>(x)) * 4];
                const float want[4] = {in ? 0.75f : -1.0f, in ? 0.75f : -1.0f, in ? 0.75f : -1.0f, in ? 0.5f : -1.0f};
                wrong += !std::equal(p, p + 4, want);
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
        EXPECT_EQ(leaks(), 0) << c.w << "x" << c.h;
    }
}

TEST_F(Support, AbortStopsEveryBandBeforeItsFirstRow) {
    const struct {
        int w, h;
        unsigned cpus;
        unsigned bands;
    } cases[] = {
        {16, 8, 4, 0},
        {100, 100, 8, 2},
    };
    for (const auto& c : cases) {
        Instance& inst = start(c.w, c.h, c.cpus);
        host_->setAbortAfter(0);
        inst.render(0.0, inst.frame());
        EXPECT_EQ(faults().bands.load(), c.bands) << c.w << "x" << c.h;
        EXPECT_TRUE(outputUntouched()) << c.w << "x" << c.h;
    }
}

// The host only asks for windows inside the frame, so the destination image is made smaller instead:
// its bounds shrink and its data pointer moves with them, so that any pixel written lands in the output.
TEST_F(Support, WindowOutsideTheDestinationRendersNothing) {
    const struct {
        const char* what;
        Rect window;
        Rect bounds;
    } cases[] = {
        {"past the right edge", {0, 0, 16, 8}, {0, 0, 15, 8}},
        {"left of the left edge", {0, 0, 16, 8}, {1, 0, 16, 8}},
        {"past the top edge", {0, 0, 16, 8}, {0, 0, 16, 7}},
        {"below the bottom edge", {0, 0, 16, 8}, {0, 1, 16, 8}},
        {"empty", {4, 4, 4, 8}, {0, 0, 16, 8}},
    };
    for (const auto& c : cases) {
        Instance& inst = start(16, 8);
        faults().onImage = [&](const std::string& clip, double, PropertySet& image) {
            if (clip != kOfxImageEffectOutputClipName) return kOfxStatOK;
            const int rowBytes = image.getInt(kOfxImagePropRowBytes);
            char* data = static_cast<char*>(image.getPointer(kOfxImagePropData));
            image.setPointer(kOfxImagePropData, data + c.bounds.y1 * rowBytes + c.bounds.x1 * 16);
            image.setInts(kOfxImagePropBounds, {c.bounds.x1, c.bounds.y1, c.bounds.x2, c.bounds.y2});
            return kOfxStatOK;
        };
        inst.render(0.0, c.window);
        EXPECT_TRUE(outputUntouched()) << c.what;
    }
}

// An exception on one of the host's threads is carried back to the render thread.
TEST_F(Support, BandExceptionOnHostThreadFailsTheRender) {
    Instance& inst = start(100, 100, 8);
    set("fault", example::eFaultRuntimeError);
    set("faultPlace", example::eAtBand);
    const std::string render = failure([&] { inst.render(0.0, inst.frame()); });
    EXPECT_TRUE(failedWith(render, kOfxStatFailed)) << render;
    EXPECT_EQ(faults().bandCalls.load(), 1u);
    EXPECT_EQ(faults().bands.load(), 2u);
    EXPECT_EQ(leaks(), 0);
}

// The effect has no GPU path: a render with any GPU API enabled is unsupported. Metal also comes from
// the host itself, with its driver's queue.
TEST_F(Support, GpuRendersWithoutTheirPathAreUnsupported) {
    const struct {
        const char* flag;
        bool hostMetal;
    } cases[] = {
        {kOfxImageEffectPropOpenCLEnabled, false},
        {kOfxImageEffectPropCudaEnabled, false},
        {kOfxImageEffectPropMetalEnabled, false},
        {kOfxImageEffectPropMetalEnabled, true},
    };
    for (const auto& c : cases) {
        Instance& inst = start(16, 8, 1, c.hostMetal);
        if (!c.hostMetal) faults().enabledFlag = c.flag;
        const std::string render = failure([&] { inst.render(0.0, inst.frame()); });
        EXPECT_TRUE(failedWith(render, kOfxStatErrUnsupported)) << c.flag << ": " << render;
        EXPECT_EQ(leaks(), 0) << c.flag;
    }
}

}  // namespace
