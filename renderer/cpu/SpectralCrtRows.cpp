// Spectral CRT over rows: the band's tear and the sampled row once per row, the grain once
// per pixel pair.
#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

void spectralCrtRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    struct Row {
        float tear;
        int sy;
    };
    LastValue<Row> row;
    LastValue<float, KeyPair> grain;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const Row& r = row.get(f.y, [&] { return Row{crtBandShift(p, crtBand(p, f.y)), crtRow(p, f.y)}; });
        const float g = grain.get(KeyPair{f.x / 2, f.y}, [&] { return crtGrain(p, f.x, f.y); });
        return mainPassBack(p, f, styleSpectralCrtAt(p, in.input, f, r.tear, r.sy, g));
    });
}

MOLVY_NAMESPACE_END
