// Images as hosts hand them over: padded rows, top-down rows (negative row bytes), and sources,
// echo frames and masks whose bounds differ from source image 0's. On the CPU and on Metal each
// renders exactly as the same pictures handed over packed with source 0's bounds, where a pixel
// outside an image's bounds is transparent black; so where the mask has no pixels the current
// frame shows untouched. Metal refuses, with a message, what its buffers cannot hold.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "PluginHost.h"
#include "ofxImageEffect.h"

namespace plugintest {
namespace {

// How the host hands over one clip's image (at one time, or any when NaN) from the packed buffer
// it would otherwise give: new bounds, rows `rowPixels` pixels apart, and with `topDown` the rows
// in reverse order (the data pointing at the buffer's last row used, negative row bytes).
struct Layout {
    const char* clip;
    double time;
    ofxhost::Rect bounds;
    int rowPixels;
    bool topDown;
};

const double kAny = std::numeric_limits<double>::quiet_NaN();

bool applies(const Layout& l, const std::string& clip, double time) {
    return clip == l.clip && (std::isnan(l.time) || time == l.time);
}

void handOver(const Layout& l, ofxhost::PropertySet& image) {
    char* base = static_cast<char*>(image.getPointer(kOfxImagePropData));
    const int rowBytes = l.rowPixels * 16;
    image.setInts(kOfxImagePropBounds, {l.bounds.x1, l.bounds.y1, l.bounds.x2, l.bounds.y2});
    image.setInt(kOfxImagePropRowBytes, l.topDown ? -rowBytes : rowBytes);
    if (l.topDown) image.setPointer(kOfxImagePropData, base + static_cast<ptrdiff_t>(l.bounds.height() - 1) * rowBytes);
}

// What the effect must see of `buffer` handed over with layout l, as a packed frame of w x h.
ofxhost::FloatImage asSeen(const ofxhost::FloatImage& buffer, const Layout& l, int w = kW, int h = kH) {
    ofxhost::FloatImage img;
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<size_t>(w) * h * 4, 0.0f);
    for (int y = std::max(l.bounds.y1, 0); y < std::min(l.bounds.y2, h); ++y)
        for (int x = std::max(l.bounds.x1, 0); x < std::min(l.bounds.x2, w); ++x) {
            const int row = l.topDown ? l.bounds.height() - 1 - (y - l.bounds.y1) : y - l.bounds.y1;
            const float* from = &buffer.pixels[(static_cast<size_t>(row) * l.rowPixels + (x - l.bounds.x1)) * 4];
            std::memcpy(&img.pixels[(static_cast<size_t>(y) * w + x) * 4], from, 4 * sizeof(float));
        }
    return img;
}

class ImageLayoutTest : public PluginHost {
protected:
    // The picture of time 3 with three echo frames and the mask, from these files.
    ofxhost::FloatImage render(bool metal, const std::map<int, ofxhost::FloatImage>& frames,
                               const ofxhost::FloatImage& mask, const std::vector<Layout>& layouts,
                               std::string* status = nullptr) {
        start(4, 0, metal);
        node(writeSequence("in", frames), writeStill("mask", mask));
        set("echoCount=3");
        faults().onImage = [layouts](const std::string& clip, double time, ofxhost::PropertySet& image) {
            for (const Layout& l : layouts)
                if (applies(l, clip, time)) handOver(l, image);
            return kOfxStatOK;
        };
        instance_->clearOutput(-2.0f);
        const std::string got = renderStatus(3, instance_->frame());
        faults().reset();
        if (status)
            *status = got;
        else
            EXPECT_EQ(got, "");
        return instance_->output();
    }
};

const Layout kSource0TopDown{"Source", 3, {0, 0, kW, kH}, kW, true};
const Layout kEchoShifted{"Source", 2, {3, -2, kW + 3, kH - 2}, kW, false};
const Layout kEchoNarrowPadded{"Source", 1, {0, 0, kW - 10, kH}, kW, false};
const Layout kEchoTopDownShifted{"Source", 1, {-4, 6, kW - 4, kH + 6}, kW, true};
const Layout kMaskInside{"Mask", kAny, {20, 10, 60, 40}, kW, false};
const Layout kMaskTopDownOutside{"Mask", kAny, {-8, 30, kW / 2 - 8, kH + 30}, kW / 2, true};

struct Case {
    const char* what;
    std::vector<Layout> layouts;
    bool onMetal;  // top-down rows cannot be bound from a buffer's start
};

const Case kCases[] = {
    {"source 0 top-down", {kSource0TopDown}, false},
    {"echo frame shifted", {kEchoShifted}, true},
    {"echo frame narrower, rows padded", {kEchoNarrowPadded}, true},
    {"echo frame top-down and shifted", {kEchoTopDownShifted}, false},
    {"mask inside the frame", {kMaskInside}, true},
    {"mask top-down, partly outside", {kMaskTopDownOutside}, false},
    {"echo frames and mask at once", {kEchoShifted, kEchoNarrowPadded, kMaskInside}, true},
    {"everything at once", {kSource0TopDown, kEchoShifted, kEchoTopDownShifted, kMaskTopDownOutside}, false},
};

TEST_F(ImageLayoutTest, EveryLayoutRendersAsThePackedPicture) {
    const std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}, {3, makeFrame(3)}};
    const ofxhost::FloatImage mask = makeMask();
    for (bool metal : {false, true}) {
        for (const Case& c : kCases) {
            if (metal && !c.onMetal) continue;
            const std::string what = std::string(c.what) + (metal ? " on Metal" : " on the CPU");
            std::map<int, ofxhost::FloatImage> seen = frames;
            ofxhost::FloatImage seenMask = mask;
            for (const Layout& l : c.layouts) {
                ofxhost::FloatImage& img = std::string(l.clip) == "Mask" ? seenMask : seen[static_cast<int>(l.time)];
                img = asSeen(img, l);
            }
            const ofxhost::FloatImage packed = render(metal, seen, seenMask, {});
            const ofxhost::FloatImage got = render(metal, frames, mask, c.layouts);
            EXPECT_EQ(newMessages(), std::vector<std::string>{}) << what;
            ASSERT_EQ(got.pixels.size(), packed.pixels.size());
            EXPECT_EQ(countDifferences(got.pixels.data(), packed.pixels.data(), packed.pixels.size()), 0) << what;
            if (!metal) {
                MolvyParams p = defaultRecord(3);
                p.echoCount = 3;
                p.hasMask = 1;
                const std::vector<float> want = reference(p, {&seen[3], &seen[2], &seen[1]}, &seenMask, defaultWords());
                EXPECT_EQ(countDifferences(got.pixels.data(), want.data(), want.size()), 0)
                    << what << ", the reference";
            }
        }
    }
}

