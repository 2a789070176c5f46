// The looks table itself, without a host: what each row expands to when applied, against the
// values listed in the test data, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LookTable.h"
#include "ParamTable.h"
#include "Presets.h"

using namespace presettest;

namespace {

TEST(LookRowsTest, EachRowExpandsToTheListedValuesInOrder) {
    ASSERT_EQ(looks().size(), kPresetCount);
    for (size_t i = 0; i < kPresetCount; ++i) {
        const Look& want = looks()[i];
        EXPECT_EQ(kPresets[i].name, want.name);
        const std::vector<LookSetting> got = lookSettings(kPresets[i]);
        ASSERT_EQ(got.size(), want.values.size()) << want.name;
        for (size_t k = 0; k < got.size(); ++k) {
            const ParamDef& def = kParamDefs[got[k].row];
            const auto& [name, value] = want.values[k];
            EXPECT_EQ(def.name, name) << want.name << " value " << k;
            ofxhost::ParamValue v;
            if (def.kind == ParamKind::String) {
                v.text = got[k].text ? got[k].text : "(none)";
            } else {
                v.numbers.assign(got[k].value, got[k].value + (def.kind == ParamKind::RGB ? 3 : 1));
            }
            EXPECT_TRUE(v == value) << want.name << " " << name;
        }
    }
}

// Every value a row names is one the looks set, lies in the parameter's range (an option of a
// Choice, 0 or 1 for a Boolean, a whole number for an Int) and differs from the baseline, so
// that a row says only what it changes.
TEST(LookRowsTest, RowsNameOnlyLookParametersWithValuesInRangeThatDifferFromTheBaseline) {
    for (const MolvyPreset& look : kPresets) {
        for (const LookValue& v : look.values) {
            const std::string what = std::string(look.name) + " " + v.param;
            size_t row = kParamDefCount;
            for (size_t i = 0; i < kParamDefCount; ++i)
                if (std::string(kParamDefs[i].name) == v.param) row = i;
            ASSERT_LT(row, kParamDefCount) << what;
            const ParamDef& def = kParamDefs[row];
            ASSERT_NE(def.look.use, LookUse::Never) << what;
            const double x = v.value[0];
            switch (def.kind) {
                case ParamKind::Double:
                    EXPECT_TRUE(x >= def.min && x <= def.max) << what;
                    break;
                case ParamKind::Int:
                    EXPECT_TRUE(x >= def.min && x <= def.max && x == static_cast<int>(x)) << what;
                    break;
                case ParamKind::Choice: {
                    int options = 0;
                    while (def.options[options]) ++options;
                    EXPECT_TRUE(x >= 0 && x < options && x == static_cast<int>(x)) << what;
                    break;
                }
                case ParamKind::Boolean:
                    EXPECT_TRUE(x == 0.0 || x == 1.0) << what;
                    break;
                case ParamKind::RGB:
                    for (double c : v.value) EXPECT_TRUE(c >= 0.0 && c <= 1.0) << what;
                    break;
                case ParamKind::String:
                    EXPECT_NE(v.text, nullptr) << what;
                    break;
                default:
                    ADD_FAILURE() << what << ": looks set no such kind";
            }
            if (def.kind == ParamKind::String) continue;
            const int n = def.kind == ParamKind::RGB ? 3 : 1;
            EXPECT_FALSE(std::equal(v.value, v.value + n, def.def)) << what << " states the baseline";
        }
    }
}

}  // namespace
