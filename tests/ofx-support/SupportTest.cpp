// The support library inside a real bundle (the example effect), driven through its entry points by a small
// host: action dispatch, exceptions to statuses, the image processor's bands, abort and GPU dispatch.

#include "ExampleEffect.h"
#include "MiniHost.h"

#include "ofxGPURender.h"
#include "ofxMessage.h"

#include <gtest/gtest.h>

#include <algorithm>

using minihost::Host;
using minihost::PropSet;

namespace {

class Support : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(host.createInstance(16, 8), kOfxStatOK); }

    void setChoice(const char* name, int v) { host.setParam(name, v); }

    OfxStatus identity(PropSet& out, double t = 3.0)
    {
        PropSet in;
        in.props = {{kOfxPropTime, {t}},
                    {kOfxImageEffectPropRenderScale, {1.0, 1.0}},
                    {kOfxImageEffectPropRenderWindow, {0, 0, 16, 8}},
                    {kOfxImageEffectPropFieldToRender, {std::string(kOfxImageFieldNone)}}};
        return host.action(kOfxImageEffectActionIsIdentity, &host.instance(), &in, &out);
    }

    OfxStatus framesNeeded(PropSet& out, double t = 10.0)
    {
        PropSet in;
        in.props = {{kOfxPropTime, {t}}};
        return host.action(kOfxImageEffectActionGetFramesNeeded, &host.instance(), &in, &out);
    }

    OfxStatus press()
    {
        PropSet in;
        in.props = {{kOfxPropType, {std::string(kOfxTypeParameter)}},
                    {kOfxPropName, {std::string("press")}},
                    {kOfxPropChangeReason, {std::string(kOfxChangeUserEdited)}},
                    {kOfxPropTime, {0.0}},
                    {kOfxImageEffectPropRenderScale, {1.0, 1.0}}};
        return host.action(kOfxActionInstanceChanged, &host.instance(), &in);
    }

    const std::vector<float>& output() { return host.instance().clips.at("Output")->pixels; }

    Host host{EXAMPLE_BUNDLE_BINARY};
};

