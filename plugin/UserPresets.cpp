// User preset files: "OrvaneMolvyPreset 1", then one key=value line per saved value.
// Numbers are written and read in the classic "C" form whatever the process locale is, so a file
// written under one locale reads back the same under any other.
#include <locale>
#include <map>
#include <sstream>
#include <string>

#include "OrvaneMolvyPlugin.h"
#include "PresetFile.h"
#include "PresetFolder.h"
#include "PresetFormat.h"


std::string OrvaneMolvyPlugin::presetFilePath() {
    const std::string folder = presetFolder();
    std::string name = stringParamValue(presetName_);
    if (name.empty()) name = "My Preset";
    return folder + "/" + presetFileName(name);
}

void OrvaneMolvyPlugin::saveUserPreset(double time) {
    const std::string folder = presetFolder();
    ensureDir(folder);
    PresetFileWriter writer(presetFilePath());
    if (!writer.isOpen()) return;
    std::ostream& file = writer.stream();
    file.imbue(std::locale::classic());

    const double t = time;
    auto boolLine = [&](const char* key, OFX::BooleanParam* p) { file << key << '=' << (p->getValueAtTime(t) ? 1 : 0) << '\n'; };
    auto choiceLine = [&](const char* key, OFX::ChoiceParam* p) {
        int v = 0;
        p->getValueAtTime(t, v);
        file << key << '=' << v << '\n';
    };
    auto intLine = [&](const char* key, OFX::IntParam* p) { file << key << '=' << p->getValueAtTime(t) << '\n'; };
    auto doubleLine = [&](const char* key, OFX::DoubleParam* p) { file << key << '=' << p->getValueAtTime(t) << '\n'; };
    auto colourLines = [&](const char* prefix, OFX::RGBParam* p) {
        double r = 0, g = 0, b = 0;
        p->getValueAtTime(t, r, g, b);
        file << prefix << "R=" << r << '\n' << prefix << "G=" << g << '\n' << prefix << "B=" << b << '\n';
    };

    file << kPresetFileHeader << '\n';
    boolLine("pixelSort", pixelSort_);
    choiceLine("psAffect", psAffect_);
    doubleLine("psThreshold", psThreshold_);
    intLine("psLength", psLength_);
    boolLine("psReverse", psReverse_);
    boolLine("molvyEnable", molvyEnable_);
    choiceLine("pack", pack_);
    intLine("cell", cell_);
    intLine("levels", levels_);
    boolLine("invert", invert_);
    choiceLine("inputMode", inputMode_);
    doubleLine("edgeGain", edgeGain_);
    choiceLine("colorMode", colorMode_);
    colourLines("fg", fgColor_);
    colourLines("grad", gradColor_);
    colourLines("bg", bgColor_);
    doubleLine("levelMin", levelMin_);
    doubleLine("levelMax", levelMax_);
    intLine("orvane", orvane_);
    doubleLine("connect", connect_);
    doubleLine("connectThresh", connectThresh_);
    doubleLine("connectWidth", connectWidth_);
    doubleLine("offsetX", offsetX_);
    doubleLine("offsetY", offsetY_);
    doubleLine("lineSwitch", lineSwitch_);
    doubleLine("jitter", jitter_);
    doubleLine("flicker", flicker_);
    intLine("seed", seed_);
    intLine("posterizeTime", posterizeTime_);
    intLine("echoCount", echoCount_);
    doubleLine("echoDecay", echoDecay_);
    doubleLine("glowIntensity", glowIntensity_);
    doubleLine("glowThreshold", glowThreshold_);
    doubleLine("glowRadius", glowRadius_);
    doubleLine("mix", mix_);
    choiceLine("styleMode", styleMode_);
    doubleLine("scrollSpeed", scrollSpeed_);
    doubleLine("boostAmount", boostAmount_);
    doubleLine("boostThresh", boostThresh_);
    doubleLine("pulseRate", pulseRate_);
    doubleLine("pulseAmount", pulseAmount_);
    intLine("lineSpacing", lineSpacing_);
    doubleLine("lineAmp", lineAmp_);
    doubleLine("lineWidth", lineWidth_);
    doubleLine("sparkleAmount", sparkleAmount_);
    intLine("sparkleSize", sparkleSize_);
    doubleLine("sparkleSat", sparkleSat_);
    doubleLine("scanlineDark", scanlineDark_);
    intLine("mosaicLevels", mosaicLevels_);
    doubleLine("mosaicThresh", mosaicThresh_);
    doubleLine("mosaicGap", mosaicGap_);
    choiceLine("particleSource", particleSource_);
    choiceLine("particleShape", particleShape_);
    intLine("particleSpacing", particleSpacing_);
    doubleLine("particleSize", particleSize_);
    doubleLine("particleDensity", particleDensity_);
    doubleLine("particleThreshold", particleThreshold_);
    doubleLine("particleSoftness", particleSoftness_);
    doubleLine("particleScatter", particleScatter_);
    doubleLine("particleTurbulence", particleTurbulence_);
    doubleLine("particleFrequency", particleFrequency_);
    doubleLine("particleSpeed", particleSpeed_);
    doubleLine("particleDissolve", particleDissolve_);
    doubleLine("particleDissolveSoft", particleDissolveSoft_);
    choiceLine("particleDissolveDir", particleDissolveDir_);
    doubleLine("particleOpacity", particleOpacity_);
    doubleLine("particleHalo", particleHalo_);
    file << "wordsText=" << stringParamValue(words_) << '\n';
}

