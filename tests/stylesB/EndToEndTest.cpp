// The two styles through the whole CPU renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Renderer.h"
#include "StyleScene.h"

namespace {

std::vector<float> renderFrame(const MolvyParams& p, const std::vector<float>& src) {
    // Starts from -7 so that a pixel the renderer fails to write stands out.
    std::vector<float> out(src.size(), -7.0f);
    OrvaneMolvy_RenderCPU(p, src.data(), nullptr, out.data());
    return out;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Compares bytes, not values: 0 and -0 count as different, and a NaN equals another with the
    // same bits. The size check keeps memcmp within both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A photo-like frame: smooth gradients with a few hard edges.
std::vector<float> testPicture(int w, int h) {
    // The alpha of 0.75 is neither of the usual 0 and 1, so a pass that resets it changes the
    // picture. Blue is a checkerboard of 7 x 5 pixel blocks, which supplies the hard edges.
    std::vector<float> img = makeFrame(w, h, 0.0f, 0.0f, 0.0f, 0.75f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* px = &img[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = float(x) / float(w);
            px[1] = float(y) / float(h);
            px[2] = (x / 7 + y / 5) % 2 == 0 ? 0.9f : 0.1f;
        }
    return img;
}

// Fields a style does not read leave its picture bit for bit; those it reads change it.
TEST(StylesEndToEnd, EachStyleReadsItsOwnFields) {
    // One field change and whether the style's picture should react to it. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        int style;
        bool changes;
        void (*change)(MolvyParams& p);
    };
    const Case cases[] = {
        {"crt: cell", kStyleSpectralCrt, false, [](MolvyParams& p) { p.cell = 17; }},
        {"crt: pack", kStyleSpectralCrt, false, [](MolvyParams& p) { p.pack = 9; }},
        {"crt: invert", kStyleSpectralCrt, false, [](MolvyParams& p) { p.invert = 1; }},
        {"crt: input mode", kStyleSpectralCrt, false, [](MolvyParams& p) { p.inputMode = 1; }},
        {"crt: edge gain", kStyleSpectralCrt, false, [](MolvyParams& p) { p.edgeGain = 9.0f; }},
        {"crt: levels", kStyleSpectralCrt, false, [](MolvyParams& p) { p.nlevels = 3; }},
        {"crt: background", kStyleSpectralCrt, false, [](MolvyParams& p) { p.bgR = 0.7f; }},
        {"crt: connections", kStyleSpectralCrt, false, [](MolvyParams& p) { p.connect = 1.0f; }},
        {"crt: flicker", kStyleSpectralCrt, true, [](MolvyParams& p) { p.flicker = 0.5f; }},
        {"crt: band height", kStyleSpectralCrt, true, [](MolvyParams& p) { p.lineSpacing = 8; }},
        {"particles: invert", kStyleParticleField, false, [](MolvyParams& p) { p.invert = 1; }},
        {"particles: offsets", kStyleParticleField, false,
         [](MolvyParams& p) { p.offsetX = 13.0f, p.offsetY = -6.0f; }},
        {"particles: line switch", kStyleParticleField, false, [](MolvyParams& p) { p.lineSwitch = 1.0f; }},
        {"particles: jitter", kStyleParticleField, false, [](MolvyParams& p) { p.jitter = 1.0f; }},
        {"particles: split", kStyleParticleField, false, [](MolvyParams& p) { p.orvane = 40; }},
        {"particles: boost", kStyleParticleField, false, [](MolvyParams& p) { p.boostAmount = 3.0f; }},
        {"particles: spacing field", kStyleParticleField, false, [](MolvyParams& p) { p.particleSpacing = 3; }},
        {"particles: input mode", kStyleParticleField, false, [](MolvyParams& p) { p.inputMode = 1; }},
        {"particles: cell is the spacing", kStyleParticleField, true, [](MolvyParams& p) { p.cell = 7; }},
        {"particles: pulse", kStyleParticleField, true, [](MolvyParams& p) { p.pulseAmount = 0.9f; }},
        {"particles: edge gain under Edges", kStyleParticleField, true,
         [](MolvyParams& p) { p.particleSource = kParticleEdges, p.edgeGain = 0.2f; }},
    };
    // A frame that is no multiple of the usual cell sizes, so cut-off cells at the border take
    // part.
    const int w = 37, h = 23;
    const std::vector<float> src = testPicture(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MolvyParams p = busyStyleRecord(c.style, w, h);
        // Set for every row, not just the last: edge gain can only matter to particles that emit
        // from edges, and the first picture must already use that source for the last row to test
        // the gain alone.
        p.particleSource = kParticleEdges;
        std::vector<float> before = renderFrame(p, src);
        c.change(p);
        // The first picture is rendered before the change from the same record, so the one field
        // is the only difference between the two.
        EXPECT_EQ(!sameBits(renderFrame(p, src), before), c.changes);
    }
}

// Spectral CRT samples the pass input: after the pixel sort it tears the sorted picture.
TEST(StylesEndToEnd, SpectralCrtSamplesThePassInput) {
    const int w = 16, h = 24;
    MolvyParams p = makeTestRecord(w, h);
    p.styleMode = kStyleSpectralCrt;
    p.colorMode = kColorSource;
    p.pixelSort = 1;
    p.psAffect = kSortAll;
    p.psLength = 256;
    std::vector<float> src = testPicture(w, h);
    // The same record with the style switched off gives the sorted picture on its own.
    MolvyParams off = p;
    off.molvyEnable = 0;
    std::vector<float> sorted = renderFrame(off, src);
    // If sorting changed nothing, the check below could not tell the sorted picture from the
    // source, so it is skipped.
    if (sameBits(sorted, src)) GTEST_SKIP() << "this build has no pixel sort";
    // With this record the style is expected to hand back what it samples unchanged. Equal bits
    // therefore mean it read the sorted picture, since the source is known to differ.
    EXPECT_TRUE(sameBits(renderFrame(p, src), sorted));
}

}  // namespace
