// ofxrender in-process over a sequence: the reader ahead, the writer behind, the host's pool and
// the command's lines all at once (run under ThreadSanitizer), with the same files as frames
// rendered one command at a time.
#include <gtest/gtest.h>

#include <sstream>

#include "HostFixture.h"
#include "OfxRender.h"

using namespace ofxhost;

namespace {

class SequenceThreadTest : public hosttest::ScratchDir {
protected:
    int render(std::vector<std::string> args, std::string* out = nullptr) {
        const std::vector<std::string> common = {"--plugin", hosttest::kBundle, "--input", input_,  "--mask",
                                                 mask_,      "--threads",       "4",       "--set", "gain=2",
                                                 "--key",    "gain@8=3"};
        args.insert(args.begin(), common.begin(), common.end());
        std::ostringstream o, e;
        const int status = runOfxRender(args, o, e);
        EXPECT_EQ(status, 0) << e.str();
        if (out) *out = o.str();
        return status;
    }
    std::string input_, mask_;
};

TEST_F(SequenceThreadTest, ASequenceEqualsItsFramesRenderedOneByOne) {
    input_ = writeSequence(1, 8, -1000, hosttest::kBigHeight);
    mask_ = path("mask.exr");
    writeImageFile(mask_, hosttest::makeFrame(3, hosttest::kWidth, hosttest::kBigHeight));
    std::string listed;
    render({"--output", path("seq.%04d.exr"), "--frames", "1-8"}, &listed);
    std::string want;
    for (int f = 1; f <= 8; ++f) want += formatFrame(path("seq.%04d.exr"), f) + "\n";
    EXPECT_EQ(listed, want) << "written in frame order";
    for (int f = 1; f <= 8; ++f) {
        render({"--output", path("one.exr"), "--time", std::to_string(f)});
        EXPECT_EQ(readImageFile(formatFrame(path("seq.%04d.exr"), f)).pixels, readImageFile(path("one.exr")).pixels)
            << f;
    }
}

}  // namespace
