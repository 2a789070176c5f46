// Hologram over rows.
#include "FrontRows.h"
#include "StyleRows.h"

void hologramRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    forEachFrontRows(p, in, out, y0, y1,
                     [&](const FrontValues& f) { return mainPassBack(p, f, styleHologram(p, f)); });
}
