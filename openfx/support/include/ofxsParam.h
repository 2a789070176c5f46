/*
 * Wraps the host's parameters in two parallel class families: descriptors, configured while an
 * effect is being described, and instances, read and written on a live effect. ParamSetDescriptor
 * hands out the first through its define methods, ParamSet the second through its fetch methods.
 * Both sets own their wrappers in a map from name to unique_ptr, so callers borrow the pointers
 * and must not delete them or use them after the set is gone. Each set starts with a null handle,
 * which the derived class has to supply through setParamSetHandle before parameters are defined or
 * fetched.
 */
#ifndef OFXS_PARAM_H
#define OFXS_PARAM_H

// Parameter descriptors (describe-in-context) and parameter instances (on an effect instance).

#include "ofxsCore.h"

#include "ofxParam.h"

#include <climits>
#include <map>
#include <memory>
#include <string>

namespace OFX {

enum StringTypeEnum {
    eStringTypeSingleLine,
    eStringTypeMultiLine,
    eStringTypeFilePath,
    eStringTypeDirectoryPath,
    eStringTypeLabel,
    eStringTypeRichTextFormat,
};

class GroupParamDescriptor;

// Common part of all descriptors: the name, the host's type string and the property set that the
// setters write to.
class ParamDescriptor {
public:
    // Virtual because ParamSetDescriptor destroys its descriptors through pointers to this base.
    virtual ~ParamDescriptor();
    const std::string& getName() const { return _name; }
    const std::string& getParamType() const { return _type; }
    PropertySet& getPropertySet() { return _props; }

    void setLabel(const std::string& label);
    // Short and long labels are optional for hosts, so they are written without throwing.
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setHint(const std::string& hint);
    // Takes the group's descriptor, so the group must be defined before its members.
    void setParent(const GroupParamDescriptor& group);

protected:
    ParamDescriptor(const std::string& name, const std::string& type, OfxPropertySetHandle props);

    std::string _name;
    std::string _type;
    PropertySet _props;

    // Friendship is not inherited, so each concrete descriptor class below repeats this line; a
    // new one needs it too.
    friend class ParamSetDescriptor;
};

// Separates parameters that hold a value from buttons, groups and pages, which derive from
// ParamDescriptor directly and so have no setAnimates.
class ValueParamDescriptor : public ParamDescriptor {
public:
    void setAnimates(bool v);

protected:
    using ParamDescriptor::ParamDescriptor;
};

class DoubleParamDescriptor : public ValueParamDescriptor {
public:
    void setDefault(double v);
    // In OFX the range limits the value itself, while the display range guides the host's slider;
    // a display range is normally the same or narrower.
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
    void setIncrement(double v);

protected:
    using ValueParamDescriptor::ValueParamDescriptor;
    friend class ParamSetDescriptor;
};

class IntParamDescriptor : public ValueParamDescriptor {
public:
    void setDefault(int v);
    void setRange(int min, int max);
    void setDisplayRange(int min, int max);

protected:
    using ValueParamDescriptor::ValueParamDescriptor;
    friend class ParamSetDescriptor;
};

class BooleanParamDescriptor : public ValueParamDescriptor {
public:
    void setDefault(bool v);

protected:
    using ValueParamDescriptor::ValueParamDescriptor;
    friend class ParamSetDescriptor;
};

class ChoiceParamDescriptor : public ValueParamDescriptor {
public:
    // The default is the zero-based index of an option, not its text: after appending "A", "B" and
    // "C", 2 selects "C".
    void setDefault(int v);
    // Appends an option; a non-empty label is added to the hint as "option: label", an order other than INT_MIN
    // goes to the option order at the option's index.
    void appendOption(const std::string& option, const std::string& label = "", int order = INT_MIN);
    // Also the index the next appended option will get: with three options, 0 to 2 are taken and
    // the next is 3.
    int getNOptions();

protected:
    using ValueParamDescriptor::ValueParamDescriptor;
    friend class ParamSetDescriptor;
};

class RGBParamDescriptor : public ValueParamDescriptor {
public:
    void setDefault(double r, double g, double b);

protected:
    using ValueParamDescriptor::ValueParamDescriptor;
    friend class ParamSetDescriptor;
};

class StringParamDescriptor : public ValueParamDescriptor {
public:
    void setDefault(const std::string& v);
    void setStringType(StringTypeEnum v);

protected:
    using ValueParamDescriptor::ValueParamDescriptor;
    friend class ParamSetDescriptor;
};

// Holds no value, hence no default and no animation.
class PushButtonParamDescriptor : public ParamDescriptor {
protected:
    using ParamDescriptor::ParamDescriptor;
    friend class ParamSetDescriptor;
};

// Members refer to their group through setParent; the group itself keeps no list of them here.
// Pages work the other way round.
class GroupParamDescriptor : public ParamDescriptor {
public:
    void setOpen(bool v);

protected:
    using ParamDescriptor::ParamDescriptor;
    friend class ParamSetDescriptor;
};

class PageParamDescriptor : public ParamDescriptor {
public:
    // The page names its children, so each child must have been defined before it is added.
    void addChild(const ParamDescriptor& p);

protected:
    using ParamDescriptor::ParamDescriptor;
    friend class ParamSetDescriptor;
};

// The parameters of an effect descriptor. A name defined again with the same type gives the same descriptor;
// with another type it gives NULL.
class ParamSetDescriptor {
public:
    virtual ~ParamSetDescriptor();

    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    IntParamDescriptor* defineIntParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    RGBParamDescriptor* defineRGBParam(const std::string& name);
    StringParamDescriptor* defineStringParam(const std::string& name);
    PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
    GroupParamDescriptor* defineGroupParam(const std::string& name);
    PageParamDescriptor* definePageParam(const std::string& name);

