/*
 * Builds each parameter's properties from its type and keeps its current value and keyframes. A
 * row of the type table decides how many values a parameter holds, how they pass through C varargs
 * and how they are read between keys. A descriptor declares its properties first; an instance
 * copies them and starts from the default found there. Values leave as copies made under the
 * parameter's mutex, so a caller holds no lock when it passes one on to writeOut.
 */
#include "ParamStore.h"

#include <climits>
#include <cmath>

#include "ofxParam.h"

namespace ofxhost {

namespace {

// Each type string has one row, and parameters keep a pointer to theirs, so comparing row
// addresses compares types; paramCopy relies on this.
const ParamType kParamTypes[] = {
    // type                   value              n  animates interpolates ranged
    {kOfxParamTypeInteger, ValueKind::Int, 1, true, true, true},
    {kOfxParamTypeDouble, ValueKind::Double, 1, true, true, true},
    {kOfxParamTypeBoolean, ValueKind::Int, 1, true, false, false},
    {kOfxParamTypeChoice, ValueKind::Int, 1, true, false, false},
    {kOfxParamTypeStrChoice, ValueKind::String, 1, true, false, false},
    {kOfxParamTypeRGBA, ValueKind::Double, 4, true, true, true},
    {kOfxParamTypeRGB, ValueKind::Double, 3, true, true, true},
    {kOfxParamTypeDouble2D, ValueKind::Double, 2, true, true, true},
    {kOfxParamTypeInteger2D, ValueKind::Int, 2, true, true, true},
    {kOfxParamTypeDouble3D, ValueKind::Double, 3, true, true, true},
    {kOfxParamTypeInteger3D, ValueKind::Int, 3, true, true, true},
    {kOfxParamTypeString, ValueKind::String, 1, true, false, false},
    {kOfxParamTypeCustom, ValueKind::String, 1, true, false, false},
    {kOfxParamTypeGroup, ValueKind::None, 0, false, false, false},
    {kOfxParamTypePage, ValueKind::None, 0, false, false, false},
    {kOfxParamTypePushButton, ValueKind::None, 0, false, false, false},
};

using namespace propkind;

// Defaults are text, with the values of a multi-value property separated by "|"; the lone "|" of
// the icon stands for two empty strings.
const std::vector<PropSpec> kCommonProps = {
    {kOfxPropType, S, 1, kOfxTypeParameter},
    {kOfxPropName, S, 1, ""},
    {kOfxPropLabel, S, 1, ""},
    {kOfxPropShortLabel, S, 1, ""},
    {kOfxPropLongLabel, S, 1, ""},
    {kOfxParamPropType, S, 1, ""},
    {kOfxParamPropSecret, I, 1, "0"},
    {kOfxParamPropHint, S, 1, ""},
    {kOfxParamPropScriptName, S, 1, ""},
    {kOfxParamPropParent, S, 1, ""},
    {kOfxParamPropEnabled, I, 1, "1"},
    {kOfxParamPropDataPtr, P, 1, ""},
    {kOfxPropIcon, S, 2, "|"},
};

const std::vector<PropSpec> kInteractProps = {
    {kOfxParamPropInteractV1, P, 1, ""},
    {kOfxParamPropInteractSize, D, 2, "0|0"},
    {kOfxParamPropInteractSizeAspect, D, 1, "1"},
    {kOfxParamPropInteractMinimumSize, D, 2, "10|10"},
    {kOfxParamPropInteractPreferedSize, I, 2, "10|10"},
    {kOfxParamPropHasHostOverlayHandle, I, 1, "0"},
    {kOfxParamPropUseHostOverlayHandle, I, 1, "0"},
};

const std::vector<PropSpec> kValueProps = {
    {kOfxParamPropIsAnimating, I, 1, "0"},    {kOfxParamPropIsAutoKeying, I, 1, "0"},
    {kOfxParamPropPersistant, I, 1, "1"},     {kOfxParamPropEvaluateOnChange, I, 1, "1"},
    {kOfxParamPropPluginMayWrite, I, 1, "0"}, {kOfxParamPropCacheInvalidation, S, 1, kOfxParamInvalidateValueChange},
    {kOfxParamPropCanUndo, I, 1, "1"},
};

const std::vector<PropSpec> kDoubleProps = {
    {kOfxParamPropIncrement, D, 1, "1"},
    {kOfxParamPropDigits, I, 1, "2"},
    {kOfxParamPropDoubleType, S, 1, kOfxParamDoubleTypePlain},
    {kOfxParamPropDefaultCoordinateSystem, S, 1, kOfxParamCoordinatesCanonical},
};

// Spreads one default over n components: repeat("0", 3) gives "0|0|0", and n = 0 gives an empty
// string.
std::string repeat(const std::string& v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "|" : "") + v;
    return out;
}

// Goes from what all types share to what few have, returning early for types that hold no value:
// Group and Page stop before the interact properties, PushButton just after them. What follows can
// therefore count on at least one component.
void declareTypeProps(PropertySet& props, const ParamType& t) {
    props.declare(kCommonProps);
    const std::string type = t.ofxType;
    if (type == kOfxParamTypeGroup) {
        props.declare(kOfxParamPropGroupOpen, I, 1, "1");
        return;
    }
    if (type == kOfxParamTypePage) {
        props.declare(kOfxParamPropPageChild, S, 0, "");
        return;
    }
    props.declare(kInteractProps);
    if (type == kOfxParamTypePushButton) return;

    props.declare(kValueProps);
    props.declare(kOfxParamPropAnimates, I, 1, t.animatesByDefault ? "1" : "0");
    const int n = t.components;
    const PropKind valueKind = t.value == ValueKind::Int ? I : t.value == ValueKind::Double ? D : S;
    props.declare(kOfxParamPropDefault, valueKind, n, t.value == ValueKind::String ? "" : repeat("0", n));
    if (t.ranged) {
        // Colours range over 0 to 1 in each component; other ranged types get the full span of int
        // or of finite doubles, which amounts to no limit until the plug-in sets one.
        const bool colour = type == kOfxParamTypeRGB || type == kOfxParamTypeRGBA;
        std::string lo = colour ? "0" : valueKind == I ? std::to_string(INT_MIN) : "-1.7976931348623157e308";
        std::string hi = colour ? "1" : valueKind == I ? std::to_string(INT_MAX) : "1.7976931348623157e308";
        props.declare(kOfxParamPropMin, valueKind, n, repeat(lo, n));
        props.declare(kOfxParamPropMax, valueKind, n, repeat(hi, n));
        props.declare(kOfxParamPropDisplayMin, valueKind, n, repeat(lo, n));
        props.declare(kOfxParamPropDisplayMax, valueKind, n, repeat(hi, n));
    }
    // Goes by value kind, so colours and 2D or 3D doubles get these too, not just the plain Double
    // type.
    if (valueKind == D) props.declare(kDoubleProps);
    if (type == kOfxParamTypeDouble) props.declare(kOfxParamPropShowTimeMarker, I, 1, "0");
    if (n > 1) {
        const char* labels = type == kOfxParamTypeRGB    ? "r|g|b"
                             : type == kOfxParamTypeRGBA ? "r|g|b|a"
                             : n == 2                    ? "x|y"
                                                         : "x|y|z";
        props.declare(kOfxParamPropDimensionLabel, S, n, labels);
    }
    if (type == kOfxParamTypeChoice || type == kOfxParamTypeStrChoice) {
        props.declare(kOfxParamPropChoiceOption, S, 0, "");
        props.declare(kOfxParamPropChoiceOrder, I, 0, "");
    }
    if (type == kOfxParamTypeStrChoice) props.declare(kOfxParamPropChoiceEnum, S, 0, "");
    if (type == kOfxParamTypeString) {
        props.declare(kOfxParamPropStringMode, S, 1, kOfxParamStringIsSingleLine);
        props.declare(kOfxParamPropStringFilePathExists, I, 1, "1");
    }
    if (type == kOfxParamTypeCustom) props.declare(kOfxParamPropCustomInterpCallbackV1, P, 1, "");
}

// Clamps before casting, because converting an out-of-range double to int is undefined. The
// negated test also catches NaN, which fails every comparison: NaN and -1e12 both give INT_MIN,
// 1e12 gives INT_MAX.
int toInt(double v) {
    if (!(v >= static_cast<double>(INT_MIN))) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

}  // namespace

const ParamType* findParamType(const std::string& ofxType) {
    for (const ParamType& t : kParamTypes)
        if (ofxType == t.ofxType) return &t;
    return nullptr;
}

Param::Param(const ParamType& type, const std::string& name, Reporter* reporter)
    : type_(&type), name_(name), props_("parameter descriptor " + name, reporter) {
    // Declares before anything is set or read: the name and type below fill declared properties,
    // and defaultValue() reads the declared default.
    declareTypeProps(props_, type);
    props_.setString(kOfxPropName, name);
    props_.setString(kOfxParamPropType, type.ofxType);
    props_.setString(kOfxParamPropScriptName, name);
    props_.setString(kOfxPropLabel, name);
    current_ = defaultValue();
}

// The default is read afresh from the copied properties, so a default the plug-in set on the
// descriptor after its construction reaches the instance. Keys, handed-out texts and the owner are
// not copied; ParamSet::add sets the owner.
Param::Param(const Param& descriptor, bool instance)
    : type_(descriptor.type_), name_(descriptor.name_), props_(descriptor.props_) {
    if (instance) {
        props_.setWhat("parameter " + name_);
        props_.setString(kOfxPropType, kOfxTypeParameterInstance);
    }
    current_ = defaultValue();
}

// Types without a value have zero components and yield an empty ParamValue.
ParamValue Param::defaultValue() const {
    ParamValue v;
    if (type_->value == ValueKind::String) {
        v.text = props_.getString(kOfxParamPropDefault);
    } else {
        for (int i = 0; i < type_->components; ++i)
            v.numbers.push_back(type_->value == ValueKind::Int ? props_.getInt(kOfxParamPropDefault, i)
                                                               : props_.getDouble(kOfxParamPropDefault, i));
    }
    return v;
}

ParamValue Param::current() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

// Without keys the current value holds at every time. Otherwise the first key at or after `time`
// is looked up: past the last key the last value holds, and before the first key the first one
// does. Between keys, step types keep the earlier value and the others blend.
ParamValue Param::valueAt(double time) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keys_.empty()) return current_;
    auto next = keys_.lower_bound(time);
    if (next == keys_.end()) return std::prev(next)->second;
    if (next->first == time || next == keys_.begin()) return next->second;
    auto prev = std::prev(next);
    if (!type_->interpolates) return prev->second;
    // The divisor cannot be zero, as the map's keys are distinct. With 10 at time 0 and 20 at time
    // 10, time 2.5 gives a = 0.25 and x = 12.5; an Int type rounds halves up, to 13.
    const double a = (time - prev->first) / (next->first - prev->first);
    ParamValue v = prev->second;
    for (size_t i = 0; i < v.numbers.size(); ++i) {
        double x = prev->second.numbers[i] + (next->second.numbers[i] - prev->second.numbers[i]) * a;
        v.numbers[i] = type_->value == ValueKind::Int ? std::floor(x + 0.5) : x;
    }
    return v;
}

