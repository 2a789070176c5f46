// Particle Field over rows, from the emitters made once per frame.
#include "FrontRows.h"
#include "StyleRows.h"

void particleFieldRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1)
{
    const MolvyParams p = record;  // a copy, which no store to out can change
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        return mainPassBack(p, f, styleParticleFieldFromStates(p, in.emitters, f));
    });
}
