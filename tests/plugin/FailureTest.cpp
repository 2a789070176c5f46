// Renders the effect must refuse, each with its status: outputs it does not serve, images that
// are missing or do not fit source image 0, frames too large to index, and allocation failures
// inside the frame job on the render thread and on the host's workers. After each refusal every
// fetched image has been released and the next render succeeds.
#include <cstring>

#include "PluginHost.h"
#include "ofxImageEffect.h"

namespace plugintest {
namespace {

using ImageEdit = std::function<OfxStatus(const std::string&, double, ofxhost::PropertySet&)>;

// An edit of one clip's image at one time (any time when `at` is NaN).
ImageEdit onClip(const std::string& clip, double at, std::function<void(ofxhost::PropertySet&)> edit) {
    return [=](const std::string& name, double time, ofxhost::PropertySet& image) {
        if (name == clip && (at != at || time == at)) edit(image);
        return kOfxStatOK;
    };
}

ImageEdit withhold(const std::string& clip) {
    return [=](const std::string& name, double, ofxhost::PropertySet&) {
        return name == clip ? kOfxStatFailed : kOfxStatOK;
    };
}

std::function<void(ofxhost::PropertySet&)> bounds(int x1, int y1, int x2, int y2, bool packedRows = true) {
    return [=](ofxhost::PropertySet& image) {
        image.setInts(kOfxImagePropBounds, {x1, y1, x2, y2});
        if (packedRows) image.setInt(kOfxImagePropRowBytes, (x2 - x1) * 16);
    };
}

std::function<void(ofxhost::PropertySet&)> prop(const char* name, const char* value) {
    return [=](ofxhost::PropertySet& image) { image.setString(name, value); };
}

const double kAny = std::numeric_limits<double>::quiet_NaN();

class FailureTest : public PluginHost {
protected:
    void expectStatus(double time, const std::string& status, const std::string& what) {
        const std::string got = renderStatus(time, instance_->frame());
        if (status.empty())
            EXPECT_EQ(got, "") << what;
        else
            EXPECT_NE(got.find("failed: " + status), std::string::npos) << what << ": " << got;
        faults().reset();
        const auto reports = host_->reports();
        EXPECT_TRUE(reports.empty()) << what << ": " << reports.front();
        host_->clearReports();
    }
};

TEST_F(FailureTest, RefusedImagesFailWithTheirStatus) {
    struct Case {
        const char* what;
        ImageEdit edit;
        const char* status;
    };
    const Case cases[] = {
        {"no destination", withhold("Output"), "kOfxStatFailed"},
        {"source 0 of half floats", onClip("Source", 3, prop(kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf)),
         "kOfxStatErrValue"},
        {"source 0 of RGB", onClip("Source", 3, prop(kOfxImageEffectPropComponents, kOfxImageComponentRGB)),
         "kOfxStatErrValue"},
        {"echo frame of half floats", onClip("Source", 2, prop(kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf)),
         "kOfxStatErrImageFormat"},
        {"echo frame of alpha", onClip("Source", 1, prop(kOfxImageEffectPropComponents, kOfxImageComponentAlpha)),
         "kOfxStatErrImageFormat"},
        {"echo frame shifted", onClip("Source", 2, bounds(1, 0, kW + 1, kH)), "kOfxStatErrImageFormat"},
        {"echo frame with padded rows",
         onClip("Source", 2, [](ofxhost::PropertySet& i) { i.setInt(kOfxImagePropRowBytes, kW * 16 + 16); }),
         "kOfxStatErrImageFormat"},
        {"source 0 with padded rows",
         onClip("Source", 3, [](ofxhost::PropertySet& i) { i.setInt(kOfxImagePropRowBytes, kW * 16 + 16); }),
         "kOfxStatErrImageFormat"},
        {"source 0 without pixels", onClip("Source", 3, [](ofxhost::PropertySet& i) { i.setPointer(kOfxImagePropData, nullptr); }),
         "kOfxStatErrImageFormat"},
        {"mask of RGB", onClip("Mask", kAny, prop(kOfxImageEffectPropComponents, kOfxImageComponentRGB)),
         "kOfxStatErrImageFormat"},
        {"mask of bytes", onClip("Mask", kAny, prop(kOfxImageEffectPropPixelDepth, kOfxBitDepthByte)),
         "kOfxStatErrImageFormat"},
        {"mask a row short", onClip("Mask", kAny, bounds(0, 0, kW, kH - 1)), "kOfxStatErrImageFormat"},
        // Frames whose width x height x 4 floats leave the 32-bit index range; the pixels are never read.
        {"23171 x 23171", onClip("Source", kAny, bounds(0, 0, 23171, 23171)), "kOfxStatErrImageFormat"},
        {"2^31 pixels wide", onClip("Source", kAny, bounds(-1073741824, 0, 1073741824, 1, false)), "kOfxStatErrImageFormat"},
        {"65536 x 65536", onClip("Source", kAny, bounds(0, 0, 65536, 65536)), "kOfxStatErrImageFormat"},
        {"negative width", onClip("Source", kAny, bounds(0, 0, -8, kH)), "kOfxStatErrImageFormat"},
        // An empty frame: nothing to write, nothing fails.
        {"0 x 0",
         [](const std::string& clip, double, ofxhost::PropertySet& image) {
             if (clip != "Output") bounds(0, 0, 0, 0)(image);
             return kOfxStatOK;
         },
         ""},
        {"as delivered", nullptr, ""},
    };
    start(4);
    std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}, {3, makeFrame(3)}};
    node(writeSequence("in", frames), writeStill("mask", makeMask()));
    set("echoCount=3");
    for (const Case& c : cases) {
        faults().onImage = c.edit;
        expectStatus(3, c.status, c.what);
    }
    // After all that, a render as usual.
    MolvyParams p = defaultRecord(3);
    p.echoCount = 3;
    p.hasMask = 1;
    const ofxhost::FloatImage mask = makeMask();
    ASSERT_EQ(renderStatus(3, instance_->frame()), "");
    expectOutput(reference(p, {&frames[3], &frames[2], &frames[1]}, &mask, defaultWords()), "after the failures");
}

