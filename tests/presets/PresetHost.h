// The Orvane Molvy bundle in the headless host, with a scratch folder for preset files and a
// snapshot of every parameter value, for tests that must see exactly what an action changed.
#ifndef PRESET_HOST_H
#define PRESET_HOST_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Instance.h"
#include "ScratchDir.h"
#include "ofxImageEffect.h"

namespace presettest {

using ofxhost::ParamValue;
using Snapshot = std::map<std::string, ParamValue>;

// A value with a single number and an empty text. Integers, choices and booleans travel this way
// too, as oddValue shows, so they are compared as doubles.
inline ParamValue num(double v) { return ParamValue{{v}, ""}; }
inline ParamValue rgb(double r, double g, double b) { return ParamValue{{r, g, b}, ""}; }
inline ParamValue text(const std::string& s) { return ParamValue{{}, s}; }

// Gives the text form that expectOnly compares. With 17 significant digits two different doubles
// never print alike, so 0.1 shows as 0.10000000000000001 and equal strings mean equal numbers; NaN
// also matches NaN. The text part appears, in quotes, just when there are no numbers.
inline std::string show(const ParamValue& v) {
    std::ostringstream s;
    s.precision(17);
    for (size_t i = 0; i < v.numbers.size(); ++i) s << (i ? "," : "") << v.numbers[i];
    if (v.numbers.empty()) s << '"' << v.text << '"';
    return s.str();
}

// Binary mode keeps CRLF and NUL bytes as they are on disk. A file that cannot be opened gives an
// empty string, the same result as an empty file.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content and writes the bytes unchanged, NULs included, since the string
// carries its own length. The parent folder must exist already, and the file is closed on return,
// so it can be read straight away.
inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A scratch folder with a small picture, in.exr, and an empty presets/ folder.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchDir("presets");
        std::filesystem::create_directories(dir_ / "presets");
        ofxhost::FloatImage img;
        img.width = 48;
        img.height = 32;
        // Pixels go row by row, four floats each. The first two are ramps that reach exactly 1 at
        // the last column and row; the third steps through multiples of 0.1, so x 10, y 5 gives 85
        // % 11 = 8 and thus 0.8.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                for (float v : {x / 47.0f, y / 31.0f, ((x * 7 + y * 3) % 11) / 10.0f, 1.0f}) img.pixels.push_back(v);
        ofxhost::writeImageFile((dir_ / "in.exr").string(), img);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path folder() const { return dir_ / "presets"; }
    // The default name matches the presetName that PresetHost::SetUp sets, so a test that keeps
    // that name can call this without an argument.
    std::filesystem::path presetFile(const std::string& name = "Look") const {
        return folder() / (name + ".molvypreset");
    }

    std::filesystem::path dir_;
};

// Builds a host, a plug-in on that host and an instance of the plug-in, each needing the one
// before. Tests change parameters with set or press, then look at the result through value,
// snapshot or pluginSets.
class PresetHost : public ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();

        ofxhost::HostOptions o;
        o.err = &err_;
        host_ = std::make_unique<ofxhost::Host>(o);
        plugin_ = std::make_unique<ofxhost::Plugin>(*host_, MOLVY_BUNDLE);
        std::map<std::string, std::shared_ptr<ofxhost::ImageSource>> inputs{
            {"Source", std::make_shared<ofxhost::ImageSource>((dir_ / "in.exr").string())}};
        // The Source input reads in.exr, so ScratchFolder::SetUp must have run by now. The two
        // parameters set next point the plug-in at the scratch folder and the name Look.
        instance_ = std::make_unique<ofxhost::Instance>(*plugin_, kOfxImageEffectContextFilter, inputs);
        set("presetFolder", text(folder().string()));
        set("presetName", text("Look"));
    }
    // Releases the objects in the reverse of the order they were built, and removes the folder
    // last, once nothing that uses it is left.
    void TearDown() override {
        instance_.reset();
        plugin_.reset();
        host_.reset();
        ScratchFolder::TearDown();
    }

    ofxhost::Instance& instance() { return *instance_; }
    void set(const std::string& name, const ParamValue& v) { instance_->setValue(name, v, 0.0); }
    void press(const std::string& name) { instance_->press(name, 0.0); }
    ParamValue value(const std::string& name) { return instance_->param(name).current(); }
    // Throws std::out_of_range for a value that holds only text, because its list of numbers is
    // empty.
    double number(const std::string& name) { return value(name).numbers.at(0); }

    // Every parameter that holds a value, by name.
    Snapshot snapshot() {
        Snapshot s;
        for (const auto& p : instance_->effect().params().params())
            if (p->type().value != ofxhost::ValueKind::None) s[p->name()] = p->current();
        return s;
    }
    // The parameters the plug-in set during `action`, in the order it set them first.
    template <class F>
    std::vector<std::string> pluginSets(F action) {
        // The length of the change log before the action marks where its own entries start, so
        // edits made during SetUp or earlier in the test do not count. Entries with another reason
        // are skipped.
        const size_t from = instance_->changes().size();
        action();
        std::vector<std::string> names;
        const auto& changes = instance_->changes();
        for (size_t i = from; i < changes.size(); ++i)
            if (changes[i].reason == kOfxChangePluginEdited) names.push_back(changes[i].name);
        return names;
    }
    std::string typeOf(const std::string& name) { return instance_->param(name).type().ofxType; }

    // Fails for every parameter whose value in `after` is not `want` (when listed) or `before`.
    void expectOnly(const Snapshot& before, const Snapshot& after, const Snapshot& want, const std::string& what) {
        // With want holding only mix = 0.5, mix must show 0.5 and the rest must show their value
        // from before. A parameter found in neither map makes before.at throw.
        for (const auto& [name, v] : after) {
            auto w = want.find(name);
            const ParamValue& expected = w != want.end() ? w->second : before.at(name);
            EXPECT_EQ(show(v), show(expected))
                << what << ": parameter " << name << (w != want.end() ? " (set)" : " (must stay)");
        }
        // The loop above walks only the names in after, so a misspelt name in want would go
        // unnoticed without this check.
        for (const auto& [name, v] : want) EXPECT_TRUE(after.count(name)) << what << ": no parameter " << name;
    }

    // A value of the parameter's type away from its default; `alt` 1 gives a second such value.
    ParamValue oddValue(const std::string& name, int alt = 0) {
        const ofxhost::Param& p = instance_->param(name);
        const std::string t = p.type().ofxType;
        // A boolean has just one value other than its default, so alt plays no part here.
        if (t == kOfxParamTypeBoolean) return num(1.0 - p.defaultValue().numbers.at(0));
        if (t == kOfxParamTypeString) return text(alt ? "other " + name : "odd " + name);
        if (t == kOfxParamTypeRGB) return rgb(0.731 + alt, 0.412, 0.0917);
        // Counts back from the last option: with four options this gives index 3, or 2 when alt is
        // 1.
        if (t == kOfxParamTypeChoice) return num(p.props().dimensionOf(kOfxParamPropChoiceOption) - 1 - alt);
        if (t == kOfxParamTypeInteger) return num(37 + alt);
        // Types not matched above are treated as holding one double.
        return num(0.0731 + alt);
    }

    // The host keeps a pointer to this stream, so it is declared before host_ and destroyed after
    // it.
    std::ostringstream err_;
    std::unique_ptr<ofxhost::Host> host_;
    std::unique_ptr<ofxhost::Plugin> plugin_;
    std::unique_ptr<ofxhost::Instance> instance_;
};

}  // namespace presettest

#endif
