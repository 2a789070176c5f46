/*
 * Describes parameters to the host and later reads and sets their values. While a plug-in is being
 * described, ParamSetDescriptor creates typed descriptors by name, and their setters write the
 * host's properties. In an instance, ParamSet fetches parameters by name as typed Param objects,
 * whose get and set calls go to the host's varargs functions, so the values live in the host. Both
 * sets own one cached object per name and need their parameter set handle before use. They treat a
 * type mismatch differently: a define returns null, a fetch throws.
 */
#include "ofxsParam.h"

#include "ofxsSuites.h"

namespace OFX {

// Descriptors

ParamDescriptor::ParamDescriptor(const std::string& name, const std::string& type, OfxPropertySetHandle props)
    : _name(name), _type(type), _props(props) {}

ParamDescriptor::~ParamDescriptor() = default;

void ParamDescriptor::setLabel(const std::string& label) { _props.propSetString(kOfxPropLabel, label); }

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
    setLabel(label);
    _props.propSetString(kOfxPropShortLabel, shortLabel, false);
    _props.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ParamDescriptor::setHint(const std::string& hint) { _props.propSetString(kOfxParamPropHint, hint, false); }

void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
    _props.propSetString(kOfxParamPropParent, group.getName());
}

void ValueParamDescriptor::setAnimates(bool v) { _props.propSetInt(kOfxParamPropAnimates, int(v)); }

void DoubleParamDescriptor::setDefault(double v) { _props.propSetDouble(kOfxParamPropDefault, v); }

// Nothing here checks that min is not above max; the values go to the host as given.
void DoubleParamDescriptor::setRange(double min, double max) {
    _props.propSetDouble(kOfxParamPropMin, min);
    _props.propSetDouble(kOfxParamPropMax, max);
}

void DoubleParamDescriptor::setDisplayRange(double min, double max) {
    _props.propSetDouble(kOfxParamPropDisplayMin, min);
    _props.propSetDouble(kOfxParamPropDisplayMax, max);
}

void DoubleParamDescriptor::setIncrement(double v) { _props.propSetDouble(kOfxParamPropIncrement, v); }

void IntParamDescriptor::setDefault(int v) { _props.propSetInt(kOfxParamPropDefault, v); }

void IntParamDescriptor::setRange(int min, int max) {
    _props.propSetInt(kOfxParamPropMin, min);
    _props.propSetInt(kOfxParamPropMax, max);
}

void IntParamDescriptor::setDisplayRange(int min, int max) {
    _props.propSetInt(kOfxParamPropDisplayMin, min);
    _props.propSetInt(kOfxParamPropDisplayMax, max);
}

void BooleanParamDescriptor::setDefault(bool v) { _props.propSetInt(kOfxParamPropDefault, int(v)); }

void ChoiceParamDescriptor::setDefault(int v) { _props.propSetInt(kOfxParamPropDefault, v); }

int ChoiceParamDescriptor::getNOptions() { return _props.propGetDimension(kOfxParamPropChoiceOption); }

// A label is folded into the parameter's hint: with the hint "Filter", option "Box" and label
// "Fast", the hint becomes "Filter", a blank line, then "Box: Fast". A later setHint replaces all
// of this, so the hint has to be set before the options are added.
void ChoiceParamDescriptor::appendOption(const std::string& option, const std::string& label, int order) {
    // Read once before the append, which raises the dimension; the same n then ties the order
    // value to its option.
    const int n = getNOptions();
    _props.propSetString(kOfxParamPropChoiceOption, option, n);
    if (!label.empty()) {
        std::string hint = _props.propGetString(kOfxParamPropHint);
        if (!hint.empty()) hint += "\n\n";
        hint += option + ": " + label;
        _props.propSetString(kOfxParamPropHint, hint);
    }
    // INT_MIN stands for no order given. The final false tolerates a host without the order
    // property.
    if (order != INT_MIN) _props.propSetInt(kOfxParamPropChoiceOrder, order, n, false);
}

void RGBParamDescriptor::setDefault(double r, double g, double b) {
    _props.propSetDouble(kOfxParamPropDefault, r, 0);
    _props.propSetDouble(kOfxParamPropDefault, g, 1);
    _props.propSetDouble(kOfxParamPropDefault, b, 2);
}

void StringParamDescriptor::setDefault(const std::string& v) { _props.propSetString(kOfxParamPropDefault, v); }

