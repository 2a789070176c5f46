// The parameter table's own consistency: every row's record slot fits its kind, no record field
// is fed twice, and the orders in which looks and preset files walk the rows are exact sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParamTable.h"

namespace {

TEST(ParamTableTest, RecordSlotsFitTheKindsAndFeedEachFieldOnce) {
    std::vector<int MolvyParams::*> ints;
    std::vector<float MolvyParams::*> floats;
    for (const ParamDef& d : kParamDefs) {
        const RecordSlot& r = d.record;
        if (r.empty()) continue;
        const bool intKind = d.kind == ParamKind::Int || d.kind == ParamKind::Choice || d.kind == ParamKind::Boolean;
        const int floatsWanted = d.kind == ParamKind::Double ? 1 : d.kind == ParamKind::RGB ? 3 : 0;
        EXPECT_EQ(r.asInt != nullptr, intKind) << d.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.asFloat[k] != nullptr, k < floatsWanted) << d.name << " float " << k;
            if (r.asFloat[k]) floats.push_back(r.asFloat[k]);
        }
        if (r.asInt) ints.push_back(r.asInt);
    }
    auto expectDistinct = [](const auto& slots) {
        for (size_t i = 0; i < slots.size(); ++i)
            for (size_t j = i + 1; j < slots.size(); ++j) EXPECT_FALSE(slots[i] == slots[j]) << i << " and " << j;
    };
    expectDistinct(ints);
    expectDistinct(floats);
    // Every field but the eleven that are derived (frame size, echoCount, hasMask, the atlas and
    // text pack bounds, frame, wordCount) is fed by one parameter.
    EXPECT_EQ(ints.size() + floats.size(), 82u - 11u);
}

// Looks and files walk the rows by their order numbers: each number once, from 1 without a gap,
// and a row has a number exactly when the look or the file uses it.
TEST(ParamTableTest, LookAndFileOrdersAreSequences) {
    struct Case {
        const char* what;
        int (*order)(const ParamDef&);
        bool (*used)(const ParamDef&);
        const std::vector<size_t>& rows;
    };
    const Case cases[] = {
        {"look", [](const ParamDef& d) { return d.look.order; },
         [](const ParamDef& d) { return d.look.use != LookUse::Never; }, rowsInLookOrder()},
        {"file", [](const ParamDef& d) { return d.file.order; },
         [](const ParamDef& d) { return d.file.order > 0 || d.file.key != nullptr; }, rowsInFileOrder()},
    };
    for (const Case& c : cases) {
        size_t used = 0;
        for (const ParamDef& d : kParamDefs) {
            EXPECT_EQ(c.order(d) > 0, c.used(d)) << c.what << " " << d.name;
            if (c.used(d)) ++used;
        }
        ASSERT_EQ(c.rows.size(), used) << c.what;
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(c.order(kParamDefs[c.rows[i]]), static_cast<int>(i + 1))
                << c.what << " " << kParamDefs[c.rows[i]].name;
    }
}

}  // namespace
