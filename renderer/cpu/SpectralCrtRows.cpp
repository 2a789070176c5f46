// Spectral CRT over rows: the band's tear once per row.
#include "FrontRows.h"
#include "StyleRows.h"

void spectralCrtRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    const MolvyParams p = record;  // a copy, which no store to out can change
    LastValue<float> tear;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const float t = tear.get(f.y, [&] { return crtBandShift(p, crtBand(p, f.y)); });
        return mainPassBack(p, f, styleSpectralCrtTorn(p, in.input, f, t));
    });
}
