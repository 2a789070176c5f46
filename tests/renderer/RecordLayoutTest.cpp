/*
 * Holds MolvyParams to the field table: the macro list is expanded once into offsets and types
 * checked at run time, and once into a compile-time type check.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "MolvyParams.h"
#include "MolvyParamsFields.h"

namespace {

struct FieldLayout {
    const char* name;
    size_t offset;
    bool isInt;
    bool isFloat;
};

#define FIELD_LAYOUT(name, type)                                                                \
    {#name, offsetof(MolvyParams, name), std::is_same<decltype(MolvyParams::name), int>::value, \
     std::is_same<decltype(MolvyParams::name), float>::value},
const FieldLayout kLayout[] = {MOLVY_RECORD_FIELDS(FIELD_LAYOUT)};
#undef FIELD_LAYOUT

// Each field leaves a trailing &&, which the true in the static_assert closes.
#define FIELD_IS(name, type) std::is_same<decltype(MolvyParams::name), type>::value&&
static_assert(MOLVY_RECORD_FIELDS(FIELD_IS) true, "every field has its listed type");
#undef FIELD_IS

TEST(RecordLayout, EightyTwoFourByteFieldsInTableOrder) {
    ASSERT_EQ(sizeof kLayout / sizeof kLayout[0], 82u);
    EXPECT_EQ(sizeof(MolvyParams), 328u);
    for (size_t k = 0; k < 82; ++k) {
        SCOPED_TRACE(kLayout[k].name);
        // Offset 4 * k for field k leaves no room for padding or a swapped field; 82 * 4 = 328.
        EXPECT_EQ(kLayout[k].offset, 4 * k);
        EXPECT_TRUE(kLayout[k].isInt || kLayout[k].isFloat);
    }
}

}  // namespace
