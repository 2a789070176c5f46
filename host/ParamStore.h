// Parameters by type: the descriptor's properties, the current value, and keyframes read
// linearly between keys for numeric types and as steps for the others.
#ifndef OFXHOST_PARAMSTORE_H
#define OFXHOST_PARAMSTORE_H

#include <cstdarg>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PropertySet.h"

namespace ofxhost {

enum class ValueKind { None, Int, Double, String };

struct ParamType {
    const char* ofxType;
    ValueKind value;
    int components;  // values a get or set passes (0 for Group, Page, PushButton)
    bool animatesByDefault;
    bool interpolates;  // linear between keys; otherwise the value of the key at or before
    bool ranged;        // declares Min, Max, DisplayMin, DisplayMax
};

// The row of a type string, or nullptr for a type this host does not offer.
const ParamType* findParamType(const std::string& ofxType);

struct ParamValue {
    std::vector<double> numbers;  // ints are kept exactly in doubles
    std::string text;
    bool operator==(const ParamValue& o) const { return numbers == o.numbers && text == o.text; }
    bool operator!=(const ParamValue& o) const { return !(*this == o); }
};

class ParamSet;

class Param {
public:
    Param(const ParamType& type, const std::string& name, Reporter* reporter);
    // An instance parameter from its descriptor: same properties, value = default.
    Param(const Param& descriptor, bool instance);

    const ParamType& type() const { return *type_; }
    const std::string& name() const { return name_; }
    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }

    ParamValue defaultValue() const;
    ParamValue current() const;
    ParamValue valueAt(double time) const;
    void setCurrent(const ParamValue& v);
    void setKey(double time, const ParamValue& v);
    std::vector<double> keyTimes() const;
    bool deleteKey(double time);
    void deleteAllKeys();

    // Reading and writing through C varargs; the list holds pointers (get) or values (set).
    void writeOut(const ParamValue& v, va_list args) const;
    ParamValue readIn(va_list args) const;

    ParamSet* owner() const { return owner_; }
    void setOwner(ParamSet* owner) { owner_ = owner; }

    static constexpr unsigned kMagic = 0x5041524du;
    unsigned magic() const { return magic_; }

private:
    unsigned magic_ = kMagic;
    ParamSet* owner_ = nullptr;
    const ParamType* type_;
    std::string name_;
    PropertySet props_;
    mutable std::mutex mutex_;
    ParamValue current_;
    std::map<double, ParamValue> keys_;
    // Texts handed out by get calls stay valid until the parameter is destroyed.
    mutable std::set<std::string> handedOut_;
};

// The parameters of one descriptor or instance, in definition order. Its property set is the
// effect's own, as the parameter suite requires.
class ParamSet {
public:
    explicit ParamSet(PropertySet* effectProps) : effectProps_(effectProps) {}
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    Param* find(const std::string& name) const;
    Param& add(std::unique_ptr<Param> p);
    // Called when the plug-in sets a value, so the host can report the change back.
    std::function<void(const std::string&)> onPluginEdit;
    bool defining = false;  // parameters may be defined only while the effect is described
    const std::vector<std::unique_ptr<Param>>& params() const { return params_; }
    PropertySet* props() const { return effectProps_; }

    static constexpr unsigned kMagic = 0x50534554u;
    unsigned magic() const { return magic_; }

private:
    unsigned magic_ = kMagic;
    PropertySet* effectProps_;
    std::vector<std::unique_ptr<Param>> params_;
};

}  // namespace ofxhost

#endif
