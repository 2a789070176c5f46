// Scan Lines over rows.
#include "Atlas.h"
#include "FrontRows.h"
#include "StyleRows.h"

void scanLinesRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        return mainPassBack(p, f, styleScanLines(p, in.grid, kAtlasData, f));
    });
}
