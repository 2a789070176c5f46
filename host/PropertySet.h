// A property set as a careful host keeps it: every property is declared with its kind and
// dimension, so unknown names, wrong kinds and bad indexes are answered with the standard errors.
#ifndef OFXHOST_PROPERTYSET_H
#define OFXHOST_PROPERTYSET_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ofxCore.h"

namespace ofxhost {

enum class PropKind { Int, Double, String, Pointer };
// One-letter spellings for the property tables: `using namespace propkind;` where a table is written.
namespace propkind {
constexpr PropKind I = PropKind::Int;
constexpr PropKind D = PropKind::Double;
constexpr PropKind S = PropKind::String;
constexpr PropKind P = PropKind::Pointer;
}  // namespace propkind
const char* propKindName(PropKind kind);

// One declared property. dim 0 means a variable dimension. The default is a '|'-separated list
// of values ("" for a variable dimension that starts empty, and for a one-value empty string).
struct PropSpec {
    const char* name;
    PropKind kind;
    int dim;
    const char* defaults;
};

// Where strict reports go; the host context implements it.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void strictReport(const std::string& line) = 0;
};

class PropertySet {
public:
    PropertySet(std::string what, Reporter* reporter);
    PropertySet(const PropertySet& other);
    PropertySet& operator=(const PropertySet&) = delete;

    // Declaring a name twice replaces its declaration.
    void declare(const PropSpec& spec);
    void declare(const std::vector<PropSpec>& specs);
    void declare(const std::string& name, PropKind kind, int dim, const std::string& defaults);
    bool has(const std::string& name) const;

    // The suite's operations; `call` names the suite function in strict reports.
    OfxStatus set(const char* call, const char* name, PropKind kind, int index, const void* value);
    OfxStatus setN(const char* call, const char* name, PropKind kind, int count, const void* values);
    OfxStatus get(const char* call, const char* name, PropKind kind, int index, void* value);
    OfxStatus getN(const char* call, const char* name, PropKind kind, int count, void* values);
    OfxStatus reset(const char* name);
    OfxStatus dimension(const char* name, int* count);

    // Host-side access: these throw HostError on a name the set does not declare.
    int getInt(const std::string& name, int index = 0) const;
    double getDouble(const std::string& name, int index = 0) const;
    std::string getString(const std::string& name, int index = 0) const;
    void* getPointer(const std::string& name, int index = 0) const;
    int dimensionOf(const std::string& name) const;
    void setInt(const std::string& name, int value, int index = 0);
    void setDouble(const std::string& name, double value, int index = 0);
    void setString(const std::string& name, const std::string& value, int index = 0);
    void setPointer(const std::string& name, void* value, int index = 0);
    void setInts(const std::string& name, const std::vector<int>& values);
    void setDoubles(const std::string& name, const std::vector<double>& values);
    void setStrings(const std::string& name, const std::vector<std::string>& values);

    const std::string& what() const { return what_; }
    void setWhat(std::string what) { what_ = std::move(what); }

    // Every property in name order, for describing: kind, and the values as text.
    struct Entry {
        std::string name;
        PropKind kind;
        bool fixedOne;  // dimension fixed at 1
        std::vector<int> ints;
        std::vector<double> doubles;
        std::vector<std::string> strings;
        std::vector<void*> pointers;
    };
    std::vector<Entry> entries() const;

    static constexpr unsigned kMagic = 0x50524f50u;
    unsigned magic() const { return magic_; }

private:
    struct Property {
        PropKind kind = PropKind::Int;
        int fixedDim = 1;
        std::vector<int> ints;
        std::vector<double> doubles;
        std::vector<std::string> strings;
        std::vector<void*> pointers;
        int size() const;
        void resize(int n);
    };
    struct Declared {
        Property value;
        Property initial;
    };

    OfxStatus fail(const char* call, const char* name, OfxStatus status, const std::string& why) const;
    Property* typed(const char* call, const char* name, PropKind kind, OfxStatus& status);
    const Declared& find(const std::string& name) const;
    Declared& find(const std::string& name);
    static void assign(Property& p, int index, const void* value);
    static void fetch(const Property& p, int index, void* value);

    unsigned magic_ = kMagic;
    std::string what_;
    Reporter* reporter_;
    std::map<std::string, Declared> props_;
    mutable std::mutex mutex_;
};

}  // namespace ofxhost

#endif
