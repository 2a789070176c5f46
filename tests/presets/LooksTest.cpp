// Built-in looks through the host: the preset choice's options, and what each look changes.
#include <gtest/gtest.h>

#include "LookTable.h"
#include "PresetHost.h"

using namespace presettest;

namespace {

class LooksTest : public PresetHost {
protected:
    // Every parameter but `preset` moved to a value the given look does not hold.
    Snapshot moveEverythingAwayFrom(const Look& look) {
        Snapshot want;
        for (const auto& [name, v] : look.values) want[name] = v;
        for (const auto& [name, v] : snapshot()) {
            if (name == "preset") continue;
            ParamValue odd = oddValue(name);
            if (want.count(name) && want[name] == odd) odd = oddValue(name, 1);
            set(name, odd);
        }
        return snapshot();
    }
    void choose(int option) { set("preset", num(option)); }
};

TEST_F(LooksTest, PresetOptionsAreSelectThenTheLooksInTableOrder) {
    ASSERT_EQ(looks().size(), 24u);
    const auto& props = instance().param("preset").props();
    ASSERT_EQ(props.dimensionOf(kOfxParamPropChoiceOption), 25);
    EXPECT_EQ(props.getString(kOfxParamPropChoiceOption, 0), "- Select -");
    for (int i = 0; i < 24; ++i) EXPECT_EQ(props.getString(kOfxParamPropChoiceOption, i + 1), looks()[i].name);
}

TEST_F(LooksTest, EachLookSetsExactlyTheValuesOfItsRow) {
    for (size_t i = 0; i < looks().size(); ++i) {
        const Look& look = looks()[i];
        const Snapshot before = moveEverythingAwayFrom(look);
        const auto order = pluginSets([&] { choose(static_cast<int>(i + 1)); });
        std::vector<std::string> wantOrder;
        for (const auto& [name, v] : look.values) wantOrder.push_back(name);
        EXPECT_EQ(order, wantOrder) << look.name;
        Snapshot want(look.values.begin(), look.values.end());
        want["preset"] = num(i + 1);
        expectOnly(before, snapshot(), want, "option " + std::to_string(i + 1) + " " + look.name);
    }
}

// Looks chosen one after another: each overlays its own values and leaves the rest, so particle
// values and the words text of an earlier look survive a look that does not carry them.
TEST_F(LooksTest, LooksInSequenceLeaveWhatTheyDoNotCarry) {
    const std::vector<std::vector<int>> sequences = {
        {22, 2},                                  // Edge Sparks, then Bars: the Edge Sparks particle values stay
        {15, 1},                                  // Word Rain, then Soft Dots: the words stay
        {15, 0},                                  // "- Select -" changes nothing but the choice itself
        {0},     {21, 22, 23, 24, 16}, {24, 21},  // a Particle Field look after another sets all particle values again
    };
    for (const auto& seq : sequences) {
        std::string what = "options";
        Snapshot before;
        for (const auto& [name, v] : snapshot())
            if (name != "preset") set(name, oddValue(name));
        before = snapshot();
        Snapshot want;
        for (int option : seq) {
            what += " " + std::to_string(option);
            choose(option);
            if (option > 0)
                for (const auto& [name, v] : looks()[option - 1].values) want[name] = v;
            want["preset"] = num(option);
        }
        expectOnly(before, snapshot(), want, what);
    }
}

// The baseline of the rows is the parameters' defaults: "Soft Dots" differs from them in `cell` only.
TEST_F(LooksTest, SoftDotsIsTheDefaultsWithALargerCell) {
    for (const auto& [name, v] : looks()[0].values) {
        const ParamValue def = instance().param(name).defaultValue();
        if (name == "cell") {
            EXPECT_EQ(show(v), "14");
            EXPECT_NE(show(def), "14");
        } else {
            EXPECT_EQ(show(v), show(def)) << name;
        }
    }
}

}  // namespace
