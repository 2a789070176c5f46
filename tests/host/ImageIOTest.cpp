// Files hold the top row first; images in memory hold the bottom row first.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include "HostFixture.h"
#include "Status.h"

using namespace ofxhost;

namespace {

// Checks image files and ImageSource against frames of known pixels: what is written must read
// back equal, and a sequence or movie must answer only for frames it has.
class ImageIOTest : public hosttest::ScratchDir {};

TEST_F(ImageIOTest, RowsAreFlippedOnTheWayOutAndBackIn) {
    FloatImage img = hosttest::makeFrame(0, 3, 2);
    img.pixels[0] = 5.0f;  // red of the first pixel in memory: the bottom-left corner
    for (const char* name : {"a.exr", "a.tif"}) {
        writeImageFile(path(name), img);
        // Reads the file with OpenImageIO alone, because a round trip would also pass if neither
        // direction flipped the rows.
        auto in = OIIO::ImageInput::open(path(name));
        ASSERT_TRUE(in);
        std::vector<float> file(3 * 2 * 4);
        ASSERT_TRUE(in->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, file.data()));
        EXPECT_EQ(file[3 * 4], 5.0f) << name << ": the file's second (bottom) row starts with it";
        EXPECT_EQ(readImageFile(path(name)).pixels, img.pixels) << name;
    }
}

TEST_F(ImageIOTest, SequencesHoldOnlyTheFramesThatExist) {
    // Frames 3, 4 and 6 exist, so 5 lies between first and last and must still give null.
    writeSequence(3, 6, 5);
    ImageSource seq(path("in.%04d.exr"));
    EXPECT_EQ(seq.firstFrame(), 3);
    EXPECT_EQ(seq.lastFrame(), 6);
    for (int f : {2, 5, 7}) EXPECT_EQ(seq.frame(f), nullptr) << f;
    ASSERT_NE(seq.frame(4), nullptr);
    EXPECT_EQ(seq.frame(4)->pixels, hosttest::makeFrame(4, hosttest::kWidth, hosttest::kHeight).pixels);
    // The width of 4 includes the minus sign, hence three digits.
    EXPECT_EQ(formatFrame("x.%04d.png", -7), "x.-007.png");
    EXPECT_THROW(ImageSource(path("none.%04d.exr")), HostError);
    EXPECT_THROW(writeImageFile(path("a.bmpx"), hosttest::makeFrame(0, 2, 2)), HostError);
}

TEST(ImageSourceMovie, EverySubimageIsAFrameCountedFromZero) {
    ImageSource movie("/usr/lib/python3/dist-packages/imageio/resources/images/newtonscradle.gif");
    EXPECT_FALSE(movie.isStill());
    EXPECT_EQ(movie.firstFrame(), 0);
    EXPECT_NE(movie.frame(movie.lastFrame()), nullptr);
    // One past the last frame gives null; the movie does not repeat.
    EXPECT_EQ(movie.frame(movie.lastFrame() + 1), nullptr);
}

}  // namespace