// Outside a mask's bounds the output's colour is the current frame's, bit for bit; the alpha
// stays the effect's.
TEST_F(ImageLayoutTest, WhereTheMaskHasNoPixelsTheCurrentFrameShows) {
    const std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}, {3, makeFrame(3)}};
    for (bool metal : {false, true}) {
        const ofxhost::FloatImage got = render(metal, frames, makeMask(), {kMaskInside});
        long outside = 0, differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (x >= 20 && x < 60 && y >= 10 && y < 40) continue;
                ++outside;
                const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
                differ += countDifferences(&got.pixels[i], &frames.at(3).pixels[i], 3);
            }
        EXPECT_EQ(outside, kW * kH - 40 * 30);
        EXPECT_EQ(differ, 0) << (metal ? "Metal" : "CPU");
    }
}

// Real files of other sizes, and a host that pads every row: the echo frame's missing columns
// and the mask's missing rows are transparent black.
TEST_F(ImageLayoutTest, FramesOfOtherSizesAndPaddedRowsRender) {
    const ofxhost::FloatImage narrow = makeFrame(3, kW / 2, kH);
    const ofxhost::FloatImage low = makeMask(kW, kH / 2);
    // Frame 1 gives the project its size.
    const std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {3, narrow}, {4, makeFrame(4)}};
    const Layout all{"", kAny, {0, 0, kW / 2, kH}, kW / 2, false};
    const Layout lower{"", kAny, {0, 0, kW, kH / 2}, kW, false};
    const ofxhost::FloatImage seenNarrow = asSeen(narrow, all);
    const ofxhost::FloatImage seenLow = asSeen(low, lower);
    MolvyParams p = defaultRecord(4);
    p.echoCount = 2;
    p.hasMask = 1;
    const std::vector<float> want = reference(p, {&frames.at(4), &seenNarrow}, &seenLow, defaultWords());
    for (int padding : {0, 3}) {
        start(2, padding);
        node(writeSequence("in", frames), writeStill("low", low));
        set("echoCount=2");
        ASSERT_EQ(renderStatus(4, instance_->frame()), "") << padding;
        expectOutput(want, "row padding " + std::to_string(padding));
    }
    // On Metal, as the same pictures handed over at the frame's size.
    std::vector<float> packed;
    for (bool sized : {true, false}) {
        start(2, 0, true);
        const std::map<int, ofxhost::FloatImage> seen{{1, frames.at(1)}, {3, seenNarrow}, {4, frames.at(4)}};
        node(writeSequence(sized ? "seen" : "in", sized ? seen : frames), writeStill("low", sized ? seenLow : low));
        set("echoCount=2");
        ASSERT_EQ(renderStatus(4, instance_->frame()), "");
        const ofxhost::FloatImage out = instance_->output();
        if (sized)
            packed = out.pixels;
        else
            EXPECT_EQ(countDifferences(out.pixels.data(), packed.data(), packed.size()), 0) << "Metal";
    }
}

