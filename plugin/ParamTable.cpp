/*
 * Moves parameter values into the render record and lists the table's rows in the orders the looks
 * and preset files use. Defaults take the same path through storeInRecord as other values, so both
 * are converted alike.
 */
#include "ParamTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float toFloat(double v) {
    // Casting a double beyond the float range is undefined, so 1e39 becomes infinity here. A NaN
    // fails both tests and stays NaN.
    if (v > FLT_MAX) return INFINITY;
    if (v < -FLT_MAX) return -INFINITY;
    return static_cast<float>(v);
}

void storeInRecord(MolvyParams& p, const ParamDef& def, const double value[3]) {
    if (def.record.asInt) {
        p.*def.record.asInt = def.kind == ParamKind::Boolean ? (value[0] != 0.0 ? 1 : 0) : static_cast<int>(value[0]);
        return;
    }
    for (int k = 0; k < 3 && def.record.asFloat[k]; ++k) p.*def.record.asFloat[k] = toFloat(value[k]);
}

MolvyParams recordOfDefaults() {
    MolvyParams p{};
    for (const ParamDef& def : kParamDefs) storeInRecord(p, def, def.def);
    return p;
}

namespace {

template <class Order>
std::vector<size_t> rowsByOrder(Order order) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < kParamDefCount; ++i) {
        if (order(kParamDefs[i]) > 0) rows.push_back(i);
    }
    // std::sort does not keep ties in place, so order numbers must be unique.
    std::sort(rows.begin(), rows.end(),
              [&](size_t a, size_t b) { return order(kParamDefs[a]) < order(kParamDefs[b]); });
    return rows;
}

}  // namespace

const std::vector<size_t>& rowsInLookOrder() {
    static const std::vector<size_t> rows = rowsByOrder([](const ParamDef& d) { return d.look.order; });
    return rows;
}

const std::vector<size_t>& rowsInFileOrder() {
    static const std::vector<size_t> rows = rowsByOrder([](const ParamDef& d) { return d.file.order; });
    return rows;
}
