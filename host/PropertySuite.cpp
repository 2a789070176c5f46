// The property suite over PropertySet.
#include "ofxProperty.h"
#include "PropertySet.h"
#include "Suites.h"
#include "SuiteGuard.h"

namespace ofxhost {

namespace {

// Turns a handle back into the set it came from. The tag is read through the pointer, so a handle
// must be null or point to readable memory; null or a wrong tag gives null, which the suite
// functions answer with kOfxStatErrBadHandle.
PropertySet* setFrom(OfxPropertySetHandle h) {
    auto* p = reinterpret_cast<PropertySet*>(h);
    return p && p->magic() == PropertySet::kMagic ? p : nullptr;
}

// K and T must agree, because set takes an untyped pointer and casts it by kind. "propSet" is just
// the stem; reports add the kind, giving "propSetInt" for an int.
template <PropKind K, typename T>
OfxStatus setOne(OfxPropertySetHandle h, const char* name, int index, T value) {
    return guard("propSet", [&] {
        PropertySet* p = setFrom(h);
        return p ? p->set("propSet", name, K, index, &value) : kOfxStatErrBadHandle;
    });
}

template <PropKind K, typename T>
OfxStatus setMany(OfxPropertySetHandle h, const char* name, int count, const T* values) {
    return guard("propSetN", [&] {
        PropertySet* p = setFrom(h);
        return p ? p->setN("propSetN", name, K, count, values) : kOfxStatErrBadHandle;
    });
}

// Passes the caller's pointer on unchecked; get refuses a null one with kOfxStatErrValue.
template <PropKind K, typename T>
OfxStatus getOne(OfxPropertySetHandle h, const char* name, int index, T* value) {
    return guard("propGet", [&] {
        PropertySet* p = setFrom(h);
        return p ? p->get("propGet", name, K, index, value) : kOfxStatErrBadHandle;
    });
}

template <PropKind K, typename T>
OfxStatus getMany(OfxPropertySetHandle h, const char* name, int count, T* values) {
    return guard("propGetN", [&] {
        PropertySet* p = setFrom(h);
        return p ? p->getN("propGetN", name, K, count, values) : kOfxStatErrBadHandle;
    });
}

OfxStatus propReset(OfxPropertySetHandle h, const char* name) {
    return guard("propReset", [&] {
        PropertySet* p = setFrom(h);
        return p ? p->reset(name) : kOfxStatErrBadHandle;
    });
}

OfxStatus propGetDimension(OfxPropertySetHandle h, const char* name, int* count) {
    return guard("propGetDimension", [&] {
        PropertySet* p = setFrom(h);
        return p ? p->dimension(name, count) : kOfxStatErrBadHandle;
    });
}

// Filled by position, so the order must follow the struct in ofxProperty.h. The compiler does not
// catch every slip: getOne and getMany for the same kind have the same function type, so swapping
// them would still build.
const OfxPropertySuiteV1 kPropertySuite = {
    setOne<PropKind::Pointer, void*>,
    setOne<PropKind::String, const char*>,
    setOne<PropKind::Double, double>,
    setOne<PropKind::Int, int>,
    setMany<PropKind::Pointer, void* const>,
    setMany<PropKind::String, const char* const>,
    setMany<PropKind::Double, double>,
    setMany<PropKind::Int, int>,
    getOne<PropKind::Pointer, void*>,
    getOne<PropKind::String, char*>,
    getOne<PropKind::Double, double>,
    getOne<PropKind::Int, int>,
    getMany<PropKind::Pointer, void*>,
    getMany<PropKind::String, char*>,
    getMany<PropKind::Double, double>,
    getMany<PropKind::Int, int>,
    propReset,
    propGetDimension,
};

}  // namespace

// The table is a constant with static lifetime, so the pointer stays valid while the program runs.
const void* propertySuite() { return &kPropertySuite; }

}  // namespace ofxhost