    OfxParamSetHandle getParamSetHandle() const { return _paramSet; }

protected:
    ParamSetDescriptor() = default;
    void setParamSetHandle(OfxParamSetHandle h) { _paramSet = h; }

private:
    // T and type must describe the same kind of parameter, because the map stores base pointers
    // and its own type says nothing about T.
    template <class T>
    T* define(const std::string& name, const char* type);

    OfxParamSetHandle _paramSet = nullptr;
    // One map serves all kinds, so names are shared between them: a group and a double parameter
    // cannot both be called "size".
    std::map<std::string, std::unique_ptr<ParamDescriptor>> _defined;
};

// Instance counterpart of ParamDescriptor. It adds the host's parameter handle, which the
// parameter suite needs for reading and writing values, beside the property set.
class Param {
public:
    virtual ~Param();
    const std::string& getName() const { return _name; }
    OfxParamHandle getHandle() const { return _handle; }
    PropertySet& getPropertySet() { return _props; }

protected:
    Param(const std::string& name, OfxParamHandle handle, OfxPropertySetHandle props);

    std::string _name;
    OfxParamHandle _handle;
    PropertySet _props;

    friend class ParamSet;
};

// Marks the instances that carry a value; PushButtonParam stays outside it.
class ValueParam : public Param {
protected:
    using Param::Param;
};

// The value getters without a time read the current value; render actions read at the render time.
class DoubleParam : public ValueParam {
public:
    void getValue(double& v) const;
    double getValue() const;
    // OFX times are counted in frames and may be fractional.
    void getValueAtTime(double t, double& v) const;
    double getValueAtTime(double t) const;
    // A host may answer a value set by the plug-in with a change notice whose reason is
    // eChangePluginEdit, so a changedParam override that sets values should test the reason to
    // avoid calling itself in a loop.
    void setValue(double v);

protected:
    using ValueParam::ValueParam;
    friend class ParamSet;
};

class IntParam : public ValueParam {
public:
    void getValue(int& v) const;
    int getValue() const;
    void getValueAtTime(double t, int& v) const;
    int getValueAtTime(double t) const;
    void setValue(int v);

protected:
    using ValueParam::ValueParam;
    friend class ParamSet;
};

// OFX passes booleans through its C interface as int; this class shows them to the effect as bool.
class BooleanParam : public ValueParam {
public:
    void getValue(bool& v) const;
    bool getValue() const;
    void getValueAtTime(double t, bool& v) const;
    bool getValueAtTime(double t) const;
    void setValue(bool v);

protected:
    using ValueParam::ValueParam;
    friend class ParamSet;
};

class ChoiceParam : public ValueParam {
public:
    // Yields the option's index. With options "A", "B" and "C", 1 means "B"; inserting an option
    // before "B" changes what 1 means in code that tests it.
    void getValue(int& v) const;
    void getValueAtTime(double t, int& v) const;
    void setValue(int v);

protected:
    using ValueParam::ValueParam;
    friend class ParamSet;
};

class RGBParam : public ValueParam {
public:
    // Delivers the three components from one call, so they belong together.
    void getValue(double& r, double& g, double& b) const;
    void getValueAtTime(double t, double& r, double& g, double& b) const;
    void setValue(double r, double g, double b);

protected:
    using ValueParam::ValueParam;
    friend class ParamSet;
};

class StringParam : public ValueParam {
public:
    // Fills a string the caller owns, so the caller does not depend on how long the host keeps its
    // own text.
    void getValue(std::string& v) const;
    void getValueAtTime(double t, std::string& v) const;
    void setValue(const std::string& v);

protected:
    using ValueParam::ValueParam;
    friend class ParamSet;
};

// Has nothing to read or set; a press reaches the effect through ImageEffect::changedParam with
// the button's name.
class PushButtonParam : public Param {
protected:
    using Param::Param;
    friend class ParamSet;
};

// The parameters of an effect instance. A fetch gets the host's handle once per name and keeps the wrapper;
// a parameter of another type throws Exception::TypeRequest.
class ParamSet {
public:
    virtual ~ParamSet();

    DoubleParam* fetchDoubleParam(const std::string& name);
    IntParam* fetchIntParam(const std::string& name);
    BooleanParam* fetchBooleanParam(const std::string& name);
    ChoiceParam* fetchChoiceParam(const std::string& name);
    RGBParam* fetchRGBParam(const std::string& name);
    StringParam* fetchStringParam(const std::string& name);
    PushButtonParam* fetchPushButtonParam(const std::string& name);

protected:
    ParamSet() = default;
    void setParamSetHandle(OfxParamSetHandle h) { _paramSet = h; }

private:
    template <class T>
    T* fetch(const std::string& name, const char* type);

    OfxParamSetHandle _paramSet = nullptr;
    // Holds pointers rather than objects, so later fetches do not move a wrapper and an effect can
    // keep the pointer for its own lifetime.
    std::map<std::string, std::unique_ptr<Param>> _fetched;
};

}  // namespace OFX

#endif
