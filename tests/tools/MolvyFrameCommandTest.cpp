// Runs the molvy-frame command itself: exit status, messages, and files written and read back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "ScratchDir.h"

namespace {

namespace fs = std::filesystem;

struct CommandResult {
    int status;
    std::string output;  // standard output and standard error
};

CommandResult runFrame(const std::string& args) {
    std::string command = std::string("'") + MOLVY_FRAME_EXE + "' " + args + " 2>&1";
    CommandResult r{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.output += buffer;
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// An image file as the file holds it: rows top to bottom, RGBA as floats.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<float> pixels;
    const float* at(int x, int y) const { return pixels.data() + (size_t(y) * width + x) * channels; }
};

bool writePicture(const std::string& path, const Picture& p) {
    auto out = OIIO::ImageOutput::create(path);
    OIIO::ImageSpec spec(p.width, p.height, p.channels, OIIO::TypeDesc::UINT8);
    return out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::FLOAT, p.pixels.data()) && out->close();
}

Picture readPicture(const std::string& path) {
    Picture p;
    auto in = OIIO::ImageInput::open(path);
    if (!in) return p;
    p.width = in->spec().width;
    p.height = in->spec().height;
    p.channels = in->spec().nchannels;
    p.pixels.resize(size_t(p.width) * p.height * p.channels);
    if (!in->read_image(0, 0, 0, p.channels, OIIO::TypeDesc::FLOAT, p.pixels.data())) p.width = p.height = 0;
    return p;
}

// A picture whose top half (as shown) is black and bottom half white, opaque.
Picture halfWhite(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.channels = 4;
    p.pixels.assign(size_t(width) * height * 4, 1.0f);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) p.pixels[(size_t(y) * width + x) * 4 + c] = 0.0f;
    return p;
}

class MolvyFrameCommand : public testing::Test {
protected:
    void SetUp() override { dir_ = makeScratchDir("molvy-frame"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

struct FailureCase {
    const char* name;
    std::string args;  // relative to the test folder's "in.png", a valid picture
    const char* message;
};

TEST_F(MolvyFrameCommand, FailuresExitNonZeroWithOneLine) {
    ASSERT_TRUE(writePicture(path("in.png"), halfWhite(4, 4)));
    const std::string in = "'" + path("in.png") + "' ";
    const std::string out = "'" + path("out.png") + "'";
    const FailureCase cases[] = {
        {"unknown field", "--set cellSize=4 " + in + out, "molvy-frame: unknown field 'cellSize'"},
        {"bad int", "--set seed=seven " + in + out, "molvy-frame: bad value 'seven' for seed: expected an int"},
        {"bad float", "--set mix=lots " + in + out, "molvy-frame: bad value 'lots' for mix: expected a float"},
        {"missing file", "'" + path("none.png") + "' " + out, "molvy-frame: cannot read '"},
        {"not an image", "'" + path("") + "' " + out, "molvy-frame: cannot read '"},
        {"no such frame", "--subimage 3 " + in + out, "has no frame 3"},
        {"unknown format", in + "'" + path("out.nope") + "'", "molvy-frame: cannot write '"},
    };
    for (const FailureCase& c : cases) {
        CommandResult r = runFrame(c.args);
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << ": " << r.output;
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << c.name << ": one line expected: " << r.output;
    }
    EXPECT_FALSE(fs::exists(path("out.png")));
}

TEST_F(MolvyFrameCommand, MixZeroGivesTheSourceBack) {
    Picture src = halfWhite(10, 6);
    src.pixels[(2 * 10 + 3) * 4 + 0] = 0.6f;  // one coloured pixel makes a flip on one side only show
    src.pixels[(2 * 10 + 3) * 4 + 3] = 0.2f;
    ASSERT_TRUE(writePicture(path("in.png"), src));
    ASSERT_EQ(runFrame("--set mix=0 '" + path("in.png") + "' '" + path("out.png") + "'").status, 0);
    Picture expected = readPicture(path("in.png"));
    Picture out = readPicture(path("out.png"));
    ASSERT_EQ(out.width, 10);
    ASSERT_EQ(out.height, 6);
    ASSERT_EQ(out.channels, 4);
    EXPECT_EQ(out.pixels, expected.pixels);
}

// Classic Grid colours a cell (bg + (fg - bg) * coverage) * flicker: with fg equal to bg every
// pixel is that colour, whatever the shapes, so the colour fields must reach the renderer.
TEST_F(MolvyFrameCommand, ColourFieldsTakeEffect) {
    ASSERT_TRUE(writePicture(path("in.png"), halfWhite(9, 7)));
    std::string colour = "--set colorMode=1 --set fgR=1 --set fgG=0 --set fgB=1 --set bgR=1 --set bgG=0 --set bgB=1 ";
    ASSERT_EQ(runFrame(colour + "--set cell=3 '" + path("in.png") + "' '" + path("out.exr") + "'").status, 0);
    Picture out = readPicture(path("out.exr"));
    ASSERT_EQ(out.width, 9);
    ASSERT_EQ(out.height, 7);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const float* px = out.at(x, y);
            EXPECT_FLOAT_EQ(px[0], 1.0f) << x << "," << y;
            EXPECT_FLOAT_EQ(px[1], 0.0f) << x << "," << y;
            EXPECT_FLOAT_EQ(px[2], 1.0f) << x << "," << y;
        }
    }
}

// Read and write both flip rows: the bottom of the picture is the first row in memory. A bar
// of Bars at level one half fills the first half of its cell's rows in memory, so a uniform grey
// picture (one channel, spread to RGB) of one cell comes out white at the bottom, black at the top.
TEST_F(MolvyFrameCommand, FirstRowInMemoryIsTheBottomOfThePicture) {
    Picture grey;
    grey.width = grey.height = 16;
    grey.channels = 1;
    grey.pixels.assign(16 * 16, 0.5f);
    ASSERT_TRUE(writePicture(path("grey.png"), grey));
    std::string look =
        "--pack Bars --set nlevels=3 --set cell=16 --set colorMode=1 --set fgR=1 --set fgG=1 --set fgB=1 ";
    ASSERT_EQ(runFrame(look + "'" + path("grey.png") + "' '" + path("bar.png") + "'").status, 0);
    Picture bar = readPicture(path("bar.png"));
    ASSERT_EQ(bar.height, 16);
    EXPECT_EQ(bar.at(5, 0)[0], 0.0f) << "top row";
    EXPECT_EQ(bar.at(5, 15)[0], 1.0f) << "bottom row";

    // Cells of the white bottom half draw shapes, those of the black top half nothing; a flip on
    // one side only would swap the halves.
    ASSERT_TRUE(writePicture(path("half.png"), halfWhite(16, 16)));
    ASSERT_EQ(
        runFrame("--set colorMode=1 --set nlevels=2 --set cell=8 '" + path("half.png") + "' '" + path("dots.png") + "'")
            .status,
        0);
    Picture dots = readPicture(path("dots.png"));
    ASSERT_EQ(dots.height, 16);
    float top = 0.0f;
    float bottom = 0.0f;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            top += dots.at(x, y)[1];
            bottom += dots.at(x, y + 8)[1];
        }
    EXPECT_EQ(top, 0.0f);
    EXPECT_GT(bottom, 0.0f);
}

}  // namespace