// Images the host really delivers at other sizes, and times it has no frame for.
TEST_F(FailureTest, FramesTheHostCannotMatchFail) {
    start();
    std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1, kW, kH)}, {2, makeFrame(2, kW, kH)},
                                              {3, makeFrame(3, kW / 2, kH)}, {4, makeFrame(4, kW, kH)}};
    const std::string in = writeSequence("in", frames);
    node(in);
    set("echoCount=2");
    expectStatus(4, "kOfxStatErrImageFormat", "echo frame 3 is narrower than frame 4");
    expectStatus(3, "kOfxStatErrImageFormat", "echo frame 2 is wider than frame 3");
    expectStatus(2, "", "frames 2 and 1 fit");
    expectStatus(9, "kOfxStatFailed", "no frame at 9");
    node(in, writeStill("small", makeMask(kW, kH / 2)));
    expectStatus(2, "kOfxStatErrImageFormat", "mask half the height");
    // Rows padded by the host: no image is packed.
    start(1, 3);
    node(in);
    expectStatus(1, "kOfxStatErrImageFormat", "padded rows");
}

TEST_F(FailureTest, OutputsOtherThanFloatRgbaAreUnsupported) {
    struct Case {
        const char* depth;
        const char* components;
        const char* status;
    };
    const Case cases[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGBA, "kOfxStatErrUnsupported"},
        {kOfxBitDepthShort, kOfxImageComponentRGBA, "kOfxStatErrUnsupported"},
        {kOfxBitDepthHalf, kOfxImageComponentRGBA, "kOfxStatErrUnsupported"},
        {kOfxBitDepthFloat, kOfxImageComponentRGB, "kOfxStatErrUnsupported"},
        {kOfxBitDepthFloat, kOfxImageComponentAlpha, "kOfxStatErrUnsupported"},
        {kOfxBitDepthFloat, kOfxImageComponentRGBA, ""},
    };
    start();
    ofxhost::Instance& inst = node(writeStill("still", makeFrame(1)));
    ofxhost::PropertySet& out = inst.effect().findClip("Output")->props();
    for (const Case& c : cases) {
        out.setString(kOfxImageEffectPropPixelDepth, c.depth);
        out.setString(kOfxImageEffectPropComponents, c.components);
        inst.clearOutput(-3.0f);
        expectStatus(1, c.status, std::string(c.depth) + " " + c.components);
        if (*c.status) {
            EXPECT_EQ(inst.output().pixels, std::vector<float>(kW * kH * 4, -3.0f)) << "untouched";
        }
    }
}

// An allocation that fails inside the frame job ends the render with kOfxStatErrMemory, from the
// render thread and from a worker thread alike; the worker never lets it escape.
TEST_F(FailureTest, AllocationFailureInTheFrameJobIsErrMemory) {
    struct Case {
        unsigned cpus;
        int h;
        bool poolOnly;
        unsigned bands;
    };
    const Case cases[] = {{1, kH, false, 0}, {8, kBandH, true, 6}, {8, kBandH, false, 6}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.cpus) + " CPUs";
        start(c.cpus);
        const ofxhost::FloatImage frame = makeFrame(1, kW, c.h);
        node(writeStill("still" + std::to_string(c.h), frame));
        for (int echo : {1, 3}) {
            set("echoCount=" + std::to_string(echo));
            faults().failAllocationsFrom = static_cast<size_t>(kW) * c.h * 16;
            faults().failOnPoolOnly = c.poolOnly;
            faults().bands.store(0);
            const std::string got = renderStatus(1, instance_->frame());
            const unsigned bands = faults().bands.load();
            faults().reset();
            EXPECT_NE(got.find("failed: kOfxStatErrMemory"), std::string::npos) << what << ": " << got;
            EXPECT_EQ(bands, c.bands) << what;
            EXPECT_TRUE(host_->reports().empty()) << what << ": " << host_->reports().front();
            MolvyParams p = defaultRecord(1);
            p.echoCount = echo;
            ASSERT_EQ(renderStatus(1, instance_->frame()), "") << what;
            expectOutput(reference(p, {&frame, &frame, &frame}, nullptr, defaultWords()), what + ", afterwards");
        }
    }
}

}  // namespace
}  // namespace plugintest
