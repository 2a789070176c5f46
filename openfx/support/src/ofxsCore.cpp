/*
 * Puts a C++ face on the host's C interface: it gives access to the shared record of host and
 * suites, turns status codes into exceptions, maps OFX strings to enumerators and back, and
 * implements PropertySet. A property call first gets the suite through propertySuite(), which
 * throws when it is absent, then calls the host and passes the returned status to check(). The
 * record behind suites() has to be filled before properties, parameters or effects are used.
 */
#include "ofxsCore.h"

#include "ofxsSuites.h"

#include "ofxImageEffect.h"

#include <new>
#include <stdexcept>

namespace OFX {

namespace Private {

// The one record for the whole binary. As a function-local static it is built on first use, so
// static objects elsewhere can call this regardless of initialization order. The reference is
// mutable so that the suite pointers can be stored in it.
HostSuites& suites() {
    static HostSuites s;
    return s;
}

namespace {
// Gives callers a reference they need not test. The dereference relies on
// throwHostMissingSuiteException never returning.
template <class S>
const S& need(const S* suite, const char* name) {
    if (!suite) throwHostMissingSuiteException(name);
    return *suite;
}
}  // namespace

// These three look up the pointer on each call, so a suite stored or cleared later takes effect at
// once.
const OfxImageEffectSuiteV1& effectSuite() { return need(suites().effect, kOfxImageEffectSuite); }
const OfxPropertySuiteV1& propertySuite() { return need(suites().property, kOfxPropertySuite); }
const OfxParameterSuiteV1& paramSuite() { return need(suites().param, kOfxParameterSuite); }

}  // namespace Private

// Points to a string literal, so the text stays valid after the exception is destroyed, and
// nothing is allocated that could throw.
const char* Exception::Suite::what() const noexcept { return mapStatusToString(_status); }

// Gives a fixed text for an unlisted code instead of failing, because what() must always have
// something to return.
const char* mapStatusToString(OfxStatus status) {
    static const struct {
        OfxStatus status;
        const char* name;
    } kNames[] = {
        {kOfxStatOK, "kOfxStatOK"},
        {kOfxStatFailed, "kOfxStatFailed"},
        {kOfxStatErrFatal, "kOfxStatErrFatal"},
        {kOfxStatErrUnknown, "kOfxStatErrUnknown"},
        {kOfxStatErrMissingHostFeature, "kOfxStatErrMissingHostFeature"},
        {kOfxStatErrUnsupported, "kOfxStatErrUnsupported"},
        {kOfxStatErrExists, "kOfxStatErrExists"},
        {kOfxStatErrFormat, "kOfxStatErrFormat"},
        {kOfxStatErrMemory, "kOfxStatErrMemory"},
        {kOfxStatErrBadHandle, "kOfxStatErrBadHandle"},
        {kOfxStatErrBadIndex, "kOfxStatErrBadIndex"},
        {kOfxStatErrValue, "kOfxStatErrValue"},
        {kOfxStatReplyYes, "kOfxStatReplyYes"},
        {kOfxStatReplyNo, "kOfxStatReplyNo"},
        {kOfxStatReplyDefault, "kOfxStatReplyDefault"},
        {kOfxStatErrImageFormat, "kOfxStatErrImageFormat"},
    };
    for (const auto& n : kNames)
        if (n.status == status) return n.name;
    return "UNKNOWN STATUS CODE";
}

const char* mapMessageTypeEnumToStr(Message::MessageTypeEnum type) {
    // Indexed by the enumerator itself, so the order here must follow MessageTypeEnum with
    // eMessageFatal as 0. A new type needs an entry at its own position.
    static const char* const kTypes[] = {kOfxMessageFatal,   kOfxMessageError, kOfxMessageMessage,
                                         kOfxMessageWarning, kOfxMessageLog,   kOfxMessageQuestion};
    // Must come before the lookup, since a value cast from an integer could index outside the
    // table.
    if (type < Message::eMessageFatal || type > Message::eMessageQuestion)
        throw std::invalid_argument("unknown message type");
    return kTypes[type];
}

Message::MessageReplyEnum mapToMessageReplyEnum(OfxStatus status) {
    switch (status) {
        case kOfxStatOK:
            return Message::eMessageReplyOK;
        case kOfxStatReplyYes:
            return Message::eMessageReplyYes;
        case kOfxStatReplyNo:
            return Message::eMessageReplyNo;
        // Takes in kOfxStatReplyDefault as well as the real errors: without a clear answer the
        // message counts as failed.
        default:
            return Message::eMessageReplyFailed;
    }
}

// Replies are answers, not errors, so they return normally like kOfxStatOK. Memory failure becomes
// std::bad_alloc, so one handler covers the host's and the plug-in's own; other codes travel
// inside Exception::Suite.
void throwSuiteStatusException(OfxStatus status) {
    switch (status) {
        case kOfxStatOK:
        case kOfxStatReplyYes:
        case kOfxStatReplyNo:
        case kOfxStatReplyDefault:
            return;
        case kOfxStatErrMemory:
            throw std::bad_alloc();
        default:
            throw Exception::Suite(status);
    }
}

// Reports the status alone, so what() on the result reads "kOfxStatErrUnsupported".
void throwHostMissingSuiteException(const std::string&) { throw Exception::Suite(kOfxStatErrUnsupported); }

const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional) {
    const OfxHost* host = Private::suites().host;
    // An unset host or a host without the function gives null, just like a suite the host lacks.
    // The optional flag then decides: callers passing true must test for null, others get
    // HostInadequate.
    const void* suite = host && host->fetchSuite ? host->fetchSuite(host->host, suiteName, suiteVersion) : nullptr;
    if (!suite && !optional) throw Exception::HostInadequate(suiteName);
    return suite;
}

