// Word Stream over rows: the letter, its character and the ink once per sampled cell and cell row, the
// atlas texel by the pixel's place in the cell.
#include "Atlas.h"
#include "CellTexels.h"
#include "CellValues.h"
#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

void wordStreamRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    const CellTexels texels(p, frontFrame(p));
    struct CellLetter {
        int letter, glyph;
        float3 ink;
    };
    CellValues<CellLetter> cell(gridCells(p.width, cellSize(p)));
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const CellLetter& c = cell.get(f.cx, f.cy, [&] {
            const int letter = wordStreamLetter(p, in.words, f.cx, f.cy);
            return CellLetter{letter, textGlyph(p, letter), cellTailInk(p, in.grid, f)};
        });
        const float cov = letterTexelCov(kAtlasData, texels.side(), c.letter, c.glyph, texels.column(f), texels.row(f));
        return mainPassBack(p, f, cellTailWithInk(p, in.grid, f, cov, c.ink));
    });
}

MOLVY_NAMESPACE_END
