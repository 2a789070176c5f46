// Time through the host: the posterized time and the frame number, the echo frame list with
// missing frames, frames needed, and the identity at mix 0.
#include <cmath>
#include <limits>

#include "PluginHost.h"

namespace plugintest {
namespace {

class TimeTest : public PluginHost {
protected:
    // Frames 1 to 12 of the clip, without the ones in `gaps`.
    std::string sequence(const std::vector<int>& gaps) {
        frames_.clear();
        for (int f = 1; f <= 12; ++f)
            if (std::find(gaps.begin(), gaps.end(), f) == gaps.end()) frames_[f] = makeFrame(f);
        return writeSequence("in" + std::to_string(++serial_), frames_);
    }
    std::map<int, ofxhost::FloatImage> frames_;
    int serial_ = 0;
};

ofxhost::ParamValue number(double v) {
    ofxhost::ParamValue p;
    p.numbers = {v};
    return p;
}

// Spectral CRT with tearing and flicker draws its random values with the frame number, so the
// frame number shows in the picture.
const char* const kMoving = "styleMode=5;flicker=0.9;lineSwitch=0.5";
MolvyParams movingRecord(int frame) {
    MolvyParams p = defaultRecord(frame);
    p.styleMode = 5;
    p.flicker = 0.9f;
    p.lineSwitch = 0.5f;
    return p;
}

TEST_F(TimeTest, RendersTheEchoFramesOfThePosterizedTime) {
    struct Case {
        const char* what;
        std::vector<int> gaps;
        double posterize, echo, decay, time;
        std::vector<int> frames;  // the source list the render blends, current first
        int frameNumber;
    };
    const Case cases[] = {
        {"posterize 3 at 7", {}, 3, 3, 0.5, 7, {6, 5, 4}, 6},
        {"posterize 1 at 7", {}, 1, 3, 0.5, 7, {7, 6, 5}, 7},
        {"posterize 1 at 10.5", {}, 1, 2, 0.6, 10.5, {10, 9}, 10},
        {"decay 0 keeps the current frame", {}, 1, 3, 0, 9, {9, 8, 7}, 9},
        {"a missing frame repeats the later one", {5}, 1, 3, 0.7, 6, {6, 6, 4}, 6},
        {"two missing frames", {4, 5}, 1, 4, 0.9, 6, {6, 6, 6, 3}, 6},
        {"no frame at the posterized time", {8}, 4, 2, 0.5, 9, {9, 7}, 8},
        {"no frame at the posterized time nor before", {7, 8}, 4, 3, 0.5, 9, {9, 9, 6}, 8},
        {"echo count 20 blends eight", {}, 1, 20, 0.8, 10, {10, 9, 8, 7, 6, 5, 4, 3}, 10},
        {"echo count 0 blends one", {}, 1, 0, 0.8, 10, {10}, 10},
        {"echo count -3 blends one", {}, 1, -3, 0.8, 10, {10}, 10},
        {"posterize 0", {}, 0, 2, 0.5, 5, {5, 4}, 5},
    };
    start();
    for (const Case& c : cases) {
        ofxhost::Instance& inst = node(sequence(c.gaps));
        set(kMoving);
        inst.setValue("posterizeTime", number(c.posterize), 0);
        inst.setValue("echoCount", number(c.echo), 0);
        inst.setValue("echoDecay", number(c.decay), 0);
        ASSERT_EQ(renderStatus(c.time, inst.frame()), "") << c.what;
        MolvyParams p = movingRecord(c.frameNumber);
        p.echoCount = static_cast<int>(c.frames.size());
        p.echoDecay = static_cast<float>(c.decay);
        std::vector<const ofxhost::FloatImage*> list;
        for (int f : c.frames) list.push_back(&frames_.at(f));
        expectOutput(reference(p, list, nullptr, defaultWords()), c.what);
        // Each image fetched once and released once.
        EXPECT_TRUE(host_->reports().empty()) << c.what << ": " << host_->reports().front();
    }
}

TEST_F(TimeTest, NegativeTimesRoundDown) {
    start();
    const ofxhost::FloatImage still = makeFrame(0);
    ofxhost::Instance& inst = node(writeStill("still", still));
    set(kMoving);
    set("posterizeTime=2;echoCount=2");
    MolvyParams p = movingRecord(-2);
    p.echoCount = 2;
    ASSERT_EQ(renderStatus(-1, inst.frame()), "");
    const std::vector<float> want = reference(p, {&still, &still}, nullptr, defaultWords());
    expectOutput(want, "time -1");
    p.frame = -1;
    const std::vector<float> roundedTowardsZero = reference(p, {&still, &still}, nullptr, defaultWords());
    EXPECT_GT(countDifferences(want.data(), roundedTowardsZero.data(), want.size()), 0);
}

TEST_F(TimeTest, FramesNeededSpanTheEchoBeforeThePosterizedTime) {
    struct Case {
        double time, posterize, echo;
        std::vector<double> range;
    };
    const Case cases[] = {
        {10, 4, 3, {6, 8}},        {10, 1, 1, {10, 10}},       {7, 3, 3, {4, 6}},
        {10.5, 1, 2, {9.5, 10.5}}, {10.5, 0, 1, {10.5, 10.5}}, {-1, 2, 1, {-2, -2}},
        {10, 1, 20, {3, 10}},      {10, 1, 0, {10, 10}},       {12, 5, 8, {3, 10}},
    };
    start();
    ofxhost::Instance& inst = node(sequence({}));
    for (const Case& c : cases) {
        inst.setValue("posterizeTime", number(c.posterize), 0);
        inst.setValue("echoCount", number(c.echo), 0);
        auto needed = inst.framesNeeded(c.time);
        EXPECT_EQ(needed["Source"], c.range) << "time " << c.time << " posterize " << c.posterize << " echo " << c.echo;
        // The mask keeps the host's default: the render time itself.
        EXPECT_EQ(needed["Mask"], (std::vector<double>{c.time, c.time})) << "time " << c.time;
    }
}

// Mix 0 or less names the Source clip at the render time itself, however the time is posterized.
TEST_F(TimeTest, MixZeroOrLessIsTheSourceAtTheRenderTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double mix;
        bool identity;
    };
    const Case cases[] = {{0.0, true}, {-0.5, true}, {0.0001, false}, {1.0, false}, {nan, false}};
    start();
    ofxhost::Instance& inst = node(sequence({}));
    set("posterizeTime=3;echoCount=3;glowIntensity=2;pixelSort=true");
    for (const Case& c : cases) {
        inst.setValue("mix", number(c.mix), 0);
        const ofxhost::Identity id = inst.isIdentity(7, inst.frame());
        EXPECT_EQ(id.identity, c.identity) << "mix " << c.mix;
        if (id.identity) {
            EXPECT_EQ(id.clip, "Source");
            EXPECT_EQ(id.time, 7.0);
        }
    }
    inst.setValue("mix", number(0.0), 0);
    ASSERT_EQ(renderStatus(7, inst.frame()), "");
    expectOutput(frames_.at(7).pixels, "identity at 7");
}

}  // namespace
}  // namespace plugintest
