// Mosaic over rows: the tile once per sampled cell.
#include "Atlas.h"
#include "FrontRows.h"
#include "StyleRows.h"

void mosaicRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    const MolvyParams p = record;  // a copy, which no store to out can change
    LastValue<MosaicTile> tile;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const MosaicTile& t = tile.get(f.cy * f.gridW + f.cx,
                                       [&] { return mosaicTile(p, in.grid, f.cx, f.cy, f.gridW, f.gridH, f.nlev); });
        return mainPassBack(p, f, styleMosaicTile(p, kAtlasData, f, t));
    });
}
