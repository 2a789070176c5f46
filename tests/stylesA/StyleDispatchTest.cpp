// The renderer runs these styles for their style modes, over the grid it builds itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "Atlas.h"
#include "Renderer.h"
#include "StyleScene.h"

namespace {

// Compares the renderer with the same passes called one by one. Neither 23 nor 14 is a multiple of
// the cell size 5, so the last column and row of cells are cut short.
TEST(StyleDispatch, RendererDrawsTheSelectedStyle) {
    for (int style : {kStyleMosaic, kStyleScanLines, kStyleHologram}) {
        StyleScene s(23, 14, 5, style);
        for (int i = 0; i < 23 * 14; ++i) s.setPixel(i % 23, i / 23, float(i % 7) / 6.0f, float(i % 5) / 4.0f, 0.3f);
        s.buildGrid();
        // The scene starts with a blank atlas; it needs the built-in one to sample the same
        // characters as the renderer.
        std::copy(kAtlasData, kAtlasData + kSceneAtlasFloats, s.atlas.begin());
        s.p.mosaicGap = 1.0f;
        s.p.boostAmount = 1.0f;
        s.p.boostThresh = 0.3f;
        s.p.sparkleAmount = 0.8f;
        s.p.sparkleSat = 0.5f;
        s.p.jitter = 0.4f;
        s.p.mix = 0.7f;
        std::vector<float> out(s.src.size());
        OrvaneMolvy_RenderCPU(s.p, s.src.data(), nullptr, out.data());
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 23; ++x) {
                float4 want = mainPassBack(s.p, s.front(x, y), s.style(x, y));
                const float* got = &out[(y * 23 + x) * 4];
                // Exact equality is meant: both sides should do the same arithmetic in the same
                // order.
                ASSERT_EQ(got[0], want.x) << "style " << style << " at " << x << "," << y;
                ASSERT_EQ(got[1], want.y);
                ASSERT_EQ(got[2], want.z);
                ASSERT_EQ(got[3], want.w);
            }
        }
    }
}

}  // namespace