// Enumerations and their strings; unknown strings map to the Custom values or throw std::invalid_argument.

namespace {
template <class E>
struct Name {
    E value;
    const char* str;
};

// Has no row for eContextNone, so mapContextEnumToStr throws for it; callers must filter it out
// first.
const Name<ContextEnum> kContexts[] = {
    {eContextGenerator, kOfxImageEffectContextGenerator},   {eContextFilter, kOfxImageEffectContextFilter},
    {eContextTransition, kOfxImageEffectContextTransition}, {eContextPaint, kOfxImageEffectContextPaint},
    {eContextGeneral, kOfxImageEffectContextGeneral},       {eContextRetimer, kOfxImageEffectContextRetimer},
};
// The Custom depth has no row: it stands for any unlisted string and cannot be turned back into
// one. The components table below works the same way.
const Name<BitDepthEnum> kDepths[] = {
    {eBitDepthNone, kOfxBitDepthNone}, {eBitDepthUByte, kOfxBitDepthByte},  {eBitDepthUShort, kOfxBitDepthShort},
    {eBitDepthHalf, kOfxBitDepthHalf}, {eBitDepthFloat, kOfxBitDepthFloat},
};
const Name<PixelComponentEnum> kComponents[] = {
    {ePixelComponentNone, kOfxImageComponentNone},
    {ePixelComponentRGBA, kOfxImageComponentRGBA},
    {ePixelComponentRGB, kOfxImageComponentRGB},
    {ePixelComponentAlpha, kOfxImageComponentAlpha},
};
const Name<FieldEnum> kFields[] = {
    {eFieldNone, kOfxImageFieldNone},
    {eFieldBoth, kOfxImageFieldBoth},
    {eFieldLower, kOfxImageFieldLower},
    {eFieldUpper, kOfxImageFieldUpper},
};
const Name<InstanceChangeReason> kReasons[] = {
    {eChangeUserEdit, kOfxChangeUserEdited},
    {eChangePluginEdit, kOfxChangePluginEdited},
    {eChangeTime, kOfxChangeTime},
};

// The array is taken by reference so that N is deduced and a new row is searched without further
// changes. Compares text, not addresses, and returns null when no row matches.
template <class E, size_t N>
const Name<E>* byString(const Name<E> (&table)[N], const std::string& s) {
    for (const auto& n : table)
        if (s == n.str) return &n;
    return nullptr;
}

template <class E, size_t N>
const char* byValue(const Name<E> (&table)[N], E v) {
    for (const auto& n : table)
        if (n.value == v) return n.str;
    throw std::invalid_argument("no OFX string for this enumerator");
}

// For strings without a fallback enumerator. The exception carries the unknown string, so its
// message shows what the host sent.
template <class E, size_t N>
E known(const Name<E> (&table)[N], const std::string& s) {
    if (const Name<E>* n = byString(table, s)) return n->value;
    throw std::invalid_argument(s);
}
}  // namespace

ContextEnum mapToContextEnum(const std::string& s) { return known(kContexts, s); }
const char* mapContextEnumToStr(ContextEnum context) { return byValue(kContexts, context); }

// Does not throw on an unlisted depth, so a clip or image in such a format can still be examined;
// callers must be ready for eBitDepthCustom.
BitDepthEnum mapStrToBitDepthEnum(const std::string& s) {
    const Name<BitDepthEnum>* n = byString(kDepths, s);
    return n ? n->value : eBitDepthCustom;
}
const char* mapBitDepthEnumToStr(BitDepthEnum depth) { return byValue(kDepths, depth); }