void Param::setCurrent(const ParamValue& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = v;
}

// Replaces the value of a key already at exactly this time. The inner block releases the mutex
// before the property set is touched; deleteKey and deleteAllKeys do the same.
void Param::setKey(double time, const ParamValue& v) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keys_[time] = v;
    }
    props_.setInt(kOfxParamPropIsAnimating, 1);
}

std::vector<double> Param::keyTimes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<double> out;
    for (const auto& kv : keys_) out.push_back(kv.first);
    return out;
}

// Matches the time exactly and returns false if no key is there. Removing the last key clears the
// animating flag, and valueAt falls back to the current value.
bool Param::deleteKey(double time) {
    bool empty;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keys_.erase(time) == 0) return false;
        empty = keys_.empty();
    }
    if (empty) props_.setInt(kOfxParamPropIsAnimating, 0);
    return true;
}

void Param::deleteAllKeys() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keys_.clear();
    }
    props_.setInt(kOfxParamPropIsAnimating, 0);
}

// Takes the mutex itself for strings, so it must not be called with the mutex held: std::mutex is
// not recursive.
void Param::writeOut(const ParamValue& v, va_list args) const {
    switch (type_->value) {
        case ValueKind::None:
            break;
        case ValueKind::Int:
            for (int i = 0; i < type_->components; ++i) {
                // The argument is consumed even when the pointer is null, so that the pointers
                // after it still match their components.
                int* out = va_arg(args, int*);
                if (out) *out = toInt(v.numbers[i]);
            }
            break;
        case ValueKind::Double:
            for (int i = 0; i < type_->components; ++i) {
                double* out = va_arg(args, double*);
                if (out) *out = v.numbers[i];
            }
            break;
        case ValueKind::String: {
            char** out = va_arg(args, char**);
            if (out) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Node-based, so every text handed out keeps its address for the parameter's life.
                *out = const_cast<char*>(handedOut_.insert(v.text).first->c_str());
            }
            break;
        }
    }
}

