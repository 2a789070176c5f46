// Renders the effect must refuse, each with its status and one message to the host that says
// what was wrong: outputs it does not serve, images that are missing or not float RGBA, frames
// too large to index; and allocation failures inside the frame job on the render thread and on
// the host's workers. After each refusal every fetched image has been released and the next
// render succeeds.
#include <cstring>

#include "PluginHost.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"

namespace plugintest {
namespace {

using ImageEdit = std::function<OfxStatus(const std::string&, double, ofxhost::PropertySet&)>;

// An edit of one clip's image at one time (any time when `at` is NaN).
ImageEdit onClip(const std::string& clip, double at, std::function<void(ofxhost::PropertySet&)> edit) {
    // The edit always answers kOfxStatOK, so the clip's image still reaches the effect, only with
    // altered properties. `at != at` holds only for NaN, which is how kAny matches every time; a
    // real `at` must equal the render's time exactly.
    return [=](const std::string& name, double time, ofxhost::PropertySet& image) {
        if (name == clip && (at != at || time == at)) edit(image);
        return kOfxStatOK;
    };
}

// Unlike onClip this touches no property: the failing status itself stands for the missing image,
// at every time. Other clips get kOfxStatOK and are delivered as usual.
ImageEdit withhold(const std::string& clip) {
    return [=](const std::string& name, double, ofxhost::PropertySet&) {
        return name == clip ? kOfxStatFailed : kOfxStatOK;
    };
}

// Rewrites only the description of the image; its pixel buffer keeps its real size. A packed row
// is 16 bytes a pixel (four 4-byte floats), so 96 columns give 1536. Pass packedRows = false where
// x2 - x1 does not fit an int, as with the 2^31 pixel width below; the row bytes then stay as the
// host set them.
std::function<void(ofxhost::PropertySet&)> bounds(int x1, int y1, int x2, int y2, bool packedRows = true) {
    return [=](ofxhost::PropertySet& image) {
        image.setInts(kOfxImagePropBounds, {x1, y1, x2, y2});
        if (packedRows) image.setInt(kOfxImagePropRowBytes, (x2 - x1) * 16);
    };
}

// Relabels the image without converting its pixels, so a refusal has to come from the property
// alone.
std::function<void(ofxhost::PropertySet&)> prop(const char* name, const char* value) {
    return [=](ofxhost::PropertySet& image) { image.setString(name, value); };
}

// NaN because no real time can equal it; 0 or a negative number would be a valid frame time.
const double kAny = std::numeric_limits<double>::quiet_NaN();

class FailureTest : public PluginHost {
protected:
    // A refusal posts exactly one error message, which holds `mentions`; a render posts none.
    void expectStatus(double time, const std::string& status, const std::string& what,
                      const std::string& mentions = "") {
        // Drops whatever earlier renders posted, so that the second call returns this render's
        // messages alone.
        newMessages();
        // The faults the caller armed are still in force here and are disarmed further down, after
        // the messages are checked. A caller therefore arms them anew before each call.
        const std::string got = renderStatus(time, instance_->frame());
        const std::vector<std::string> messages = newMessages();
        // An empty status is the expectation of success, matching the empty string renderStatus
        // returns when nothing is thrown.
        if (status.empty()) {
            EXPECT_EQ(got, "") << what;
            EXPECT_TRUE(messages.empty()) << what << ": " << messages.front();
        } else {
            EXPECT_NE(got.find("failed: " + status), std::string::npos) << what << ": " << got;
            ASSERT_EQ(messages.size(), 1u) << what;
            // rfind from position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(messages[0].rfind("error: Orvane Molvy cannot render: ", 0), 0u) << what << ": " << messages[0];
            // An empty `mentions` is found in any message, so leaving it out checks just the count
            // and the prefix.
            EXPECT_NE(messages[0].find(mentions), std::string::npos) << what << ": " << messages[0];
        }
        faults().reset();
        // The host's reports are checked after refusals and successes alike. The front() in the
        // failure text is evaluated only when the list is not empty, since gtest builds that text
        // only on failure.
        const auto reports = host_->reports();
        EXPECT_TRUE(reports.empty()) << what << ": " << reports.front();
        host_->clearReports();
    }
};

TEST_F(FailureTest, RefusedImagesFailWithTheirStatus) {
    // An empty status means the render must succeed, and a null edit leaves the images as the host
    // made them.
    struct Case {
        const char* what;
        ImageEdit edit;
        const char* status;
        const char* mentions;
    };
    // Changes the distance between rows but not the bounds. With 96 columns, 96 * 16 - 16 = 1520
    // bytes is one pixel short of a full row, so each row would run into the next.
    const auto rowBytes = [](int bytes) {
        return [=](ofxhost::PropertySet& i) { i.setInt(kOfxImagePropRowBytes, bytes); };
    };
    // With echoCount=3 at time 3 the frames used are 3, 2 and 1, so an edit at time 3 hits source
    // 0 and one at 2 or 1 hits an echo frame. A wrong depth or component set is kOfxStatErrValue
    // on source 0 but kOfxStatErrImageFormat on echo frames and the mask. The size limit is tested
    // just past its edge: 23171 x 23171 is 536895241 pixels, over 536870911, and 65536 x 65536 is
    // 2^32, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"no destination", withhold("Output"), "kOfxStatFailed", "no Output image at time 3"},
        {"source 0 of half floats", onClip("Source", 3, prop(kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf)),
         "kOfxStatErrValue",
         "the Source image at time 3 is 16-bit half float RGBA but the Output image is 32-bit float RGBA"},
        {"source 0 of RGB", onClip("Source", 3, prop(kOfxImageEffectPropComponents, kOfxImageComponentRGB)),
         "kOfxStatErrValue", "the Source image at time 3 is 32-bit float RGB but"},
        {"echo frame of half floats", onClip("Source", 2, prop(kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf)),
         "kOfxStatErrImageFormat", "the Source frame at time 2 is 16-bit half float RGBA"},
        {"echo frame of alpha", onClip("Source", 1, prop(kOfxImageEffectPropComponents, kOfxImageComponentAlpha)),
         "kOfxStatErrImageFormat", "the Source frame at time 1 is 32-bit float alpha"},
        {"echo frame whose rows overlap", onClip("Source", 2, rowBytes(kW * 16 - 16)), "kOfxStatErrImageFormat",
         "the Source frame at time 2 is 96 x 64 pixels from (0, 0) but its rows are only 1520 bytes apart"},
        {"source 0 without pixels",
         onClip("Source", 3, [](ofxhost::PropertySet& i) { i.setPointer(kOfxImagePropData, nullptr); }),
         "kOfxStatErrImageFormat", "the Source image at time 3 has no pixels"},
        {"mask of RGB", onClip("Mask", kAny, prop(kOfxImageEffectPropComponents, kOfxImageComponentRGB)),
         "kOfxStatErrImageFormat", "the Mask image at time 3 is 32-bit float RGB"},
        {"mask of bytes", onClip("Mask", kAny, prop(kOfxImageEffectPropPixelDepth, kOfxBitDepthByte)),
         "kOfxStatErrImageFormat", "the Mask image at time 3 is 8-bit RGBA"},
        {"mask of negative height", onClip("Mask", kAny, bounds(0, 5, kW, 4)), "kOfxStatErrImageFormat",
         "the Mask image at time 3 has bounds of negative size, 96 x -1 pixels from (0, 5)"},
        // Frames whose width x height x 4 floats leave the 32-bit index range; the pixels are never read.
        {"23171 x 23171", onClip("Source", kAny, bounds(0, 0, 23171, 23171)), "kOfxStatErrImageFormat",
         "the Source image at time 3 is 23171 x 23171 pixels from (0, 0), more than the 536870911 pixels"},
        {"2^31 pixels wide", onClip("Source", kAny, bounds(-1073741824, 0, 1073741824, 1, false)),
         "kOfxStatErrImageFormat", "2147483648 x 1 pixels from (-1073741824, 0)"},
        {"65536 x 65536", onClip("Source", kAny, bounds(0, 0, 65536, 65536)), "kOfxStatErrImageFormat",
         "65536 x 65536"},
        {"negative width", onClip("Source", kAny, bounds(0, 0, -8, kH)), "kOfxStatErrImageFormat",
         "the Source image at time 3 has bounds of negative size, -8 x 64 pixels"},
        // An empty frame: nothing to write, nothing fails.
        {"0 x 0",
         [](const std::string& clip, double, ofxhost::PropertySet& image) {
             // Source images and the mask become empty while the Output keeps its real bounds, so
             // this also covers an output larger than its source.
             if (clip != "Output") bounds(0, 0, 0, 0)(image);
             return kOfxStatOK;
         },
         "", ""},
        {"as delivered", nullptr, "", ""},
    };
    start(4);
    // Kept in memory as well as written to files, because the last check computes its reference
    // from the same pixels.
    std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}, {3, makeFrame(3)}};
    node(writeSequence("in", frames), writeStill("mask", makeMask()));
    set("echoCount=3");
    // One instance serves all the cases, so each render also shows that the refusal before it left
    // nothing behind. Calling start() inside the loop would lose that.
    for (const Case& c : cases) {
        faults().onImage = c.edit;
        expectStatus(3, c.status, c.what, c.mentions);
    }
    // This fault sits outside the table because it changes the render's arguments rather than an
    // image. expectStatus disarms it, so the final render is an ordinary CPU one.
    faults().enabledFlag = kOfxImageEffectPropOpenCLEnabled;
    expectStatus(3, "kOfxStatErrUnsupported", "OpenCL enabled", "the host asked for an OpenCL render");
    // After all that, a render as usual.
    MolvyParams p = defaultRecord(3);
    // The record has to repeat by hand what the node was given: three frames and a connected mask.
    // The reference takes its frames newest first, so 3, 2, 1.
    p.echoCount = 3;
    p.hasMask = 1;
    const ofxhost::FloatImage mask = makeMask();
    ASSERT_EQ(renderStatus(3, instance_->frame()), "");
    expectOutput(reference(p, {&frames[3], &frames[2], &frames[1]}, &mask, defaultWords()), "after the failures");
}