// On the CPU the destination is written through its own rows: top-down rows receive the picture
// in reverse row order, and only the columns inside its bounds are written.
TEST_F(ImageLayoutTest, TheDestinationIsWrittenThroughItsOwnRows) {
    const std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}, {3, makeFrame(3)}};
    const ofxhost::FloatImage packed = render(false, frames, makeMask(), {});
    const ofxhost::FloatImage flipped = render(false, frames, makeMask(), {{"Output", kAny, {0, 0, kW, kH}, kW, true}});
    for (int y = 0; y < kH; ++y)
        EXPECT_EQ(countDifferences(&flipped.pixels[static_cast<size_t>(kH - 1 - y) * kW * 4],
                                   &packed.pixels[static_cast<size_t>(y) * kW * 4], kW * 4),
                  0)
            << "row " << y;
    const ofxhost::FloatImage narrow =
        render(false, frames, makeMask(), {{"Output", kAny, {0, 0, kW - 6, kH}, kW, false}});
    for (int y = 0; y < kH; ++y) {
        const size_t row = static_cast<size_t>(y) * kW * 4;
        EXPECT_EQ(countDifferences(&narrow.pixels[row], &packed.pixels[row], (kW - 6) * 4), 0) << "row " << y;
        EXPECT_EQ(std::vector<float>(&narrow.pixels[row + (kW - 6) * 4], &narrow.pixels[row + kW * 4]),
                  std::vector<float>(6 * 4, -2.0f))
            << "row " << y << ", outside the bounds";
    }
}

TEST_F(ImageLayoutTest, MetalRefusesBuffersItCannotGather) {
    struct Refusal {
        const char* what;
        Layout layout;
        const char* mentions;
    };
    const Refusal refusals[] = {
        {"top-down echo frame", kEchoTopDownShifted,
         "on Metal the Source frame 2 back (96 x 64 pixels from (-4, 6), rows -1536 bytes apart) is not packed like "
         "the frame, and its rows run backwards"},
        {"mask beyond its buffer",
         {"Mask", kAny, {0, 0, kW, kH + 1}, kW, false},
         "on Metal the Mask image (96 x 65 pixels from (0, 0), rows 1536 bytes apart) is not packed like the frame, "
         "and its buffer of 98304 bytes is shorter than the 99840 bytes"},
        {"padded output",
         {"Output", kAny, {0, 0, kW - 1, kH}, kW, false},
         "on Metal the Output image must be packed and match the Source image's 96 x 64 pixels from (0, 0); it is 95 x "
         "64 pixels from (0, 0) with rows 1536 bytes apart"},
    };
    const std::map<int, ofxhost::FloatImage> frames{{1, makeFrame(1)}, {2, makeFrame(2)}, {3, makeFrame(3)}};
    for (const Refusal& r : refusals) {
        std::string status;
        const ofxhost::FloatImage out = render(true, frames, makeMask(), {r.layout}, &status);
        EXPECT_NE(status.find("failed: kOfxStatErrImageFormat"), std::string::npos) << r.what << ": " << status;
        const std::vector<std::string> messages = newMessages();
        ASSERT_EQ(messages.size(), 1u) << r.what;
        EXPECT_NE(messages[0].find(r.mentions), std::string::npos) << r.what << ": " << messages[0];
        EXPECT_EQ(out.pixels, std::vector<float>(kW * kH * 4, -2.0f)) << r.what << ": untouched";
    }
}

}  // namespace
}  // namespace plugintest