void OrvaneMolvyPlugin::loadUserPreset() {
    std::string text;
    if (!readPresetFile(presetFilePath(), text)) return;
    std::istringstream file(text);
    std::map<std::string, double> values;
    readPresetLines(file, values, [&](const std::string& text) { words_->setValue(text); });

    auto find = [&](const char* key, double& v) {
        auto it = values.find(key);
        if (it == values.end()) return false;
        v = it->second;
        return true;
    };
    double v = 0;
    auto setBool = [&](const char* key, OFX::BooleanParam* p) {
        if (find(key, v)) p->setValue(v > 0.5);
    };
    auto setChoice = [&](const char* key, OFX::ChoiceParam* p) {
        if (find(key, v)) p->setValue(presetInt(v));
    };
    auto setInt = [&](const char* key, OFX::IntParam* p) {
        if (find(key, v)) p->setValue(presetInt(v));
    };
    auto setDouble = [&](const char* key, OFX::DoubleParam* p) {
        if (find(key, v)) p->setValue(v);
    };
    auto setColour = [&](const char* prefix, OFX::RGBParam* p) {
        double r = 0, g = 0, b = 0;
        const std::string k(prefix);
        if (find((k + "R").c_str(), r) && find((k + "G").c_str(), g) && find((k + "B").c_str(), b)) p->setValue(r, g, b);
    };

    setBool("pixelSort", pixelSort_);
    setChoice("psAffect", psAffect_);
    setDouble("psThreshold", psThreshold_);
    setInt("psLength", psLength_);
    setBool("psReverse", psReverse_);
    setBool("molvyEnable", molvyEnable_);
    setChoice("pack", pack_);
    setInt("cell", cell_);
    setInt("levels", levels_);
    setBool("invert", invert_);
    setChoice("inputMode", inputMode_);
    setDouble("edgeGain", edgeGain_);
    setChoice("colorMode", colorMode_);
    setColour("fg", fgColor_);
    setColour("grad", gradColor_);
    setColour("bg", bgColor_);
    setDouble("levelMin", levelMin_);
    setDouble("levelMax", levelMax_);
    setInt("orvane", orvane_);
    setDouble("connect", connect_);
    setDouble("connectThresh", connectThresh_);
    setDouble("connectWidth", connectWidth_);
    setDouble("offsetX", offsetX_);
    setDouble("offsetY", offsetY_);
    setDouble("lineSwitch", lineSwitch_);
    setDouble("jitter", jitter_);
    setDouble("flicker", flicker_);
    setInt("seed", seed_);
    setInt("posterizeTime", posterizeTime_);
    setInt("echoCount", echoCount_);
    setDouble("echoDecay", echoDecay_);
    setDouble("glowIntensity", glowIntensity_);
    setDouble("glowThreshold", glowThreshold_);
    setDouble("glowRadius", glowRadius_);
    setDouble("mix", mix_);
    setChoice("styleMode", styleMode_);
    setDouble("scrollSpeed", scrollSpeed_);
    setDouble("boostAmount", boostAmount_);
    setDouble("boostThresh", boostThresh_);
    setDouble("pulseRate", pulseRate_);
    setDouble("pulseAmount", pulseAmount_);
    setInt("lineSpacing", lineSpacing_);
    setDouble("lineAmp", lineAmp_);
    setDouble("lineWidth", lineWidth_);
    setDouble("sparkleAmount", sparkleAmount_);
    setInt("sparkleSize", sparkleSize_);
    setDouble("sparkleSat", sparkleSat_);
    setDouble("scanlineDark", scanlineDark_);
    setInt("mosaicLevels", mosaicLevels_);
    setDouble("mosaicThresh", mosaicThresh_);
    setDouble("mosaicGap", mosaicGap_);
    setChoice("particleSource", particleSource_);
    setChoice("particleShape", particleShape_);
    setInt("particleSpacing", particleSpacing_);
    setDouble("particleSize", particleSize_);
    setDouble("particleDensity", particleDensity_);
    setDouble("particleThreshold", particleThreshold_);
    setDouble("particleSoftness", particleSoftness_);
    setDouble("particleScatter", particleScatter_);
    setDouble("particleTurbulence", particleTurbulence_);
    setDouble("particleFrequency", particleFrequency_);
    setDouble("particleSpeed", particleSpeed_);
    setDouble("particleDissolve", particleDissolve_);
    setDouble("particleDissolveSoft", particleDissolveSoft_);
    setChoice("particleDissolveDir", particleDissolveDir_);
    setDouble("particleOpacity", particleOpacity_);
    setDouble("particleHalo", particleHalo_);
}