// Times the host has no frame for.
TEST_F(FailureTest, FramesTheHostDoesNotHaveFail) {
    // No mask is connected and only times 1 and 2 have files, so a failure at time 9 can come from
    // the Source clip alone.
    start();
    std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}};
    node(writeSequence("in", frames));
    set("echoCount=2");
    // Shows first that the setup renders where both needed frames exist; otherwise the failures
    // below would prove little.
    expectStatus(2, "", "frames 2 and 1");
    expectStatus(9, "kOfxStatFailed", "no frame at 9", "the host gave no Source image at time 9.");
    set("posterizeTime=4");
    // With posterizeTime=4, time 9 is held at 8, the multiple of 4 below it. Neither time has a
    // file, and the message must name the held time first and then the render's own.
    expectStatus(9, "kOfxStatFailed", "no frame at 8 nor 9", "the host gave no Source image at time 8 nor at time 9.");
}

// Every depth and component set is named in the message, also those the effect has no name for.
TEST_F(FailureTest, OutputsOtherThanFloatRgbaAreUnsupported) {
    struct Case {
        const char* depth;
        const char* components;
        const char* named;  // how the message names them; null: the render succeeds
    };
    // The made-up names and the None values check that an unrecognised string still yields a
    // readable message. The last row is float RGBA again, so the same instance must render after
    // ten refusals.
    const Case cases[] = {
        {kOfxBitDepthByte, kOfxImageComponentRGBA, "8-bit RGBA"},
        {kOfxBitDepthShort, kOfxImageComponentRGBA, "16-bit RGBA"},
        {kOfxBitDepthHalf, kOfxImageComponentRGBA, "16-bit half float RGBA"},
        {kOfxBitDepthFloat, kOfxImageComponentRGB, "32-bit float RGB"},
        {kOfxBitDepthFloat, kOfxImageComponentAlpha, "32-bit float alpha"},
        {kOfxBitDepthNone, kOfxImageComponentRGBA, "unknown depth RGBA"},
        {"OfxBitDepthTwelve", kOfxImageComponentRGB, "unknown depth RGB"},
        {kOfxBitDepthFloat, kOfxImageComponentNone, "32-bit float of other components"},
        {kOfxBitDepthHalf, "OfxImageComponentYUVA", "16-bit half float of other components"},
        {"OfxBitDepthTwelve", "OfxImageComponentYUVA", "unknown depth of other components"},
        {kOfxBitDepthFloat, kOfxImageComponentRGBA, nullptr},
    };
    start();
    ofxhost::Instance& inst = node(writeStill("still", makeFrame(1)));
    // These are the clip's own properties and persist from one case to the next, which is why both
    // depth and components are set every time.
    ofxhost::PropertySet& out = inst.effect().findClip("Output")->props();
    for (const Case& c : cases) {
        out.setString(kOfxImageEffectPropPixelDepth, c.depth);
        out.setString(kOfxImageEffectPropComponents, c.components);
        // A value to recognise: if the refused render wrote even one float, the comparison with an
        // all -3 buffer below fails.
        inst.clearOutput(-3.0f);
        const std::string what = std::string(c.depth) + " " + c.components;
        if (c.named) {
            expectStatus(1, "kOfxStatErrUnsupported", what,
                         std::string("the Output clip is ") + c.named + "; the effect renders 32-bit float RGBA only.");
            EXPECT_EQ(inst.output().pixels, std::vector<float>(kW * kH * 4, -3.0f)) << "untouched";
        } else {
            expectStatus(1, "", what);
        }
    }
}

