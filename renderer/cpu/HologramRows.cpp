// Hologram over rows: a block's column, draw and noise colour are made once per block rather
// than once per pixel, and kept while the rows of the block go by.
#include <vector>

#include "CellValues.h"
#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

void hologramRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    std::vector<int> blockAt(std::size_t(p.width));
    for (int x = 0; x < p.width; ++x) blockAt[x] = hologramBlock(p, x);
    LastValue<int> blockRow;
    const int blocks = p.width > 0 ? blockAt[p.width - 1] + 1 : 0;
    CellValues<float> draw(blocks);
    CellValues<float3> noise(blocks);
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const float L = hologramLuma(p, f);
        const int sx = blockAt[f.x];
        const int sy = blockRow.get(f.y, [&] { return hologramBlock(p, f.y); });
        float3 g = hologramDim(f);
        if (draw.get(sx, sy, [&] { return hologramDraw(p, sx, sy); }) < L * p.sparkleAmount) {
            g = hologramSparkle(p, f, L, noise.get(sx, sy, [&] { return hologramNoise(sx, sy, p.seed); }));
        }
        return mainPassBack(p, f, g * f.fl);
    });
}

MOLVY_NAMESPACE_END
