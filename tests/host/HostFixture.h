// Shared set-up for the host tests: a scratch folder with a small numbered input sequence whose
// pixels are known, and the example bundle.
#ifndef HOST_TEST_FIXTURE_H
#define HOST_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "ScratchDir.h"
#include "ImageIO.h"

namespace hosttest {

inline const char* kBundle = EXAMPLE_BUNDLE;
inline constexpr int kWidth = 96;
inline constexpr int kHeight = 64;      // 96 x 64 = 6144 pixels: one band per 4096, so at most one band
inline constexpr int kBigHeight = 256;  // 96 x 256: six bands' worth of pixels

// The value of channel c at pixel (x, y) of frame f, in the OFX orientation.
inline float sourceValue(int x, int y, int f, int c) {
    return c == 3
               ? 1.0f
               : 0.001f * static_cast<float>(x + 3 * y) + 0.1f * static_cast<float>(f) + 0.01f * static_cast<float>(c);
}

inline ofxhost::FloatImage makeFrame(int f, int w, int h) {
    ofxhost::FloatImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) img.pixels[(static_cast<size_t>(y) * w + x) * 4 + c] = sourceValue(x, y, f, c);
    return img;
}

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override { dir_ = makeScratchDir("host-test"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Frames first..last of a sequence in.%04d.exr, leaving out `gap` (none when outside).
    std::string writeSequence(int first, int last, int gap = -1000, int h = kHeight) {
        for (int f = first; f <= last; ++f)
            if (f != gap)
                ofxhost::writeImageFile(ofxhost::formatFrame(path("in.%04d.exr"), f), makeFrame(f, kWidth, h));
        return path("in.%04d.exr");
    }

    std::filesystem::path dir_;
};

}  // namespace hosttest

#endif
