// Mosaic over rows: the tile once per sampled cell and cell row, and where its character is sampled looked
// up by the pixel's offset in a tile of each size rather than divided out per pixel.
#include <algorithm>
#include <vector>

#include "Atlas.h"
#include "CellValues.h"
#include "FrontRows.h"
#include "StyleRows.h"

namespace {

// mosaicGlyphAt for every offset of tiles of 1, 2 and 4 cells. Offsets are below the frame's
// larger side too, as a tile starts inside the frame.
class GlyphPlaces {
public:
    GlyphPlaces(const MolvyParams& p, int cell)
    {
        const int most = std::max(p.width, p.height);
        for (int lvl = 0; lvl < 3; ++lvl) {
            MosaicTile t{};
            t.size = 1 << lvl;
            const float bsz = mosaicSide(t, cell);
            const int n = int(std::min<long long>(static_cast<long long>(t.size) * cell, most));
            at_[lvl].resize(std::size_t(n));
            for (int o = 0; o < n; ++o) at_[lvl][o] = mosaicGlyphAt(float(o), bsz);
        }
    }

    // The place along one axis for offset o in tile t.
    float at(const MosaicTile& t, int o) const { return at_[t.size == 4 ? 2 : t.size - 1][o]; }

private:
    std::vector<float> at_[3];
};

}  // namespace

void mosaicRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    const MolvyParams p = record;  // a copy, which no store to out can change
    const GlyphPlaces places(p, cellSize(p));
    CellValues<MosaicTile> tile(gridCells(p.width, cellSize(p)));
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const MosaicTile& t = tile.get(f.cx, f.cy, [&] {
            return mosaicTile(p, in.grid, f.cx, f.cy, f.gridW, f.gridH, f.nlev);
        });
        float3 g;
        if (mosaicHidden(p, t)) {
            g = mosaicDot(p, f);
        } else if (mosaicEdge(mosaicPlace(f, t)) < p.mosaicGap) {
            g = f.bg * f.fl;
        } else {
            g = mosaicCharacter(p, kAtlasData, f, t, places.at(t, f.gx - t.bcx * f.cell),
                                places.at(t, f.gy - t.bcy * f.cell));
        }
        return mainPassBack(p, f, g);
    });
}
