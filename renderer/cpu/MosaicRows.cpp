// Mosaic over rows: the tile once per sampled cell and cell row; the distance to the tile's
// side, where its character is sampled and the atlas texel there looked up by the pixel's
// offset in a tile of each size rather than worked out per pixel.
#include <algorithm>
#include <vector>

#include "Atlas.h"
#include "CellValues.h"
#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

namespace {

// What an offset along either axis of a tile of 1, 2 or 4 cells gives. Offsets stay below the
// frame's larger side too, as a tile starts inside the frame.
struct TilePlace {
    float edge;   // mosaicEdgeAlong
    float glyph;  // mosaicGlyphAt
    int texel;    // atlasTexel of glyph
};

class TilePlaces {
public:
    TilePlaces(const MolvyParams& p, int cell) : side_(atlasSide(p.atlasCell)) {
        const int most = std::max(p.width, p.height);
        for (int lvl = 0; lvl < 3; ++lvl) {
            MosaicTile t{};
            t.size = 1 << lvl;
            const float bsz = mosaicSide(t, cell);
            const int n = int(std::min<long long>(static_cast<long long>(t.size) * cell, most));
            at_[lvl].resize(std::size_t(n));
            for (int o = 0; o < n; ++o) {
                const float glyph = mosaicGlyphAt(float(o), bsz);
                at_[lvl][o] = TilePlace{mosaicEdgeAlong(float(o), bsz), glyph, atlasTexel(glyph, side_)};
            }
        }
    }

    int side() const { return side_; }
    // Offset o of tile t.
    const TilePlace& at(const MosaicTile& t, int o) const { return at_[t.size == 4 ? 2 : t.size - 1][o]; }

private:
    int side_;
    std::vector<TilePlace> at_[3];
};

}  // namespace

void mosaicRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    const TilePlaces places(p, cellSize(p));
    CellValues<MosaicTile> tile(gridCells(p.width, cellSize(p)));
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const MosaicTile& t =
            tile.get(f.cx, f.cy, [&] { return mosaicTile(p, in.grid, f.cx, f.cy, f.gridW, f.gridH, f.nlev); });
        float3 g;
        if (mosaicHidden(p, t)) {
            g = mosaicDot(p, f);
        } else {
            const TilePlace& px = places.at(t, f.gx - t.bcx * f.cell);
            const TilePlace& py = places.at(t, f.gy - t.bcy * f.cell);
            if (min(px.edge, py.edge) < p.mosaicGap) {  // mosaicEdge
                g = f.bg * f.fl;
            } else {
                // mosaicCharacter
                float cov = 0.0f;
                if (mosaicGlyphInside(px.glyph, py.glyph))
                    cov = atlasTexelCov(kAtlasData, places.side(), t.glyph, px.texel, py.texel);
                g = mosaicInked(f, t, cov);
            }
        }
        return mainPassBack(p, f, g);
    });
}

MOLVY_NAMESPACE_END
