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
    struct Block {
        int sx, sy;
        bool operator!=(const Block& o) const { return sx != o.sx || sy != o.sy; }
    };
    LastValue<int> blockRow;
    LastValue<float, Block> draw;
    LastValue<float3, Block> noise;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const float L = hologramLuma(p, f);
        const Block b{blockAt[f.x], blockRow.get(f.y, [&] { return hologramBlock(p, f.y); })};
        float3 g = hologramDim(f);
        if (draw.get(b, [&] { return hologramDraw(p, b.sx, b.sy); }) < L * p.sparkleAmount) {
            g = hologramSparkle(p, f, L, noise.get(b, [&] { return hologramNoise(b.sx, b.sy, p.seed); }));
        }
        return mainPassBack(p, f, g * f.fl);
    });
}
