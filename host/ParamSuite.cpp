// The parameter suite over ParamSet and Param.
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "Host.h"
#include "ofxParam.h"
#include "ParamStore.h"
#include "Status.h"
#include "Suites.h"
#include "SuiteGuard.h"

namespace ofxhost {

namespace {

// A handle is the object's address cast to the C type. The magic value tells a ParamSet from a
// Param passed in its place, since both classes keep it as their first member; null or a mismatch
// gives nullptr.
ParamSet* setFrom(OfxParamSetHandle h) {
    auto* p = reinterpret_cast<ParamSet*>(h);
    return p && p->magic() == ParamSet::kMagic ? p : nullptr;
}

Param* paramFrom(OfxParamHandle h) {
    auto* p = reinterpret_cast<Param*>(h);
    return p && p->magic() == Param::kMagic ? p : nullptr;
}

// Hands the status back so that a failing check can report and return in one statement. Without a
// current host nothing is reported.
OfxStatus report(OfxStatus st, const std::string& what) {
    if (Host* host = Host::current()) host->strictReport(what + ": " + statusName(st));
    return st;
}

// Call it after the change is stored: the callback gets only the name and has to read the value
// itself. The mutex is free by then, so that reading cannot deadlock. The callback is tested first
// because calling an empty std::function throws.
void notifyEdit(Param& p) {
    if (p.owner() && p.owner()->onPluginEdit) p.owner()->onPluginEdit(p.name());
}

OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name, OfxPropertySetHandle* props) {
    return guard("paramDefine", [&] {
        ParamSet* ps = setFrom(h);
        if (!ps) return kOfxStatErrBadHandle;
        if (!type || !name) return report(kOfxStatErrValue, "paramDefine without a type or name");
        // The set's `defining` flag must be on, which keeps parameters from being added outside
        // the describing phase.
        if (!ps->defining)
            return report(kOfxStatErrUnsupported,
                          std::string("paramDefine(\"") + name + "\") outside describe-in-context");
        const ParamType* t = findParamType(type);
        if (!t) {
            // Tells a type that is recognised but not offered from a string that is not recognised
            // at all, so the plug-in gets Unsupported for the first and Unknown for the second.
            const bool known =
                std::strcmp(type, kOfxParamTypeBytes) == 0 || std::strcmp(type, "OfxParamTypeParametric") == 0;
            return report(known ? kOfxStatErrUnsupported : kOfxStatErrUnknown,
                          std::string("paramDefine(\"") + name + "\") of type " + type);
        }
        if (ps->find(name)) return report(kOfxStatErrExists, std::string("paramDefine(\"") + name + "\") again");
        Param& p = ps->add(std::make_unique<Param>(*t, name, Host::current()));
        // The handle points at the property set inside the stored parameter, so what the plug-in
        // writes there goes straight into the descriptor. A null `props` means the caller does not
        // want it.
        if (props) *props = reinterpret_cast<OfxPropertySetHandle>(&p.props());
        return kOfxStatOK;
    });
}

// Either output may be null and is then skipped. A null name is handled as one that was not found.
OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* param, OfxPropertySetHandle* props) {
    return guard("paramGetHandle", [&] {
        ParamSet* ps = setFrom(h);
        if (!ps) return kOfxStatErrBadHandle;
        Param* p = name ? ps->find(name) : nullptr;
        if (!p) return report(kOfxStatErrUnknown, std::string("paramGetHandle(\"") + (name ? name : "(null)") + "\")");
        if (param) *param = reinterpret_cast<OfxParamHandle>(p);
        if (props) *props = reinterpret_cast<OfxPropertySetHandle>(&p->props());
        return kOfxStatOK;
    });
}

// Yields the effect's own property set, not one that belongs to the parameters.
OfxStatus paramSetGetPropertySet(OfxParamSetHandle h, OfxPropertySetHandle* props) {
    return guard("paramSetGetPropertySet", [&] {
        ParamSet* ps = setFrom(h);
        if (!ps || !props) return kOfxStatErrBadHandle;
        *props = reinterpret_cast<OfxPropertySetHandle>(ps->props());
        return kOfxStatOK;
    });
}

OfxStatus paramGetPropertySet(OfxParamHandle h, OfxPropertySetHandle* props) {
    return guard("paramGetPropertySet", [&] {
        Param* p = paramFrom(h);
        if (!p || !props) return kOfxStatErrBadHandle;
        *props = reinterpret_cast<OfxPropertySetHandle>(&p->props());
        return kOfxStatOK;
    });
}

// Admits only parameters that hold a value. Group, Page and PushButton are reported and give
// nullptr, as a bad handle does, so callers answer both with kOfxStatErrBadHandle.
Param* valued(OfxParamHandle h, const char* call) {
    Param* p = paramFrom(h);
    if (p && p->type().value == ValueKind::None) {
        report(kOfxStatErrBadHandle, std::string(call) + " on " + p->type().ofxType + " " + p->name());
        return nullptr;
    }
    return p;
}