TEST_F(Support, PluginRecordAndActions)
{
    EXPECT_STREQ(host.plugin().pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(host.plugin().apiVersion, 1);
    EXPECT_STREQ(host.plugin().pluginIdentifier, example::kPluginID);
    EXPECT_EQ(host.plugin().pluginVersionMajor, example::kVersionMajor);
    EXPECT_EQ(host.plugin().pluginVersionMinor, example::kVersionMinor);

    PropSet out;
    EXPECT_EQ(identity(out), kOfxStatReplyDefault);
    host.setParam("passThrough", 1);
    ASSERT_EQ(identity(out), kOfxStatOK);
    EXPECT_EQ(std::get<std::string>(out.props.at(kOfxPropName).at(0)), "Source");
    EXPECT_EQ(std::get<double>(out.props.at(kOfxPropTime).at(0)), 3.0);

    host.setParam("lookBack", 3);
    PropSet frames;
    ASSERT_EQ(framesNeeded(frames), kOfxStatOK);
    const std::vector<minihost::Value> range{7.0, 10.0};
    EXPECT_EQ(frames.props.at("OfxImageClipPropFrameRange_Source"), range);
    EXPECT_EQ(frames.props.count("OfxImageClipPropFrameRange_Output"), 0u);

    EXPECT_EQ(press(), kOfxStatReplyDefault);
    EXPECT_EQ(std::get<std::string>(host.paramValue("note").at(0)), "note+");

    EXPECT_EQ(host.action("OfxImageEffectActionGetOutputColourspace", &host.instance()), kOfxStatReplyDefault);
    EXPECT_EQ(host.action(kOfxImageEffectActionRender, nullptr), kOfxStatErrBadHandle);
}

// Every exception kind, thrown in each kind of action, ends the action with its status.
TEST_F(Support, ExceptionsBecomeStatuses)
{
    const struct {
        example::Fault fault;
        OfxStatus status;
    } faults[] = {
        {example::eFaultStatus, kOfxStatErrFormat},
        {example::eFaultMemory, kOfxStatErrMemory},
        {example::eFaultMissingSuite, kOfxStatErrMissingHostFeature},
        {example::eFaultMissingHostProperty, kOfxStatErrMissingHostFeature},
        {example::eFaultRuntimeError, kOfxStatFailed},
        {example::eFaultUnknownProperty, kOfxStatErrMissingHostFeature},
    };
    host.setParam("faultStatus", kOfxStatErrFormat);
    for (const auto& f : faults) {
        setChoice("fault", f.fault);
        PropSet out;
        setChoice("faultPlace", example::eAtRender);
        EXPECT_EQ(host.render({0, 0, 16, 8}), f.status) << "render, fault " << f.fault;
        EXPECT_EQ(host.liveImages, 0);
        setChoice("faultPlace", example::eAtIdentity);
        EXPECT_EQ(identity(out), f.status) << "identity, fault " << f.fault;
        setChoice("faultPlace", example::eAtFramesNeeded);
        EXPECT_EQ(framesNeeded(out), f.status) << "frames needed, fault " << f.fault;
        setChoice("faultPlace", example::eAtButton);
        EXPECT_EQ(press(), f.status) << "instance changed, fault " << f.fault;
    }
}

TEST(SupportLoad, MissingMandatorySuiteFailsLoad)
{
    for (const char* suite : {kOfxPropertySuite, kOfxMultiThreadSuite, kOfxMessageSuite}) {
        Host host(EXAMPLE_BUNDLE_BINARY, suite);
        EXPECT_EQ(host.loadStatus(), kOfxStatErrMissingHostFeature) << suite;
    }
}

// Bands: one per CPU, at most one per 4,096 window pixels (4,096 of a row counted), at least one; a single
// band stays on the render thread. Each band writes its rows of the window and nothing else.
TEST(SupportBands, BandCountAndCoverage)
{
    const struct {
        int w, h;
        OfxRectI window;
        unsigned int cpus;
        std::vector<unsigned int> threadCalls;
    } cases[] = {
        {100, 100, {0, 0, 100, 100}, 8, {2}},
        {4096, 1, {0, 0, 4096, 1}, 8, {}},
        {10000, 10, {0, 0, 10000, 10}, 8, {8}},
        {4096, 5, {0, 0, 4096, 5}, 4, {4}},
        {64, 64, {0, 0, 64, 64}, 1, {}},
        {200, 120, {10, 20, 150, 100}, 16, {2}},
    };
    for (const auto& c : cases) {
        Host host(EXAMPLE_BUNDLE_BINARY);
        ASSERT_EQ(host.createInstance(c.w, c.h), kOfxStatOK);
        host.cpus = c.cpus;
        host.setParam("gain", 1.5);
        ASSERT_EQ(host.render(c.window), kOfxStatOK);
        EXPECT_EQ(host.threadCalls, c.threadCalls) << c.w << "x" << c.h;
        const std::vector<float>& out = host.instance().clips.at("Output")->pixels;
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool in = x >= c.window.x1 && x < c.window.x2 && y >= c.window.y1 && y < c.window.y2;
                const float* p = &out[(size_t(y) * size_t(c.w) + size_t(x)) * 4];
                const float want[4] = {in ? 0.75f : -1.0f, in ? 0.75f : -1.0f, in ? 0.75f : -1.0f, in ? 0.5f : -1.0f};
                wrong += !std::equal(p, p + 4, want);
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
        EXPECT_EQ(host.liveImages, 0);
    }
}

TEST_F(Support, AbortStopsEveryBandBeforeItsFirstRow)
{
    host.instance().abort = true;
    host.cpus = 4;
    ASSERT_EQ(host.render({0, 0, 16, 8}), kOfxStatOK);
    EXPECT_TRUE(std::all_of(output().begin(), output().end(), [](float v) { return v == -1.0f; }));
}

TEST_F(Support, WindowOutsideTheDestinationRendersNothing)
{
    for (OfxRectI w : {OfxRectI{0, 0, 17, 8}, OfxRectI{-1, 0, 16, 8}, OfxRectI{4, 4, 4, 8}}) {
        ASSERT_EQ(host.render(w), kOfxStatOK);
        EXPECT_TRUE(std::all_of(output().begin(), output().end(), [](float v) { return v == -1.0f; }));
    }
}

// An exception on one of the host's threads is carried back to the render thread.
TEST(SupportBands, BandExceptionOnHostThreadFailsTheRender)
{
    Host host(EXAMPLE_BUNDLE_BINARY);
    ASSERT_EQ(host.createInstance(100, 100), kOfxStatOK);
    host.cpus = 8;
    host.setParam("fault", example::eFaultRuntimeError);
    host.setParam("faultPlace", example::eAtBand);
    EXPECT_EQ(host.render({0, 0, 100, 100}), kOfxStatFailed);
    EXPECT_EQ(host.threadCalls, std::vector<unsigned int>{2});
    EXPECT_EQ(host.liveImages, 0);
}

TEST_F(Support, GpuRendersWithoutTheirPathAreUnsupported)
{
    for (const char* flag :
         {kOfxImageEffectPropOpenCLEnabled, kOfxImageEffectPropCudaEnabled, kOfxImageEffectPropMetalEnabled}) {
        EXPECT_EQ(host.render({0, 0, 16, 8}, 0.0, flag), kOfxStatErrUnsupported) << flag;
        EXPECT_EQ(host.liveImages, 0);
    }
}

} // namespace
