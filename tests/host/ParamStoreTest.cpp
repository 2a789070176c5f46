// Parameter values with keyframes: linear between keys for numeric types (ints rounded), the
// key at or before for the others, the first or last key outside them, the current value
// when there are none.
#include <gtest/gtest.h>

#include "ofxParam.h"
#include "ParamStore.h"

using namespace ofxhost;

namespace {

ParamValue num(std::vector<double> v) { return ParamValue{std::move(v), ""}; }
ParamValue text(const std::string& s) { return ParamValue{{}, s}; }

TEST(ParamStore, KeyframesAreReadByType) {
    struct Case {
        const char* type;
        ParamValue a, b;  // keys at 10 and 20
        double t;
        ParamValue want;
    };
    const Case cases[] = {
        {kOfxParamTypeDouble, num({1}), num({3}), 15, num({2})},
        {kOfxParamTypeDouble, num({1}), num({3}), 5, num({1})},
        {kOfxParamTypeDouble, num({1}), num({3}), 25, num({3})},
        {kOfxParamTypeRGB, num({0, 1, 2}), num({1, 1, 0}), 12.5, num({0.25, 1, 1.5})},
        {kOfxParamTypeInteger, num({0}), num({3}), 15, num({2})},  // 1.5 rounds up
        {kOfxParamTypeInteger, num({0}), num({3}), 13, num({1})},  // 0.9 rounds to 1
        {kOfxParamTypeBoolean, num({0}), num({1}), 19.9, num({0})},
        {kOfxParamTypeChoice, num({2}), num({5}), 20, num({5})},
        {kOfxParamTypeString, text("a"), text("b"), 15, text("a")},
    };
    for (const Case& c : cases) {
        Param p(*findParamType(c.type), "p", nullptr);
        p.setKey(10, c.a);
        p.setKey(20, c.b);
        EXPECT_EQ(p.valueAt(c.t), c.want) << c.type << " at " << c.t;
        EXPECT_EQ(p.current(), p.defaultValue()) << c.type;
    }
}

TEST(ParamStore, WithoutKeysEveryTimeReadsTheCurrentValue) {
    Param p(*findParamType(kOfxParamTypeDouble), "p", nullptr);
    p.setCurrent(num({4}));
    EXPECT_EQ(p.valueAt(-3), num({4}));
    p.setKey(1, num({2}));
    EXPECT_EQ(p.valueAt(-3), num({2}));
    EXPECT_EQ(p.props().getInt(kOfxParamPropIsAnimating), 1);
    EXPECT_TRUE(p.deleteKey(1));
    EXPECT_FALSE(p.deleteKey(1));
    EXPECT_EQ(p.valueAt(-3), num({4}));
    EXPECT_EQ(p.props().getInt(kOfxParamPropIsAnimating), 0);
}

}  // namespace