// An allocation that fails inside the frame job ends the render with kOfxStatErrMemory, from the
// render thread and from a worker thread alike; the worker never lets it escape.
TEST_F(FailureTest, AllocationFailureInTheFrameJobIsErrMemory) {
    // `poolOnly` limits the failure to worker threads, and `bands` is the count the faults must
    // have recorded by the end of the render.
    struct Case {
        unsigned cpus;
        int h;
        bool poolOnly;
        unsigned bands;
    };
    // One CPU at the usual height runs without bands, so the failure happens on the render thread.
    // Eight CPUs with the taller frame give six bands, once with only the workers failing and once
    // with any thread failing.
    const Case cases[] = {{1, kH, false, 0}, {8, kBandH, true, 6}, {8, kBandH, false, 6}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.cpus) + " CPUs";
        // The thread count is fixed when the host is created, so each case needs a fresh start and
        // then a new node.
        start(c.cpus);
        const ofxhost::FloatImage frame = makeFrame(1, kW, c.h);
        node(writeStill("still" + std::to_string(c.h), frame));
        // One frame takes the path without an echo average, three the path with it. The still
        // gives the same picture at every time, so the reference below can pass one frame three
        // times; for echo 1 it uses just the first.
        for (int echo : {1, 3}) {
            set("echoCount=" + std::to_string(echo));
            // The byte size of one whole float RGBA frame, for instance 96 * 64 * 16 = 98304.
            faults().failAllocationsFrom = static_cast<size_t>(kW) * c.h * 16;
            faults().failOnPoolOnly = c.poolOnly;
            // Zeroed before each render so the count covers this one only, and read back before
            // the faults are reset.
            faults().bands.store(0);
            const std::string got = renderStatus(1, instance_->frame());
            const unsigned bands = faults().bands.load();
            faults().reset();
            EXPECT_NE(got.find("failed: kOfxStatErrMemory"), std::string::npos) << what << ": " << got;
            EXPECT_EQ(bands, c.bands) << what;
            EXPECT_TRUE(host_->reports().empty()) << what << ": " << host_->reports().front();
            MolvyParams p = defaultRecord(1);
            p.echoCount = echo;
            // The same instance renders again with the faults off, so a worker or buffer left in a
            // bad state by the failure would show here or in the pixels compared next.
            ASSERT_EQ(renderStatus(1, instance_->frame()), "") << what;
            expectOutput(reference(p, {&frame, &frame, &frame}, nullptr, defaultWords()), what + ", afterwards");
        }
    }
}

}  // namespace
}  // namespace plugintest