// The enum value indexes the table directly, so the table has to follow the order of
// StringTypeEnum, and a new enumerator needs an entry at the matching place.
void StringParamDescriptor::setStringType(StringTypeEnum v) {
    static const char* const kModes[] = {
        kOfxParamStringIsSingleLine,    kOfxParamStringIsMultiLine, kOfxParamStringIsFilePath,
        kOfxParamStringIsDirectoryPath, kOfxParamStringIsLabel,     kOfxParamStringIsRichTextFormat,
    };
    _props.propSetString(kOfxParamPropStringMode, kModes[v]);
}

void GroupParamDescriptor::setOpen(bool v) { _props.propSetInt(kOfxParamPropGroupOpen, int(v), false); }

// Children are listed by name at the next free index, so the order of the calls is the order in
// the list, and adding one twice lists it twice.
void PageParamDescriptor::addChild(const ParamDescriptor& p) {
    _props.propSetString(kOfxParamPropPageChild, p.getName(), _props.propGetDimension(kOfxParamPropPageChild));
}

ParamSetDescriptor::~ParamSetDescriptor() = default;

// Asks the host for the parameter only on the first use of a name. A repeated define with the same
// type returns the existing descriptor; with another type it returns null, which callers have to
// expect. The set owns the descriptor, so the pointer must not be deleted.
template <class T>
T* ParamSetDescriptor::define(const std::string& name, const char* type) {
    auto it = _defined.find(name);
    // The static_cast is valid because the type strings match and each type string is paired with
    // one descriptor class in the define calls below.
    if (it != _defined.end()) return it->second->getParamType() == type ? static_cast<T*>(it->second.get()) : nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::paramSuite().paramDefine(_paramSet, type, name.c_str(), &props));
    T* p = new T(name, type, props);
    _defined[name].reset(p);
    return p;
}

DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name) {
    return define<DoubleParamDescriptor>(name, kOfxParamTypeDouble);
}
IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name) {
    return define<IntParamDescriptor>(name, kOfxParamTypeInteger);
}
BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name) {
    return define<BooleanParamDescriptor>(name, kOfxParamTypeBoolean);
}
ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name) {
    return define<ChoiceParamDescriptor>(name, kOfxParamTypeChoice);
}
RGBParamDescriptor* ParamSetDescriptor::defineRGBParam(const std::string& name) {
    return define<RGBParamDescriptor>(name, kOfxParamTypeRGB);
}
StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name) {
    return define<StringParamDescriptor>(name, kOfxParamTypeString);
}
PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name) {
    return define<PushButtonParamDescriptor>(name, kOfxParamTypePushButton);
}
GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name) {
    return define<GroupParamDescriptor>(name, kOfxParamTypeGroup);
}
PageParamDescriptor* ParamSetDescriptor::definePageParam(const std::string& name) {
    return define<PageParamDescriptor>(name, kOfxParamTypePage);
}

// Instances

Param::Param(const std::string& name, OfxParamHandle handle, OfxPropertySetHandle props)
    : _name(name), _handle(handle), _props(props) {}

Param::~Param() = default;

namespace {
// The varargs calls take exactly the promoted C types of each parameter type.
template <class... A>
void getValue(OfxParamHandle h, A*... out) {
    // The compiler cannot check variadic arguments against the parameter's type, so each caller
    // must pass pointers to exactly what the host writes, such as int for a boolean.
    throwSuiteStatusException(Private::paramSuite().paramGetValue(h, out...));
}
// Fixing t as double converts an integer time before the variadic call, where it would otherwise
// be passed as an int.
template <class... A>
void getValueAtTime(OfxParamHandle h, double t, A*... out) {
    throwSuiteStatusException(Private::paramSuite().paramGetValueAtTime(h, t, out...));
}
template <class... A>
void setValue(OfxParamHandle h, A... in) {
    throwSuiteStatusException(Private::paramSuite().paramSetValue(h, in...));
}
}  // namespace

// The OFX:: prefix is needed: inside the class, a plain getValue finds the member functions, which
// hide the helper.
void DoubleParam::getValue(double& v) const { OFX::getValue(_handle, &v); }
double DoubleParam::getValue() const {
    double v = 0.0;
    getValue(v);
    return v;
}
void DoubleParam::getValueAtTime(double t, double& v) const { OFX::getValueAtTime(_handle, t, &v); }
double DoubleParam::getValueAtTime(double t) const {
    double v = 0.0;
    getValueAtTime(t, v);
    return v;
}
void DoubleParam::setValue(double v) { OFX::setValue(_handle, v); }