// The variadic entries open their argument list outside the guard, so that it is always closed.
OfxStatus paramGetValue(OfxParamHandle h, ...) {
    va_list args;
    va_start(args, h);
    const OfxStatus st = guard("paramGetValue", [&] {
        Param* p = valued(h, "paramGetValue");
        if (!p) return kOfxStatErrBadHandle;
        // current() returns a copy and releases the mutex before writeOut runs, which locks it
        // again for strings. After this call the list may only be closed, not read again.
        p->writeOut(p->current(), args);
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus st = guard("paramGetValueAtTime", [&] {
        Param* p = valued(h, "paramGetValueAtTime");
        if (!p) return kOfxStatErrBadHandle;
        p->writeOut(p->valueAt(time), args);
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

// Derivatives and integrals need real numbers, so Int and String types are turned away; colours
// and 2D or 3D doubles pass and are worked out per component.
Param* doubleValued(OfxParamHandle h, const char* call) {
    Param* p = valued(h, call);
    if (p && p->type().value != ValueKind::Double) {
        report(kOfxStatErrBadHandle, std::string(call) + " on " + p->type().ofxType + " " + p->name());
        return nullptr;
    }
    return p;
}

// Values are linear between keys, so the slope of the segment after `time` is the derivative.
OfxStatus paramGetDerivative(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus st = guard("paramGetDerivative", [&] {
        Param* p = doubleValued(h, "paramGetDerivative");
        if (!p) return kOfxStatErrBadHandle;
        // A power of two, so dividing by it adds no rounding error. With 10 at time 0 and 30 at
        // time 10, time 5 gives (20 + 2/1024 - 20) * 1024 = 2. From the last key on, both samples
        // are equal and the result is 0.
        constexpr double kStep = 1.0 / 1024.0;
        ParamValue a = p->valueAt(time), b = p->valueAt(time + kStep);
        for (size_t i = 0; i < a.numbers.size(); ++i) a.numbers[i] = (b.numbers[i] - a.numbers[i]) / kStep;
        p->writeOut(a, args);
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

// Exact for values linear between keys: trapezoids between the ends and every key inside.
OfxStatus paramGetIntegral(OfxParamHandle h, OfxTime t1, OfxTime t2, ...) {
    va_list args;
    va_start(args, t2);
    const OfxStatus st = guard("paramGetIntegral", [&] {
        Param* p = doubleValued(h, "paramGetIntegral");
        if (!p) return kOfxStatErrBadHandle;
        // The work is done from the earlier end to the later one, and the sign is flipped at the
        // end if the caller gave them in reverse.
        const double lo = std::fmin(t1, t2), hi = std::fmax(t1, t2);
        std::vector<double> points{lo};
        // keyTimes() is in ascending order, so the points are too. Keys on either end are left
        // out, as the ends are already points.
        for (double k : p->keyTimes())
            if (k > lo && k < hi) points.push_back(k);
        points.push_back(hi);
        // Read only to get the right number of components, then zeroed.
        ParamValue sum = p->valueAt(lo);
        for (double& v : sum.numbers) v = 0.0;
        // With 0 at time 0 and 10 at time 10, the integral from 5 to 15 has points 5, 10 and 15:
        // 7.5 * 5 + 10 * 5 = 87.5. Equal ends give one segment of zero width, hence 0.
        for (size_t i = 1; i < points.size(); ++i) {
            ParamValue a = p->valueAt(points[i - 1]), b = p->valueAt(points[i]);
            for (size_t c = 0; c < sum.numbers.size(); ++c)
                sum.numbers[c] += (a.numbers[c] + b.numbers[c]) * 0.5 * (points[i] - points[i - 1]);
        }
        if (t2 < t1)
            for (double& v : sum.numbers) v = -v;
        p->writeOut(sum, args);
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

OfxStatus paramSetValue(OfxParamHandle h, ...) {
    va_list args;
    va_start(args, h);
    const OfxStatus st = guard("paramSetValue", [&] {
        Param* p = valued(h, "paramSetValue");
        if (!p) return kOfxStatErrBadHandle;
        // Stores the current value and leaves any keys alone.
        p->setCurrent(p->readIn(args));
        notifyEdit(*p);
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

OfxStatus paramSetValueAtTime(OfxParamHandle h, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus st = guard("paramSetValueAtTime", [&] {
        Param* p = valued(h, "paramSetValueAtTime");
        if (!p) return kOfxStatErrBadHandle;
        // Adds a key, or replaces the one at exactly this time; the current value stays as it was.
        p->setKey(time, p->readIn(args));
        notifyEdit(*p);
        return kOfxStatOK;
    });
    va_end(args);
    return st;
}

// Uses paramFrom rather than valued, so a Group or PushButton answers 0 keys instead of an error.
OfxStatus paramGetNumKeys(OfxParamHandle h, unsigned int* n) {
    return guard("paramGetNumKeys", [&] {
        Param* p = paramFrom(h);
        if (!p || !n) return kOfxStatErrBadHandle;
        *n = static_cast<unsigned int>(p->keyTimes().size());
        return kOfxStatOK;
    });
}

OfxStatus paramGetKeyTime(OfxParamHandle h, unsigned int nth, OfxTime* time) {
    return guard("paramGetKeyTime", [&] {
        Param* p = paramFrom(h);
        if (!p || !time) return kOfxStatErrBadHandle;
        // One copy of the key times serves both the bounds check and the read, so a key deleted in
        // between cannot put the index out of range. `nth` counts from 0 in time order.
        const auto keys = p->keyTimes();
        if (nth >= keys.size())
            return report(kOfxStatErrBadIndex, "paramGetKeyTime(" + std::to_string(nth) + ") on " + p->name());
        *time = keys[nth];
        return kOfxStatOK;
    });
}

// Direction 0 wants a key at exactly `time`, a positive one the nearest later key, a negative one
// the nearest earlier key. With keys at 0, 10 and 20 and time 10, these give 1, 2 and 0. If there
// is none, the index is -1 and the status kOfxStatFailed.
OfxStatus paramGetKeyIndex(OfxParamHandle h, OfxTime time, int direction, int* index) {
    return guard("paramGetKeyIndex", [&] {
        Param* p = paramFrom(h);
        if (!p || !index) return kOfxStatErrBadHandle;
        const auto keys = p->keyTimes();
        *index = -1;
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            if (direction == 0 && keys[i] == time) *index = i;
            // Keys ascend, so the first later key must be kept, while the line below lets each
            // earlier key overwrite the one before.
            if (direction > 0 && keys[i] > time && *index < 0) *index = i;
            if (direction < 0 && keys[i] < time) *index = i;
        }
        return *index < 0 ? kOfxStatFailed : kOfxStatOK;
    });
}

OfxStatus paramDeleteKey(OfxParamHandle h, OfxTime time) {
    return guard("paramDeleteKey", [&] {
        Param* p = paramFrom(h);
        if (!p) return kOfxStatErrBadHandle;
        // The time must equal the key's exactly; a miss is reported and no edit is notified.
        if (!p->deleteKey(time))
            return report(kOfxStatErrBadIndex, "paramDeleteKey at " + std::to_string(time) + " on " + p->name());
        notifyEdit(*p);
        return kOfxStatOK;
    });
}

OfxStatus paramDeleteAllKeys(OfxParamHandle h) {
    return guard("paramDeleteAllKeys", [&] {
        Param* p = paramFrom(h);
        if (!p) return kOfxStatErrBadHandle;
        p->deleteAllKeys();
        // Notifies even when there were no keys to delete.
        notifyEdit(*p);
        return kOfxStatOK;
    });
}

OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime offset, const OfxRangeD* range) {
    return guard("paramCopy", [&] {
        Param* dst = paramFrom(to);
        Param* src = paramFrom(from);
        if (!dst || !src) return kOfxStatErrBadHandle;
        if (&dst->type() != &src->type())
            return report(kOfxStatErrValue,
                          "paramCopy between " + src->name() + " and " + dst->name() + " of different types");
        // A null range and a range of 0 to 0 both mean everything: the current value and all keys.
        // Any other range copies just the keys within it, ends included. With range 5 to 10 and
        // offset 100, keys at 0, 5 and 20 yield one key, at 105.
        const bool all = !range || (range->min == 0.0 && range->max == 0.0);
        if (all) dst->setCurrent(src->current());
        for (double k : src->keyTimes())
            if (all || (k >= range->min && k <= range->max)) dst->setKey(k + offset, src->valueAt(k));
        // One notification covers the whole copy, however many keys were set.
        notifyEdit(*dst);
        return kOfxStatOK;
    });
}

// Edits are passed on singly by notifyEdit, so opening or closing a group only checks the handle,
// and the label is ignored.
OfxStatus paramEditBegin(OfxParamSetHandle h, const char*) {
    return guard("paramEditBegin", [&] { return setFrom(h) ? kOfxStatOK : kOfxStatErrBadHandle; });
}

OfxStatus paramEditEnd(OfxParamSetHandle h) {
    return guard("paramEditEnd", [&] { return setFrom(h) ? kOfxStatOK : kOfxStatErrBadHandle; });
}

// Filled by position, so the order must match the fields of OfxParameterSuiteV1. Several entries
// share a signature, such as paramGetValue and paramSetValue, and swapping those would still
// compile.
const OfxParameterSuiteV1 kParameterSuite = {
    paramDefine,         paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,       paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,     paramGetKeyTime,    paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,           paramEditBegin,     paramEditEnd,
};

}  // namespace

// The table is static, so the pointer stays valid while the program runs; the caller casts it back
// to the suite type.
const void* parameterSuite() { return &kParameterSuite; }

}  // namespace ofxhost
