// Hologram over rows: a block's column, draw and noise colour are made once per block and row
// rather than once per pixel.
#include <vector>

#include "FrontRows.h"
#include "StyleRows.h"

void hologramRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    const MolvyParams p = record;  // a copy, which no store to out can change
    std::vector<int> blockAt(std::size_t(p.width));
    for (int x = 0; x < p.width; ++x) blockAt[x] = hologramBlock(p, x);
    LastValue<int> blockRow;
    LastValue<float, KeyPair> draw;
    LastValue<float3, KeyPair> noise;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const float L = hologramLuma(p, f);
        const KeyPair b{blockAt[f.x], blockRow.get(f.y, [&] { return hologramBlock(p, f.y); })};
        float3 g = hologramDim(f);
        if (draw.get(b, [&] { return hologramDraw(p, b.a, b.b); }) < L * p.sparkleAmount) {
            g = hologramSparkle(p, f, L, noise.get(b, [&] { return hologramNoise(b.a, b.b, p.seed); }));
        }
        return mainPassBack(p, f, g * f.fl);
    });
}
