// The effect instance: the handles of its clips and parameters, and its answers to the host.
#ifndef MOLVY_ORVANE_MOLVY_PLUGIN_H
#define MOLVY_ORVANE_MOLVY_PLUGIN_H

#include <string>

#include "ofxsImageEffect.h"

class MolvyProcessor;
struct MolvyPreset;

class OrvaneMolvyPlugin : public OFX::ImageEffect {
public:
    explicit OrvaneMolvyPlugin(OfxImageEffectHandle handle);

    void render(const OFX::RenderArguments& args) override;
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime) override;
    void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

    void setupAndProcess(MolvyProcessor& processor, const OFX::RenderArguments& args);
    void applyPreset(const MolvyPreset& preset);
    void saveUserPreset(double time);
    void loadUserPreset();
    std::string stringParamValue(OFX::StringParam* param) const;
    std::string presetFilePath();

private:
    // The value of presetFolder; an empty one is first set to the default folder.
    std::string presetFolder();
    void openPresetFolder();

    OFX::Clip* dstClip_;
    OFX::Clip* srcClip_;
    OFX::Clip* maskClip_;

    OFX::ChoiceParam* preset_;
    OFX::BooleanParam* pixelSort_;
    OFX::ChoiceParam* psAffect_;
    OFX::DoubleParam* psThreshold_;
    OFX::IntParam* psLength_;
    OFX::BooleanParam* psReverse_;
    OFX::BooleanParam* molvyEnable_;
    OFX::ChoiceParam* pack_;
    OFX::IntParam* cell_;
    OFX::IntParam* levels_;
    OFX::BooleanParam* invert_;
    OFX::ChoiceParam* inputMode_;
    OFX::DoubleParam* edgeGain_;
    OFX::ChoiceParam* colorMode_;
    OFX::RGBParam* fgColor_;
    OFX::RGBParam* gradColor_;
    OFX::RGBParam* bgColor_;
    OFX::DoubleParam* levelMin_;
    OFX::DoubleParam* levelMax_;
    OFX::IntParam* orvane_;
    OFX::DoubleParam* connect_;
    OFX::DoubleParam* connectThresh_;
    OFX::DoubleParam* connectWidth_;
    OFX::DoubleParam* offsetX_;
    OFX::DoubleParam* offsetY_;
    OFX::DoubleParam* lineSwitch_;
    OFX::DoubleParam* jitter_;
    OFX::DoubleParam* flicker_;
    OFX::IntParam* seed_;
    OFX::IntParam* posterizeTime_;
    OFX::IntParam* echoCount_;
    OFX::DoubleParam* echoDecay_;
    OFX::DoubleParam* glowIntensity_;
    OFX::DoubleParam* glowThreshold_;
    OFX::DoubleParam* glowRadius_;
    OFX::DoubleParam* mix_;
    OFX::ChoiceParam* styleMode_;
    OFX::StringParam* words_;
    OFX::DoubleParam* scrollSpeed_;
    OFX::DoubleParam* boostAmount_;
    OFX::DoubleParam* boostThresh_;
    OFX::DoubleParam* pulseRate_;
    OFX::DoubleParam* pulseAmount_;
    OFX::IntParam* lineSpacing_;
    OFX::DoubleParam* lineAmp_;
    OFX::DoubleParam* lineWidth_;
    OFX::DoubleParam* sparkleAmount_;
    OFX::IntParam* sparkleSize_;
    OFX::DoubleParam* sparkleSat_;
    OFX::DoubleParam* scanlineDark_;
    OFX::IntParam* mosaicLevels_;
    OFX::DoubleParam* mosaicThresh_;
    OFX::DoubleParam* mosaicGap_;
    OFX::ChoiceParam* particleSource_;
    OFX::ChoiceParam* particleShape_;
    OFX::IntParam* particleSpacing_;
    OFX::DoubleParam* particleSize_;
    OFX::DoubleParam* particleDensity_;
    OFX::DoubleParam* particleThreshold_;
    OFX::DoubleParam* particleSoftness_;
    OFX::DoubleParam* particleScatter_;
    OFX::DoubleParam* particleTurbulence_;
    OFX::DoubleParam* particleFrequency_;
    OFX::DoubleParam* particleSpeed_;
    OFX::DoubleParam* particleDissolve_;
    OFX::DoubleParam* particleDissolveSoft_;
    OFX::ChoiceParam* particleDissolveDir_;
    OFX::DoubleParam* particleOpacity_;
    OFX::DoubleParam* particleHalo_;
    OFX::StringParam* presetName_;
    OFX::StringParam* presetFolder_;
    OFX::PushButtonParam* savePreset_;
    OFX::PushButtonParam* loadPreset_;
    OFX::PushButtonParam* openFolder_;
};

#endif