void IntParam::getValue(int& v) const { OFX::getValue(_handle, &v); }
int IntParam::getValue() const {
    int v = 0;
    getValue(v);
    return v;
}
void IntParam::getValueAtTime(double t, int& v) const { OFX::getValueAtTime(_handle, t, &v); }
int IntParam::getValueAtTime(double t) const {
    int v = 0;
    getValueAtTime(t, v);
    return v;
}
void IntParam::setValue(int v) { OFX::setValue(_handle, v); }

void BooleanParam::getValue(bool& v) const {
    // The host writes a whole int, so the address of a bool would be too small a target. Any
    // nonzero value counts as true.
    int i = 0;
    OFX::getValue(_handle, &i);
    v = i != 0;
}
bool BooleanParam::getValue() const {
    bool v = false;
    getValue(v);
    return v;
}
void BooleanParam::getValueAtTime(double t, bool& v) const {
    int i = 0;
    OFX::getValueAtTime(_handle, t, &i);
    v = i != 0;
}
bool BooleanParam::getValueAtTime(double t) const {
    bool v = false;
    getValueAtTime(t, v);
    return v;
}
void BooleanParam::setValue(bool v) { OFX::setValue(_handle, int(v)); }

// The value is the zero-based index of an option, in the order in which appendOption added them.
void ChoiceParam::getValue(int& v) const { OFX::getValue(_handle, &v); }
void ChoiceParam::getValueAtTime(double t, int& v) const { OFX::getValueAtTime(_handle, t, &v); }
void ChoiceParam::setValue(int v) { OFX::setValue(_handle, v); }

void RGBParam::getValue(double& r, double& g, double& b) const { OFX::getValue(_handle, &r, &g, &b); }
void RGBParam::getValueAtTime(double t, double& r, double& g, double& b) const {
    OFX::getValueAtTime(_handle, t, &r, &g, &b);
}
void RGBParam::setValue(double r, double g, double b) { OFX::setValue(_handle, r, g, b); }

void StringParam::getValue(std::string& v) const {
    char* s = nullptr;
    OFX::getValue(_handle, &s);
    // Copied at once, so the caller does not depend on the host's buffer. A null pointer reads as
    // an empty string.
    v = s ? s : "";
}
void StringParam::getValueAtTime(double t, std::string& v) const {
    char* s = nullptr;
    OFX::getValueAtTime(_handle, t, &s);
    v = s ? s : "";
}
// Passes a C string, so text after an embedded null character does not reach the host.
void StringParam::setValue(const std::string& v) { OFX::setValue(_handle, v.c_str()); }

ParamSet::~ParamSet() = default;

// The first fetch of a name gets the host's handle, checks the type the host reports and caches a
// new object; later fetches return that same object. The set owns it, so the pointer is valid as
// long as the set and must not be deleted.
template <class T>
T* ParamSet::fetch(const std::string& name, const char* type) {
    auto it = _fetched.find(name);
    if (it == _fetched.end()) {
        OfxParamHandle handle = nullptr;
        OfxPropertySetHandle props = nullptr;
        throwSuiteStatusException(Private::paramSuite().paramGetHandle(_paramSet, name.c_str(), &handle, &props));
        const std::string actual = PropertySet(props).propGetString(kOfxParamPropType);
        // Checked before anything is cached, so a request with the wrong type leaves no entry
        // behind and a later fetch with the right type still works.
        if (actual != type) throw Exception::TypeRequest(("parameter " + name + " is of type " + actual).c_str());
        it = _fetched.emplace(name, std::unique_ptr<Param>(new T(name, handle, props))).first;
    }
    // Catches a mismatch on a cached name: after fetchDoubleParam has succeeded, fetchIntParam for
    // the same name skips the host's type check, gets null from this cast and throws.
    T* p = dynamic_cast<T*>(it->second.get());
    if (!p) throw Exception::TypeRequest(("parameter " + name + " fetched as another type").c_str());
    return p;
}

DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) {
    return fetch<DoubleParam>(name, kOfxParamTypeDouble);
}
IntParam* ParamSet::fetchIntParam(const std::string& name) { return fetch<IntParam>(name, kOfxParamTypeInteger); }
BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) {
    return fetch<BooleanParam>(name, kOfxParamTypeBoolean);
}
ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) {
    return fetch<ChoiceParam>(name, kOfxParamTypeChoice);
}
RGBParam* ParamSet::fetchRGBParam(const std::string& name) { return fetch<RGBParam>(name, kOfxParamTypeRGB); }
StringParam* ParamSet::fetchStringParam(const std::string& name) {
    return fetch<StringParam>(name, kOfxParamTypeString);
}
PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name) {
    return fetch<PushButtonParam>(name, kOfxParamTypePushButton);
}

}  // namespace OFX
