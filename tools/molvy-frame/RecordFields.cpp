/*
 * Builds a table of name, byte offset and type from the MOLVY_RECORD_FIELDS list, and uses it to
 * read and write record fields as text. Callers look a field up by name, then pass the entry to
 * setRecordField or recordFieldText, which copy bytes at its offset.
 */
#include "RecordFields.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <type_traits>

#include "MolvyParamsFields.h"

// The field name becomes both the string and the offsetof member. Any type other than int is
// recorded as Float.
#define MV_RECORD_FIELD(name, type) \
    {#name, offsetof(MolvyParams, name), std::is_same<type, int>::value ? FieldType::Int : FieldType::Float},

const RecordField kRecordFields[kRecordFieldCount] = {MOLVY_RECORD_FIELDS(MV_RECORD_FIELD)};

#undef MV_RECORD_FIELD

// Returns a pointer into the table itself, which callers may subtract from kRecordFields to get
// the field's index.
const RecordField* findRecordField(const std::string& name) {
    for (const RecordField& f : kRecordFields) {
        if (name == f.name) return &f;
    }
    return nullptr;
}

namespace {

unsigned char* fieldBytes(MolvyParams& p, const RecordField& f) {
    return reinterpret_cast<unsigned char*>(&p) + f.offset;
}

bool parseInt(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The errno test catches text too big for a long, and the range test catches the rest where
    // long has 64 bits, such as 2147483648. A remainder after the digits, as in "1.5", is refused.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// "inf" is accepted because it raises no range error, while "1e39" overflows and is refused.
bool parseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(text.c_str(), &end);
    // Underflow to a tiny value is fine; a finite text that overflows to infinity is not.
    if (*end != '\0' || (errno == ERANGE && std::isinf(v))) return false;
    value = v;
    return true;
}

}  // namespace

bool setRecordField(MolvyParams& p, const RecordField& f, const std::string& text) {
    if (f.type == FieldType::Int) {
        int32_t v = 0;
        if (!parseInt(text, v)) return false;
        std::memcpy(fieldBytes(p, f), &v, sizeof v);
    } else {
        float v = 0.0f;
        if (!parseFloat(text, v)) return false;
        std::memcpy(fieldBytes(p, f), &v, sizeof v);
    }
    return true;
}

std::string recordFieldText(const MolvyParams& p, const RecordField& f) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p) + f.offset;
    std::ostringstream s;
    if (f.type == FieldType::Int) {
        int32_t v;
        std::memcpy(&v, bytes, sizeof v);
        s << v;
    } else {
        float v;
        std::memcpy(&v, bytes, sizeof v);
        // Default stream precision gives six significant digits, so 0.12345678 prints as 0.123457.
        s << v;
    }
    return s.str();
}
