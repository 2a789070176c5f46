#include "OrvaneMolvyPlugin.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>

#include "MolvyProcessor.h"
#include "PresetFolder.h"
#include "Presets.h"
#include "RenderRefusal.h"
#include "RenderTime.h"

extern char** environ;

OrvaneMolvyPlugin::OrvaneMolvyPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {
    dstClip_ = fetchClip("Output");
    srcClip_ = fetchClip("Source");
    maskClip_ = fetchClip("Mask");

    preset_ = fetchChoiceParam("preset");
    pixelSort_ = fetchBooleanParam("pixelSort");
    psAffect_ = fetchChoiceParam("psAffect");
    psThreshold_ = fetchDoubleParam("psThreshold");
    psLength_ = fetchIntParam("psLength");
    psReverse_ = fetchBooleanParam("psReverse");
    molvyEnable_ = fetchBooleanParam("molvyEnable");
    pack_ = fetchChoiceParam("pack");
    cell_ = fetchIntParam("cell");
    levels_ = fetchIntParam("levels");
    invert_ = fetchBooleanParam("invert");
    inputMode_ = fetchChoiceParam("inputMode");
    edgeGain_ = fetchDoubleParam("edgeGain");
    colorMode_ = fetchChoiceParam("colorMode");
    fgColor_ = fetchRGBParam("fgColor");
    gradColor_ = fetchRGBParam("gradColor");
    bgColor_ = fetchRGBParam("bgColor");
    levelMin_ = fetchDoubleParam("levelMin");
    levelMax_ = fetchDoubleParam("levelMax");
    orvane_ = fetchIntParam("orvane");
    connect_ = fetchDoubleParam("connect");
    connectThresh_ = fetchDoubleParam("connectThresh");
    connectWidth_ = fetchDoubleParam("connectWidth");
    offsetX_ = fetchDoubleParam("offsetX");
    offsetY_ = fetchDoubleParam("offsetY");
    lineSwitch_ = fetchDoubleParam("lineSwitch");
    jitter_ = fetchDoubleParam("jitter");
    flicker_ = fetchDoubleParam("flicker");
    seed_ = fetchIntParam("seed");
    posterizeTime_ = fetchIntParam("posterizeTime");
    echoCount_ = fetchIntParam("echoCount");
    echoDecay_ = fetchDoubleParam("echoDecay");
    glowIntensity_ = fetchDoubleParam("glowIntensity");
    glowThreshold_ = fetchDoubleParam("glowThreshold");
    glowRadius_ = fetchDoubleParam("glowRadius");
    mix_ = fetchDoubleParam("mix");
    styleMode_ = fetchChoiceParam("styleMode");
    words_ = fetchStringParam("words");
    scrollSpeed_ = fetchDoubleParam("scrollSpeed");
    boostAmount_ = fetchDoubleParam("boostAmount");
    boostThresh_ = fetchDoubleParam("boostThresh");
    pulseRate_ = fetchDoubleParam("pulseRate");
    pulseAmount_ = fetchDoubleParam("pulseAmount");
    lineSpacing_ = fetchIntParam("lineSpacing");
    lineAmp_ = fetchDoubleParam("lineAmp");
    lineWidth_ = fetchDoubleParam("lineWidth");
    sparkleAmount_ = fetchDoubleParam("sparkleAmount");
    sparkleSize_ = fetchIntParam("sparkleSize");
    sparkleSat_ = fetchDoubleParam("sparkleSat");
    scanlineDark_ = fetchDoubleParam("scanlineDark");
    mosaicLevels_ = fetchIntParam("mosaicLevels");
    mosaicThresh_ = fetchDoubleParam("mosaicThresh");
    mosaicGap_ = fetchDoubleParam("mosaicGap");
    particleSource_ = fetchChoiceParam("particleSource");
    particleShape_ = fetchChoiceParam("particleShape");
    particleSpacing_ = fetchIntParam("particleSpacing");
    particleSize_ = fetchDoubleParam("particleSize");
    particleDensity_ = fetchDoubleParam("particleDensity");
    particleThreshold_ = fetchDoubleParam("particleThreshold");
    particleSoftness_ = fetchDoubleParam("particleSoftness");
    particleScatter_ = fetchDoubleParam("particleScatter");
    particleTurbulence_ = fetchDoubleParam("particleTurbulence");
    particleFrequency_ = fetchDoubleParam("particleFrequency");
    particleSpeed_ = fetchDoubleParam("particleSpeed");
    particleDissolve_ = fetchDoubleParam("particleDissolve");
    particleDissolveSoft_ = fetchDoubleParam("particleDissolveSoft");
    particleDissolveDir_ = fetchChoiceParam("particleDissolveDir");
    particleOpacity_ = fetchDoubleParam("particleOpacity");
    particleHalo_ = fetchDoubleParam("particleHalo");
    presetName_ = fetchStringParam("presetName");
    presetFolder_ = fetchStringParam("presetFolder");
    savePreset_ = fetchPushButtonParam("savePreset");
    loadPreset_ = fetchPushButtonParam("loadPreset");
    openFolder_ = fetchPushButtonParam("openFolder");
}

void OrvaneMolvyPlugin::render(const OFX::RenderArguments& args) {
    if (dstClip_->getPixelDepth() != OFX::eBitDepthFloat || dstClip_->getPixelComponents() != OFX::ePixelComponentRGBA) {
        refuseRender(*this, kOfxStatErrUnsupported,
                     "the Output clip is " + pixelTypeText(dstClip_->getPixelDepth(), dstClip_->getPixelComponents()) +
                         "; the effect renders 32-bit float RGBA only.");
    }
    MolvyProcessor processor(*this);
    setupAndProcess(processor, args);
}

bool OrvaneMolvyPlugin::isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip,
                                   double& identityTime) {
    if (mix_->getValueAtTime(args.time) <= 0.0) {
        identityClip = srcClip_;
        identityTime = args.time;
        return true;
    }
    return false;
}

void OrvaneMolvyPlugin::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) {
    const double tPost = posterizedTime(args.time, posterizeTime_->getValueAtTime(args.time));
    const int n = echoFrameCount(echoCount_->getValueAtTime(args.time));
    OfxRangeD range;
    range.min = tPost - (n - 1);
    range.max = tPost;
    frames.setFramesNeeded(*srcClip_, range);
}

void OrvaneMolvyPlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
    if (paramName == "preset") {
        int v = 0;
        preset_->getValue(v);
        if (v >= 1 && static_cast<size_t>(v) <= kPresetCount) applyPreset(kPresets[v - 1]);
    } else if (paramName == "savePreset") {
        saveUserPreset(args.time);
    } else if (paramName == "loadPreset") {
        loadUserPreset();
    } else if (paramName == "openFolder") {
        openPresetFolder();
    }
}

std::string OrvaneMolvyPlugin::stringParamValue(OFX::StringParam* param) const {
    std::string value;
    if (param) param->getValue(value);
    return value;
}

std::string OrvaneMolvyPlugin::presetFolder() {
    std::string folder = stringParamValue(presetFolder_);
    if (folder.empty()) {
        folder = defaultPresetFolder();
        presetFolder_->setValue(folder);
    }
    return folder;
}

void OrvaneMolvyPlugin::openPresetFolder() {
    const std::string folder = presetFolder();
    ensureDir(folder);
    showFolder(folder);
}
