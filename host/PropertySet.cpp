/*
 * Stores named, typed, multi-valued properties and serves them to two kinds of caller. Declaring a
 * name parses its default text into a current and an initial value. The plug-in side goes through
 * set, setN, get, getN, reset and dimension, which look the name up, check kind, index and
 * pointers, and answer with a status after reporting the failure. The host side uses the typed
 * getters and setters, which throw HostError instead. Both share props_ under mutex_, which is not
 * recursive, so a method holding it must not call another that locks.
 */
#include "PropertySet.h"

#include <cstdlib>

#include "Status.h"

namespace ofxhost {

const char* propKindName(PropKind kind) {
    switch (kind) {
        case PropKind::Int:
            return "int";
        case PropKind::Double:
            return "double";
        case PropKind::String:
            return "string";
        case PropKind::Pointer:
            return "pointer";
    }
    return "?";
}

// Counts the vector that matches kind; the other three play no part.
int PropertySet::Property::size() const {
    switch (kind) {
        case PropKind::Int:
            return static_cast<int>(ints.size());
        case PropKind::Double:
            return static_cast<int>(doubles.size());
        case PropKind::String:
            return static_cast<int>(strings.size());
        case PropKind::Pointer:
            return static_cast<int>(pointers.size());
    }
    return 0;
}

// Added elements become 0, 0.0, empty text or null, and shrinking drops the tail.
void PropertySet::Property::resize(int n) {
    switch (kind) {
        case PropKind::Int:
            ints.resize(n, 0);
            break;
        case PropKind::Double:
            doubles.resize(n, 0.0);
            break;
        case PropKind::String:
            strings.resize(n);
            break;
        case PropKind::Pointer:
            pointers.resize(n, nullptr);
            break;
    }
}

namespace {

// "propGet" and int give "propGetInt"; "propSetN" and string give "propSetStringN".
std::string callName(const char* call, PropKind kind) {
    // Indexed by the enum's value, so the order here must follow PropKind: Int, Double, String,
    // Pointer.
    static const char* kSuffix[] = {"Int", "Double", "String", "Pointer"};
    std::string c = call;
    const bool many = !c.empty() && c.back() == 'N';
    if (many) c.pop_back();
    return c + kSuffix[static_cast<int>(kind)] + (many ? "N" : "");
}

}  // namespace

PropertySet::PropertySet(std::string what, Reporter* reporter) : what_(std::move(what)), reporter_(reporter) {}

// Written by hand because a std::mutex cannot be copied. The new set gets its own mutex and its
// own current and initial values, but reports to the same reporter. The other set is locked while
// its map is copied, since another thread may be writing to it.
PropertySet::PropertySet(const PropertySet& other) : what_(other.what_), reporter_(other.reporter_) {
    std::lock_guard<std::mutex> lock(other.mutex_);
    props_ = other.props_;
}

void PropertySet::declare(const PropSpec& spec) {
    // A null default counts as empty text, because a std::string cannot be built from null.
    declare(spec.name, spec.kind, spec.dim, spec.defaults ? spec.defaults : "");
}

void PropertySet::declare(const std::vector<PropSpec>& specs) {
    for (const PropSpec& s : specs) declare(s);
}

// Splits the default at each '|', fits the parts to the dimension and converts them by kind. For
// example, Int with dim 2 and "0|0" gives 0 and 0, while dim 0 with "1|5" starts with two values
// and can change size later.
void PropertySet::declare(const std::string& name, PropKind kind, int dim, const std::string& defaults) {
    Property p;
    p.kind = kind;
    p.fixedDim = dim;
    std::vector<std::string> parts;
    // Empty text means no values just when the dimension is variable. With dim 1 it still yields
    // one empty part, which becomes 0, 0.0, empty text or null according to kind.
    if (!defaults.empty() || dim != 0) {
        size_t start = 0;
        for (;;) {
            size_t bar = defaults.find('|', start);
            parts.push_back(defaults.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    // Surplus parts are cut and missing ones repeat the last, so "1" with dim 3 gives 1, 1, 1.
    // Afterwards a fixed property holds all its elements, which set and setN count on when they
    // write without resizing.
    if (dim > 0) parts.resize(dim, parts.empty() ? std::string() : parts.back());
    p.resize(static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        switch (kind) {
            case PropKind::Int:
                p.ints[i] = std::atoi(parts[i].c_str());
                break;
            case PropKind::Double:
                p.doubles[i] = std::strtod(parts[i].c_str(), nullptr);
                break;
            case PropKind::String:
                p.strings[i] = parts[i];
                break;
            case PropKind::Pointer:
                // A pointer has no text form here, so it starts null whatever the default says.
                p.pointers[i] = nullptr;
                break;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Both copies start equal; later writes touch value, and reset copies initial back over it.
    props_[name] = Declared{p, p};
}

bool PropertySet::has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return props_.count(name) != 0;
}

// Returns the status it was given, so callers can report and return in one statement. Most of them
// hold mutex_ at this point, so a reporter must not call back into the same set. Without a
// reporter the failure shows in the status alone.
OfxStatus PropertySet::fail(const char* call, const char* name, OfxStatus status, const std::string& why) const {
    if (reporter_)
        reporter_->strictReport(std::string(call) + "(\"" + (name ? name : "(null)") + "\") on the " + what_ + ": " +
                                statusName(status) + " (" + why + ")");
    return status;
}

// The value argument points to one element of the property's kind, so for a string it is a pointer
// to a char pointer. The index must already be inside the vector; set and setN check or resize
// first.
void PropertySet::assign(Property& p, int index, const void* value) {
    switch (p.kind) {
        case PropKind::Int:
            p.ints[index] = *static_cast<const int*>(value);
            break;
        case PropKind::Double:
            p.doubles[index] = *static_cast<const double*>(value);
            break;
        case PropKind::String: {
            const char* s = *static_cast<const char* const*>(value);
            // Null text is stored as an empty string, since assigning a null char pointer to a
            // std::string is undefined.
            p.strings[index] = s ? s : "";
            break;
        }
        case PropKind::Pointer:
            p.pointers[index] = *static_cast<void* const*>(value);
            break;
    }
}

// The reverse of assign, with the same need for a checked index. A string is handed out as a
// pointer into the stored text, not as a copy, so the receiver neither owns nor frees it.
void PropertySet::fetch(const Property& p, int index, void* value) {
    switch (p.kind) {
        case PropKind::Int:
            *static_cast<int*>(value) = p.ints[index];
            break;
        case PropKind::Double:
            *static_cast<double*>(value) = p.doubles[index];
            break;
        // The text stays valid until the property is next written.
        case PropKind::String:
            *static_cast<char**>(value) = const_cast<char*>(p.strings[index].c_str());
            break;
        case PropKind::Pointer:
            *static_cast<void**>(value) = p.pointers[index];
            break;
    }
}

// The property a call names, when it exists with the call's kind; otherwise null, with the
// failure reported and its status. The caller holds the lock.
PropertySet::Property* PropertySet::typed(const char* call, const char* name, PropKind kind, OfxStatus& status) {
    const char* why = nullptr;
    Property* p = nullptr;
    // Declared out here because why points into it and has to stay valid until fail has used it.
    std::string kindWhy;
    if (!name) {
        why = "no property name";
    } else {
        auto it = props_.find(name);
        if (it == props_.end()) {
            why = "no such property";
        } else if (it->second.value.kind != kind) {
            kindWhy = std::string("the property is ") + propKindName(it->second.value.kind);
            why = kindWhy.c_str();
        } else {
            p = &it->second.value;
        }
    }
    if (!p) status = fail(callName(call, kind).c_str(), name, kOfxStatErrUnknown, why);
    return p;
}

// Writes one element. typed touches status just when it fails, so status is returned only if
// nothing was found.
OfxStatus PropertySet::set(const char* call, const char* name, PropKind kind, int index, const void* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    OfxStatus status = kOfxStatOK;
    Property* found = typed(call, name, kind, status);
    if (!found) return status;
    Property& p = *found;
    int size = p.size();
    // A variable dimension grows by one when the index is its current size.
    bool ok = index >= 0 && (p.fixedDim > 0 ? index < p.fixedDim : index <= size);
    if (!ok)
        return fail(callName(call, kind).c_str(), name, kOfxStatErrBadIndex,
                    "index " + std::to_string(index) + " of " + std::to_string(p.fixedDim > 0 ? p.fixedDim : size));
    // Happens when a variable dimension is appended to: with 2 values, index 2 grows it to 3,
    // while index 3 was refused above. A fixed dimension has its full size from declare, so its
    // index never equals size here.
    if (index == size) p.resize(size + 1);
    assign(p, index, value);
    return kOfxStatOK;
}

// Writes elements from index 0. With a fixed dimension of 4 and a count of 2, elements 2 and 3
// keep their values; a variable dimension takes count as its new size, so a count of 0 empties it.
OfxStatus PropertySet::setN(const char* call, const char* name, PropKind kind, int count, const void* values) {
    std::lock_guard<std::mutex> lock(mutex_);
    OfxStatus status = kOfxStatOK;
    Property* found = typed(call, name, kind, status);
    if (!found) return status;
    Property& p = *found;
    if (count < 0 || (p.fixedDim > 0 && count > p.fixedDim))
        return fail(callName(call, kind).c_str(), name, kOfxStatErrBadIndex,
                    "count " + std::to_string(count) + " of " + std::to_string(p.fixedDim));
    // A null array is accepted when count is 0, as nothing is read from it. The test comes before
    // the resize, so a refused call leaves the property unchanged.
    if (count > 0 && !values) return fail(callName(call, kind).c_str(), name, kOfxStatErrValue, "no values");
    if (p.fixedDim == 0) p.resize(count);
    for (int i = 0; i < count; ++i) {
        // The array arrives untyped, so it is cast to the element type first; only then does
        // adding i step by the right number of bytes.
        switch (kind) {
            case PropKind::Int:
                assign(p, i, static_cast<const int*>(values) + i);
                break;
            case PropKind::Double:
                assign(p, i, static_cast<const double*>(values) + i);
                break;
            case PropKind::String:
                assign(p, i, static_cast<const char* const*>(values) + i);
                break;
            case PropKind::Pointer:
                assign(p, i, static_cast<void* const*>(values) + i);
                break;
        }
    }
    return kOfxStatOK;
}

// Reads one element. Unlike set, an index equal to the current size is refused, because there is
// nothing there to read.
OfxStatus PropertySet::get(const char* call, const char* name, PropKind kind, int index, void* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    OfxStatus status = kOfxStatOK;
    Property* found = typed(call, name, kind, status);
    if (!found) return status;
    const Property& p = *found;
    if (index < 0 || index >= p.size())
        return fail(callName(call, kind).c_str(), name, kOfxStatErrBadIndex,
                    "index " + std::to_string(index) + " of " + std::to_string(p.size()));
    if (!value) return fail(callName(call, kind).c_str(), name, kOfxStatErrValue, "no place for the value");
    fetch(p, index, value);
    return kOfxStatOK;
}

OfxStatus PropertySet::getN(const char* call, const char* name, PropKind kind, int count, void* values) {
    std::lock_guard<std::mutex> lock(mutex_);
    OfxStatus status = kOfxStatOK;
    Property* found = typed(call, name, kind, status);
    if (!found) return status;
    const Property& p = *found;
    // Asking for fewer values than are stored gives the first ones. Asking for more is an error
    // and writes nothing, so the caller should learn the size from dimension first.
    if (count < 0 || count > p.size())
        return fail(callName(call, kind).c_str(), name, kOfxStatErrBadIndex,
                    "count " + std::to_string(count) + " of " + std::to_string(p.size()));
    if (count > 0 && !values)
        return fail(callName(call, kind).c_str(), name, kOfxStatErrValue, "no place for the values");
    for (int i = 0; i < count; ++i) {
        switch (kind) {
            case PropKind::Int:
                fetch(p, i, static_cast<int*>(values) + i);
                break;
            case PropKind::Double:
                fetch(p, i, static_cast<double*>(values) + i);
                break;
            case PropKind::String:
                fetch(p, i, static_cast<char**>(values) + i);
                break;
            case PropKind::Pointer:
                fetch(p, i, static_cast<void**>(values) + i);
                break;
        }
    }
    return kOfxStatOK;
}

OfxStatus PropertySet::reset(const char* name) {
    // Tested before the lookup, because the map is keyed by std::string and a key cannot be built
    // from null.
    if (!name) return fail("propReset", name, kOfxStatErrUnknown, "no property name");
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = props_.find(name);
    if (it == props_.end()) return fail("propReset", name, kOfxStatErrUnknown, "no such property");
    // The size is restored along with the values: a variable property that began empty and grew to
    // 3 is empty again. Text pointers handed out earlier by get are no longer valid.
    it->second.value = it->second.initial;
    return kOfxStatOK;
}

// Reports the current number of values, which for a variable property changes as it is written. No
// kind is needed, so typed is not used.
OfxStatus PropertySet::dimension(const char* name, int* count) {
    if (!name) return fail("propGetDimension", name, kOfxStatErrUnknown, "no property name");
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = props_.find(name);
    if (it == props_.end()) return fail("propGetDimension", name, kOfxStatErrUnknown, "no such property");
    if (!count) return fail("propGetDimension", name, kOfxStatErrValue, "no place for the count");
    *count = it->second.value.size();
    return kOfxStatOK;
}

// The caller must hold mutex_ and keep it while using the returned reference, since other threads
// may change the same entry.
const PropertySet::Declared& PropertySet::find(const std::string& name) const {
    auto it = props_.find(name);
    if (it == props_.end()) throw HostError("the " + what_ + " has no property " + name);
    return it->second;
}

PropertySet::Declared& PropertySet::find(const std::string& name) {
    auto it = props_.find(name);
    if (it == props_.end()) throw HostError("the " + what_ + " has no property " + name);
    return it->second;
}

namespace {

// Bounds check shared by the host-side getters. They do not compare kinds: asking for an int from
// a freshly declared Double finds the ints vector empty and throws for index 0.
template <typename T>
const T& element(const std::vector<T>& values, const std::string& name, int index) {
    if (index < 0 || index >= static_cast<int>(values.size()))
        throw HostError("property " + name + " has no index " + std::to_string(index));
    return values[index];
}

}  // namespace

int PropertySet::getInt(const std::string& name, int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The result is copied out before the lock is released, so no reference into the map escapes.
    return element(find(name).value.ints, name, index);
}

double PropertySet::getDouble(const std::string& name, int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return element(find(name).value.doubles, name, index);
}

std::string PropertySet::getString(const std::string& name, int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returned by value, so unlike the text from get it stays valid after later writes.
    return element(find(name).value.strings, name, index);
}

void* PropertySet::getPointer(const std::string& name, int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return element(find(name).value.pointers, name, index);
}

int PropertySet::dimensionOf(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(name).value.size();
}

namespace {

// Shared by the host-side setters. The index is tested before anything changes, so a refused write
// leaves the values as they were.
template <typename T>
void put(std::vector<T>& values, int fixedDim, const std::string& name, int index, const T& v) {
    if (index < 0 || (fixedDim > 0 && index >= fixedDim))
        throw HostError("property " + name + " has no index " + std::to_string(index));
    // Looser than set, which appends one element at a time: with 1 value stored, index 3 grows a
    // variable property to 4 and leaves 1 and 2 zero, empty or null.
    if (index >= static_cast<int>(values.size())) values.resize(index + 1);
    values[index] = v;
}

}  // namespace

void PropertySet::setInt(const std::string& name, int value, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    Property& p = find(name).value;
    put(p.ints, p.fixedDim, name, index, value);
}

void PropertySet::setDouble(const std::string& name, double value, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    Property& p = find(name).value;
    put(p.doubles, p.fixedDim, name, index, value);
}

void PropertySet::setString(const std::string& name, const std::string& value, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    Property& p = find(name).value;
    put(p.strings, p.fixedDim, name, index, value);
}

void PropertySet::setPointer(const std::string& name, void* value, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    Property& p = find(name).value;
    put(p.pointers, p.fixedDim, name, index, value);
}

// Writes from index 0 through setInt, which locks for each value. A variable dimension grows as
// needed; a fixed one throws at the first index past its end, with the earlier values already
// stored.
void PropertySet::setInts(const std::string& name, const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i) setInt(name, values[i], static_cast<int>(i));
}

void PropertySet::setDoubles(const std::string& name, const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i) setDouble(name, values[i], static_cast<int>(i));
}

void PropertySet::setStrings(const std::string& name, const std::vector<std::string>& values) {
    {
        // This lock must end with the block: setString takes the same mutex, and holding it across
        // the loop would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        Property& p = find(name).value;
        // Dropping the old values keeps a shorter list from leaving a tail behind. A fixed
        // dimension keeps its elements, as its size must not change.
        if (p.fixedDim == 0) p.strings.clear();
    }
    for (size_t i = 0; i < values.size(); ++i) setString(name, values[i], static_cast<int>(i));
}

// Takes a snapshot under the lock, so the caller can walk it while the set goes on changing. All
// four vectors are copied, and kind tells which one to read. Pointer values are copied as
// addresses, not what they point to.
std::vector<PropertySet::Entry> PropertySet::entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Entry> out;
    for (const auto& kv : props_) {
        const Property& p = kv.second.value;
        out.push_back(Entry{kv.first, p.kind, p.fixedDim == 1, p.ints, p.doubles, p.strings, p.pointers});
    }
    return out;
}

}  // namespace ofxhost