PixelComponentEnum mapStrToPixelComponentEnum(const std::string& s) {
    const Name<PixelComponentEnum>* n = byString(kComponents, s);
    return n ? n->value : ePixelComponentCustom;
}
const char* mapPixelComponentEnumToStr(PixelComponentEnum components) { return byValue(kComponents, components); }

FieldEnum mapStrToFieldEnum(const std::string& s) { return known(kFields, s); }
InstanceChangeReason mapToInstanceChangedReason(const std::string& s) { return known(kReasons, s); }

// Property sets

namespace {
// Sorts failures by what they say about the property: unknown or unsupported means the host lacks
// it, a value error means the host refused the value. For example, kOfxStatErrBadIndex matches
// neither, reaches the default and ends as Exception::Suite with that status.
void throwPropertyStatus(OfxStatus status, const char* property) {
    switch (status) {
        case kOfxStatOK:
        case kOfxStatReplyYes:
        case kOfxStatReplyNo:
        case kOfxStatReplyDefault:
            return;
        case kOfxStatErrUnknown:
        case kOfxStatErrUnsupported:
            throw Exception::PropertyUnknownToHost(property);
        case kOfxStatErrMemory:
            throw std::bad_alloc();
        case kOfxStatErrValue:
            throw Exception::PropertyValueIllegalToHost(property);
        default:
            throwSuiteStatusException(status);
    }
}

// With throwOnFailure false every status is dropped, memory errors included. A missing property
// suite still throws, because propertySuite() runs before this.
void check(OfxStatus status, const char* property, bool throwOnFailure) {
    if (throwOnFailure) throwPropertyStatus(status, property);
}
}  // namespace

PropertySet::~PropertySet() = default;

int PropertySet::propGetDimension(const char* property, bool throwOnFailure) const {
    // Starts at 0 so that a failed call that writes nothing reports an empty property.
    int n = 0;
    check(Private::propertySuite().propGetDimension(_handle, property, &n), property, throwOnFailure);
    return n;
}

// Has no flag to silence it: a failure status throws here.
void PropertySet::propReset(const char* property) {
    throwPropertyStatus(Private::propertySuite().propReset(_handle, property), property);
}

void PropertySet::propSetPointer(const char* property, void* value, int idx, bool throwOnFailure) {
    // The suite wants the index before the value, the reverse of this method's parameters; the
    // same holds for the other setters.
    check(Private::propertySuite().propSetPointer(_handle, property, idx, value), property, throwOnFailure);
}

void PropertySet::propSetString(const char* property, const std::string& value, int idx, bool throwOnFailure) {
    // Passed as a C string, so the host sees the text up to the first embedded null character.
    check(Private::propertySuite().propSetString(_handle, property, idx, value.c_str()), property, throwOnFailure);
}

void PropertySet::propSetDouble(const char* property, double value, int idx, bool throwOnFailure) {
    check(Private::propertySuite().propSetDouble(_handle, property, idx, value), property, throwOnFailure);
}

void PropertySet::propSetInt(const char* property, int value, int idx, bool throwOnFailure) {
    check(Private::propertySuite().propSetInt(_handle, property, idx, value), property, throwOnFailure);
}

void* PropertySet::propGetPointer(const char* property, int idx, bool throwOnFailure) const {
    void* v = nullptr;
    OfxStatus st = Private::propertySuite().propGetPointer(_handle, property, idx, &v);
    check(st, property, throwOnFailure);
    // Tests for kOfxStatOK itself, so a reply status, which does not throw, also gives null, and
    // anything a failed call left in v is discarded.
    return st == kOfxStatOK ? v : nullptr;
}

std::string PropertySet::propGetString(const char* property, int idx, bool throwOnFailure) const {
    char* v = nullptr;
    OfxStatus st = Private::propertySuite().propGetString(_handle, property, idx, &v);
    check(st, property, throwOnFailure);
    // Copies the text at once, since the buffer belongs to the host. The null test matters even on
    // success, because building a std::string from null is undefined.
    return st == kOfxStatOK && v ? std::string(v) : std::string();
}

double PropertySet::propGetDouble(const char* property, int idx, bool throwOnFailure) const {
    double v = 0.0;
    OfxStatus st = Private::propertySuite().propGetDouble(_handle, property, idx, &v);
    check(st, property, throwOnFailure);
    // With throwOnFailure false, 0.0 can mean either a stored zero or a failed read; a caller that
    // must tell them apart should let it throw. propGetInt behaves alike.
    return st == kOfxStatOK ? v : 0.0;
}

int PropertySet::propGetInt(const char* property, int idx, bool throwOnFailure) const {
    int v = 0;
    OfxStatus st = Private::propertySuite().propGetInt(_handle, property, idx, &v);
    check(st, property, throwOnFailure);
    return st == kOfxStatOK ? v : 0;
}

}  // namespace OFX
