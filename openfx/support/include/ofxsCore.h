#ifndef OFXS_CORE_H
#define OFXS_CORE_H

// Core of the OFX support library: enumerations, exceptions, property sets and suite access.

#include "ofxCore.h"
#include "ofxProperty.h"

#include <exception>
#include <string>

namespace OFX {

enum ContextEnum {
    eContextNone,
    eContextGenerator,
    eContextFilter,
    eContextTransition,
    eContextPaint,
    eContextGeneral,
    eContextRetimer,
};

enum BitDepthEnum {
    eBitDepthNone,
    eBitDepthUByte,
    eBitDepthUShort,
    eBitDepthHalf,
    eBitDepthFloat,
    eBitDepthCustom,  // any depth string the library does not know
};

enum PixelComponentEnum {
    ePixelComponentNone,
    ePixelComponentRGBA,
    ePixelComponentRGB,
    ePixelComponentAlpha,
    ePixelComponentCustom,  // any component string the library does not know
};

enum RenderSafetyEnum { eRenderUnsafe, eRenderInstanceSafe, eRenderFullySafe };

enum FieldEnum { eFieldNone, eFieldBoth, eFieldLower, eFieldUpper, eFieldSingle, eFieldDoubled };

enum PreMultiplicationEnum { eImageOpaque, eImagePreMultiplied, eImageUnPreMultiplied };

enum InstanceChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };

namespace Message {
enum MessageTypeEnum { eMessageFatal, eMessageError, eMessageMessage, eMessageWarning, eMessageLog, eMessageQuestion };
enum MessageReplyEnum { eMessageReplyOK, eMessageReplyYes, eMessageReplyNo, eMessageReplyFailed };
}  // namespace Message

namespace Exception {

// A suite call that failed with this status.
class Suite : public std::exception {
public:
    explicit Suite(OfxStatus status) : _status(status) {}
    OfxStatus status() const { return _status; }
    operator OfxStatus() const { return _status; }
    const char* what() const noexcept override;

private:
    OfxStatus _status;
};

// A property the host does not know (kOfxStatErrUnknown or kOfxStatErrUnsupported from the property suite).
class PropertyUnknownToHost : public std::exception {
public:
    explicit PropertyUnknownToHost(const char* what) : _what(what ? what : "") {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

// A property value the host refused (kOfxStatErrValue).
class PropertyValueIllegalToHost : public std::exception {
public:
    explicit PropertyValueIllegalToHost(const char* what) : _what(what ? what : "") {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

// A parameter fetched as a type other than its own.
class TypeRequest : public std::exception {
public:
    explicit TypeRequest(const char* what) : _what(what ? what : "") {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

// The host lacks a feature the plug-in needs, such as a mandatory suite.
class HostInadequate : public std::exception {
public:
    explicit HostInadequate(const char* what) : _what(what ? what : "") {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

}  // namespace Exception

// The macro name of a status ("kOfxStatOK"), or "UNKNOWN STATUS CODE".
const char* mapStatusToString(OfxStatus status);

// The message type's string value (kOfxMessageError for eMessageError, and so on).
const char* mapMessageTypeEnumToStr(Message::MessageTypeEnum type);
// OK, ReplyYes and ReplyNo to their replies; any other status is eMessageReplyFailed.
Message::MessageReplyEnum mapToMessageReplyEnum(OfxStatus status);

// OK and the three replies pass; kOfxStatErrMemory becomes std::bad_alloc; anything else Exception::Suite.
void throwSuiteStatusException(OfxStatus status);

// Throws Exception::Suite(kOfxStatErrUnsupported).
void throwHostMissingSuiteException(const std::string& suiteName);

ContextEnum mapToContextEnum(const std::string& s);
const char* mapContextEnumToStr(ContextEnum context);
BitDepthEnum mapStrToBitDepthEnum(const std::string& s);
const char* mapBitDepthEnumToStr(BitDepthEnum depth);
PixelComponentEnum mapStrToPixelComponentEnum(const std::string& s);
const char* mapPixelComponentEnumToStr(PixelComponentEnum components);
FieldEnum mapStrToFieldEnum(const std::string& s);
InstanceChangeReason mapToInstanceChangedReason(const std::string& s);

// A property set of the host, addressed through the property suite. Every call throws on failure unless
// throwOnFailure is false: an unknown property as Exception::PropertyUnknownToHost, an illegal value as
// Exception::PropertyValueIllegalToHost, a memory shortage as std::bad_alloc, other errors as Exception::Suite.
class PropertySet {
public:
    PropertySet(OfxPropertySetHandle h = nullptr) : _handle(h) {}
    virtual ~PropertySet();

    void propSetHandle(OfxPropertySetHandle h) { _handle = h; }
    OfxPropertySetHandle propSetHandle() const { return _handle; }

    int propGetDimension(const char* property, bool throwOnFailure = true) const;
    void propReset(const char* property);

    void propSetPointer(const char* property, void* value, int idx, bool throwOnFailure = true);
    void propSetString(const char* property, const std::string& value, int idx, bool throwOnFailure = true);
    void propSetDouble(const char* property, double value, int idx, bool throwOnFailure = true);
    void propSetInt(const char* property, int value, int idx, bool throwOnFailure = true);

    void propSetPointer(const char* property, void* value, bool throwOnFailure = true) {
        propSetPointer(property, value, 0, throwOnFailure);
    }
    void propSetString(const char* property, const std::string& value, bool throwOnFailure = true) {
        propSetString(property, value, 0, throwOnFailure);
    }
    void propSetDouble(const char* property, double value, bool throwOnFailure = true) {
        propSetDouble(property, value, 0, throwOnFailure);
    }
    void propSetInt(const char* property, int value, bool throwOnFailure = true) {
        propSetInt(property, value, 0, throwOnFailure);
    }

    // Failed reads give NULL, "", 0.
    void* propGetPointer(const char* property, int idx, bool throwOnFailure = true) const;
    std::string propGetString(const char* property, int idx, bool throwOnFailure = true) const;
    double propGetDouble(const char* property, int idx, bool throwOnFailure = true) const;
    int propGetInt(const char* property, int idx, bool throwOnFailure = true) const;

    void* propGetPointer(const char* property, bool throwOnFailure = true) const {
        return propGetPointer(property, 0, throwOnFailure);
    }
    std::string propGetString(const char* property, bool throwOnFailure = true) const {
        return propGetString(property, 0, throwOnFailure);
    }
    double propGetDouble(const char* property, bool throwOnFailure = true) const {
        return propGetDouble(property, 0, throwOnFailure);
    }
    int propGetInt(const char* property, bool throwOnFailure = true) const {
        return propGetInt(property, 0, throwOnFailure);
    }

private:
    OfxPropertySetHandle _handle;
};

// A suite of the host; NULL only when optional, otherwise a missing suite throws Exception::HostInadequate.
const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional = false);

}  // namespace OFX

#endif
