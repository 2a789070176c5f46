// Particle Field over rows, from the emitters made once per frame. All pixels of an output cell
// in one row visit the same nine emitters, so the ones that can light any of them (lit, within
// reach of the row, within reach of some pixel of the run) are listed once per run, in the
// window's order; the pixels test their own column and distance and add the light. A skipped
// emitter adds a zero, which leaves the sum as it is.
#include <algorithm>

#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

namespace {

struct RunEmitters {
    const ParticleEmitterState* e[9];
    float ddy[9];  // the row's offset from each particle
    int count;
};

// Whether a bounded emitter misses every pixel x0 .. x1 - 1 along x: the centres' distance
// from the particle only grows beyond either end of the run.
bool beyondRun(const ParticleEmitterState& e, int x0, int x1) {
    return e.bounded && (particleOffset(x0, e.px) >= e.cutoff || particleOffset(x1 - 1, e.px) <= -e.cutoff);
}

RunEmitters runEmitters(const FrontValues& f, const ParticleEmitterState* states, int width) {
    RunEmitters r;
    r.count = 0;
    const int x0 = f.cxOut * f.cell;
    const int x1 = x0 + std::min(f.cell, width - x0);
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            if (!particleWindowCell(f, ox, oy)) continue;
            const ParticleEmitterState& e = states[(f.cyOut + oy) * f.gridW + f.cxOut + ox];
            if (!e.lit || particleBeyond(e, f.y, e.py) || beyondRun(e, x0, x1)) continue;
            r.e[r.count] = &e;
            r.ddy[r.count] = particleOffset(f.y, e.py);
            ++r.count;
        }
    }
    return r;
}

}  // namespace

void particleFieldRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    LastValue<RunEmitters, KeyPair> run;
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const RunEmitters& r = run.get(KeyPair{f.y, f.cxOut}, [&] { return runEmitters(f, in.emitters, p.width); });
        float3 acc = make_float3(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < r.count; ++k) {
            const ParticleEmitterState& e = *r.e[k];
            const float ddx = particleOffset(f.x, e.px);
            if (particleBeyondReach(e, ddx, r.ddy[k])) continue;
            acc += particleLightAt(p, e, ddx, r.ddy[k]);
        }
        return mainPassBack(p, f, particleFieldOver(f, acc));
    });
}

MOLVY_NAMESPACE_END
