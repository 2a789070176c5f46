// Word Stream over rows: the letter and the ink once per sampled cell.
#include "Atlas.h"
#include "FrontRows.h"
#include "StyleRows.h"

void wordStreamRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    const MolvyParams p = record;  // a copy, which no store to out can change
    struct CellLetter {
        int letter;
        float3 ink;
    };
    LastValue<CellLetter> cell;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const CellLetter& c = cell.get(f.cy * f.gridW + f.cx, [&] {
            return CellLetter{wordStreamLetter(p, in.words, f.cx, f.cy), cellTailInk(p, in.grid, f)};
        });
        const float cov = letterCov(p, kAtlasData, c.letter, f.u, f.v);
        return mainPassBack(p, f, cellTailWithInk(p, in.grid, f, cov, c.ink));
    });
}
