// Every field of the render record by name, so that a command line can set any of them.
#ifndef MOLVY_RECORD_FIELDS_H
#define MOLVY_RECORD_FIELDS_H

#include <cstddef>
#include <string>

#include "MolvyParams.h"
#include "MolvyParamsFields.h"

enum class FieldType { Int, Float };

struct RecordField {
    const char* name;
    size_t offset;
    FieldType type;
};

#define MV_COUNT_FIELD(name, type) +1
constexpr int kRecordFieldCount = 0 MOLVY_RECORD_FIELDS(MV_COUNT_FIELD);
#undef MV_COUNT_FIELD
static_assert(kRecordFieldCount * 4 == sizeof(MolvyParams), "the field list covers the record");
// In record order: entry k is the field at byte 4 k.
extern const RecordField kRecordFields[kRecordFieldCount];

// The field of that name, or null.
const RecordField* findRecordField(const std::string& name);

// Parses text as a whole int (decimal, 32 bits) or float (including nan and inf) and stores it in
// the field. Returns false, leaving the record unchanged, when text is not such a number.
bool setRecordField(MolvyParams& p, const RecordField& f, const std::string& text);

std::string recordFieldText(const MolvyParams& p, const RecordField& f);

#endif
