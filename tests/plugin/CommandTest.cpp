// The ofxrender command over a frame sequence and a mask, with keyframes: its EXR files hold the
// CPU renderer's pictures for the record of each frame.
#include <cstdlib>

#include "PluginHost.h"

namespace plugintest {
namespace {

class CommandTest : public PluginHost {};

TEST_F(CommandTest, RendersASequenceToTheReferencePictures) {
    std::map<int, ofxhost::FloatImage> frames;
    for (int f = 1; f <= 6; ++f) frames[f] = makeFrame(f);
    const std::string in = writeSequence("in", frames);
    const ofxhost::FloatImage mask = makeMask();
    const std::string maskFile = writeStill("mask", mask);
    const std::string out = path("out.%04d.exr");
    const std::string command = std::string("'") + OFXRENDER + "' --plugin '" + kBundle + "' --input '" + in +
                                "' --mask '" + maskFile + "' --output '" + out +
                                "' --frames 4-6 --threads 3 --set styleMode=5 --set flicker=0.9 --set posterizeTime=2"
                                " --set echoCount=2 --set echoDecay=0.5 --key mix@4=0.5 --key mix@6=1 > '" +
                                path("list.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Frames 4 and 5 hold frame 4 with its echo 3; frame 6 holds 6 and 5. The mix follows its keys.
    struct Expect {
        int time, current, echo;
        float mix;
    };
    const Expect expected[] = {{4, 4, 3, 0.5f}, {5, 4, 3, 0.75f}, {6, 6, 5, 1.0f}};
    for (const Expect& e : expected) {
        MolvyParams p = defaultRecord(e.current);
        p.styleMode = 5;
        p.flicker = 0.9f;
        p.echoCount = 2;
        p.echoDecay = 0.5f;
        p.mix = e.mix;
        p.hasMask = 1;
        const std::vector<float> want = reference(p, {&frames[e.current], &frames[e.echo]}, &mask, defaultWords());
        const ofxhost::FloatImage got = ofxhost::readImageFile(ofxhost::formatFrame(out, e.time));
        ASSERT_EQ(got.pixels.size(), want.size());
        EXPECT_EQ(countDifferences(got.pixels.data(), want.data(), want.size()), 0) << "frame " << e.time;
    }
}

}  // namespace
}  // namespace plugintest