// The type alone decides what is pulled from the list, so the caller must pass exactly that many
// ints or doubles, or one string. A float arrives as a double by C promotion. A null string is
// read as empty.
ParamValue Param::readIn(va_list args) const {
    ParamValue v;
    switch (type_->value) {
        case ValueKind::None:
            break;
        case ValueKind::Int:
            for (int i = 0; i < type_->components; ++i) v.numbers.push_back(va_arg(args, int));
            break;
        case ValueKind::Double:
            for (int i = 0; i < type_->components; ++i) v.numbers.push_back(va_arg(args, double));
            break;
        case ValueKind::String: {
            const char* s = va_arg(args, const char*);
            v.text = s ? s : "";
            break;
        }
    }
    return v;
}

// Linear search returning the first match; names stay unique because paramDefine looks here before
// it adds.
Param* ParamSet::find(const std::string& name) const {
    for (const auto& p : params_)
        if (p->name() == name) return p.get();
    return nullptr;
}

// Performs no duplicate check. The vector holds pointers, so its growth leaves each Param where it
// is, and handles made from its address stay valid as long as the set lives.
Param& ParamSet::add(std::unique_ptr<Param> p) {
    p->setOwner(this);
    params_.push_back(std::move(p));
    return *params_.back();
}

}  // namespace ofxhost
