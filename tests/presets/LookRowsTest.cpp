// The looks table itself, without a host: what each row expands to when applied, against the
// values listed in the test data, in the same order.
#include <gtest/gtest.h>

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

}  // namespace
