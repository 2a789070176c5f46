// The bundle in the host library: a scratch folder of small EXR frames, one host, the plug-in
// and one effect node, and the picture the effect must give, made with the CPU renderer and the
// two blends from the record the parameter values stand for.
#ifndef PLUGIN_TEST_PLUGIN_HOST_H
#define PLUGIN_TEST_PLUGIN_HOST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FaultSuites.h"
#include "Host.h"
#include "ImageIO.h"
#include "Instance.h"
#include "MolvyParams.h"

namespace plugintest {

using namespace hostfaults;

inline const char* kBundle = MOLVY_BUNDLE;
constexpr int kW = 96;
constexpr int kH = 64;       // 6144 pixels: one band on the render thread
constexpr int kBandH = 256;  // 96 x 256: six bands' worth of pixels

// Frame f of a clip: smooth shapes that move with f, over fine detail; values in 0..1.
ofxhost::FloatImage makeFrame(int f, int w = kW, int h = kH);

// A mask whose luma runs from -0.5 at the left to 2 at the right edge, so both clamps show.
ofxhost::FloatImage makeMask(int w = kW, int h = kH, int f = 0);

// The record the plug-in must build for the default parameter values at frame number `frame`
// (a new node's record with the default words and one source frame), before the frame size is known.
MolvyParams defaultRecord(int frame = 0);

// The WordBlock of the given words, each a list of text codes.
std::vector<int32_t> wordBlock(const std::vector<std::vector<int32_t>>& words);

// The default words "ORVANE MOLVY DATA".
const std::vector<int32_t>& defaultWords();

// What the effect renders from frames (current first), an optional mask and the words: the echo
// blend, OrvaneMolvy_RenderCPU and the mask blend. The frame size is that of frames[0].
std::vector<float> reference(MolvyParams p, const std::vector<const ofxhost::FloatImage*>& frames,
                             const ofxhost::FloatImage* mask, const std::vector<int32_t>& words);

// Counts the floats of a w x h picture that differ (bit for bit, NaN equal to NaN).
long countDifferences(const float* a, const float* b, size_t floats);

class PluginHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A host with this many CPUs (and worker threads), then the bundle on it; with Metal
    // enabled for renders when asked.
    void start(unsigned threads = 1, int rowPadding = 0, bool metal = false);
    // An effect node in the filter context; "Source" and, when given, "Mask".
    ofxhost::Instance& node(const std::string& source, const std::string& mask = "",
                            const std::string& context = "OfxImageEffectContextFilter");
    void stopNode() { instance_.reset(); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes frame images into name.%04d.exr and returns the pattern; the frames are kept.
    std::string writeSequence(const std::string& name, const std::map<int, ofxhost::FloatImage>& frames);
    std::string writeStill(const std::string& name, const ofxhost::FloatImage& image);

    // Runs the render action; "" on success, else the host's message.
    std::string renderStatus(double time, const ofxhost::Rect& window);
    // Sets parameters from "name=value" edits separated by ';'.
    void set(const std::string& edits, double time = 0.0);

    // The messages the host received since the last call.
    std::vector<std::string> newMessages();

    // Every float of the output equal to want; the picture's name for messages.
    void expectOutput(const std::vector<float>& want, const std::string& what);

    std::filesystem::path dir_;
    std::ostringstream err_;
    std::unique_ptr<ofxhost::Host> host_;
    std::unique_ptr<ofxhost::Plugin> plugin_;
    std::unique_ptr<ofxhost::Instance> instance_;
    size_t messagesSeen_ = 0;
};

}  // namespace plugintest

#endif
