// The ofxrender command: describe, render, and one clear line for every failure.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "HostFixture.h"

using namespace ofxhost;

namespace {

class CommandTest : public hosttest::ScratchDir {
protected:
    struct Result {
        int status;
        std::string out, err;
    };
    Result run(const std::string& args) {
        const std::string cmd = std::string(OFXRENDER) + " " + args + " >" + path("stdout") + " 2>" + path("stderr");
        const int raw = std::system(cmd.c_str());
        return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(path("stdout")), slurp(path("stderr"))};
    }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string plugin() const { return std::string("--plugin ") + hosttest::kBundle; }
};

TEST_F(CommandTest, DescribesTheEffectAsJson) {
    for (const char* context : {"", " --context general"}) {
        Result r = run(plugin() + " --describe" + context);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const char* want : {"\"identifier\": \"org.orvane.test.ExampleEffect\"", "\"name\": \"Mask\"",
                                 "\"name\": \"gain\"", "\"hint\": \"Multiplies the colour.\"", "\"increment\": 0.01",
                                 "\"max\": 4", "\"options\": [", "\"Unknown Property\"", "\"parent\": \"faultGroup\"",
                                 "\"open\": false", "\"stringMode\": \"OfxParamStringIsSingleLine\"",
                                 "\"children\": [", "\"animates\": false"})
            EXPECT_NE(r.out.find(want), std::string::npos) << want;
    }
}

TEST_F(CommandTest, RendersSequencesThroughEditsAndAWindow) {
    const std::string in = writeSequence(1, 3, -1000, hosttest::kBigHeight);
    Result r = run(plugin() + " --input " + in + " --output " + path("out.%04d.exr") +
                   " --frames 2-3 --threads 6 --window 8,16,40,200 --set gain=2 --key gain@3=4 --press press");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path("out.0002.exr") + "\n" + path("out.0003.exr") + "\n");
    for (int f : {2, 3}) {
        FloatImage out = readImageFile(formatFrame(path("out.%04d.exr"), f));
        const float gain = 4.0f;  // one key holds at every time, over the current value 2
        EXPECT_FLOAT_EQ(out.pixels[(16 * out.width + 8) * 4], hosttest::sourceValue(8, 16, f, 0) * gain);
        EXPECT_EQ(out.pixels[(15 * out.width + 8) * 4], 0.0f) << "outside the window";
    }
    r = run(plugin() + " --input " + in + " --output " + path("one.png") + " --time 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(path("one.png")));
}

TEST_F(CommandTest, EveryFailureIsOneClearLine) {
    const std::string in = writeSequence(1, 2);
    const std::string render = plugin() + " --input " + in + " --output " + path("o.%04d.exr") + " --time 1 ";
    std::ofstream(path("text.ofx")) << "not a binary";
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"--plugin " + path("nope") + " --describe", 1, "no such bundle or file: " + path("nope")},
        {"--plugin " + path("text.ofx") + " --describe", 1, "cannot load " + path("text.ofx")},
        {"--plugin /lib/x86_64-linux-gnu/libm.so.6 --describe", 1, "has no OFX entry points"},
        {std::string("--plugin ") + NOT_AN_EFFECT + " --describe", 1, "holds no image-effect plug-in"},
        {plugin() + " --id org.nobody --describe", 1, "holds no image-effect plug-in org.nobody"},
        {render + "--set fault=1", 1, "OfxImageEffectActionRender failed: kOfxStatErrValue"},
        {render + "--set fault=2 --set faultPlace=4 --press press", 1, "OfxActionInstanceChanged failed: kOfxStatErrMemory"},
        {render + "--set nope=1", 2, "the effect has no parameter nope"},
        {render + "--set gain=9", 2, "value 9 of parameter gain is outside its range 0 to 4"},
        {render + "--set gain=much", 2, "value 'much' does not fit parameter gain"},
        {render + "--set tint=1,1", 2, "value '1,1' does not fit parameter tint (3 number(s)"},
        {render + "--set fault=7", 2, "an option index from 0 to 6"},
        {render + "--set passThrough=maybe", 2, "(true or false)"},
        {render + "--key fault@1=1", 2, "parameter fault does not animate"},
        {render + "--press gain", 2, "parameter gain is not a push button"},
        {render + "--set press=1", 2, "holds no value"},
        {render + "--window 0,0,200,10", 2, "render window 0,0,200,10 does not lie inside the frame 0,0,96,64"},
        {render + "--metal", 1, "org.orvane.test.ExampleEffect does not support Metal rendering"},
        {plugin() + " --input " + path("none.png") + " --output " + path("o.exr") + " --time 1", 1, "no such file: " + path("none.png")},
        {plugin() + " --input " + in + " --output " + path("o.exr") + " --frames 1-2", 2, "--output needs a frame number"},
        {plugin() + " --input " + in + " --output " + path("o.xyz") + " --time 1", 2, "unknown image format '.xyz'"},
        {plugin() + " --input " + in + " --output " + path("o.exr") + " --time 9", 1,
         "frame 9 is past the end of " + in + ", which has frames 1-2"},
        {plugin() + " --input " + in + " --output " + path("o.exr"), 2, "give either --time T or --frames A-B"},
        {plugin() + " --describe --bogus", 2, "unknown option '--bogus'"},
        {"--describe", 2, "--plugin BUNDLE is required"},
        {plugin() + " --input " + in + " --time 1", 2, "--output PATTERN is required"},
        {render + "--threads 0", 2, "--threads expects a whole number from 1"},
        {plugin() + " --describe --context paint", 2, "--context expects filter or general"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("ofxrender: ", 0), 0u) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    }
}

TEST_F(CommandTest, StrictReportsWhatThePluginGotWrong) {
    const std::string in = writeSequence(1, 1);
    const std::string args = plugin() + " --input " + in + " --output " + path("o.exr") + " --time 1 --set fault=6";
    Result quiet = run(args);
    Result strict = run(args + " --strict");
    EXPECT_EQ(quiet.err.find("strict"), std::string::npos) << quiet.err;
    EXPECT_NE(strict.err.find("ofxrender: strict: propGetInt(\"OfxExampleMissingProperty\") on the effect instance: kOfxStatErrUnknown"),
              std::string::npos)
        << strict.err;
    EXPECT_NE(strict.err.find("failed: kOfxStatErrMissingHostFeature"), std::string::npos) << strict.err;
}

}  // namespace
