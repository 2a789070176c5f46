// The effect instance: the handles of its clips and parameters, and its answers to the host.
#ifndef MOLVY_ORVANE_MOLVY_PLUGIN_H
#define MOLVY_ORVANE_MOLVY_PLUGIN_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ParamTable.h"
#include "ofxsImageEffect.h"

class MolvyProcessor;
struct MolvyParams;
struct MolvyPreset;
struct RenderImages;

class OrvaneMolvyPlugin : public OFX::ImageEffect {
public:
    explicit OrvaneMolvyPlugin(OfxImageEffectHandle handle);

    void render(const OFX::RenderArguments& args) override;
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip, double& identityTime) override;
    void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

    // Fetches the images, checks them, fills the record and the words, and runs the processor.
    void setupAndProcess(MolvyProcessor& processor, const OFX::RenderArguments& args);
    // Every parameter that feeds a record field, read at time t into its field.
    void readRecordParams(MolvyParams& p, double t) const;
    void applyPreset(const MolvyPreset& preset);
    void saveUserPreset(double time);
    void loadUserPreset();
    std::string stringParamValue(OFX::StringParam* param) const;
    std::string presetFilePath();

private:
    // The time the source frames are read at (posterizeTime applied) and the echo frame count,
    // both from the parameters at time t.
    double sourceTime(double t) const;
    int echoFramesAt(double t) const;
    // The Output image, the echo frames and the Mask at time t; a missing Output or Source image
    // refuses the render.
    void fetchImages(RenderImages& images, double t);
    // The record and the words block for a render of these images at time t.
    void fillRecord(MolvyParams& p, std::vector<int32_t>& words, const RenderImages& images, double t) const;
    // A numeric parameter set from one number, or three for an RGB: an Int or Choice takes it
    // truncated, a Boolean is on when it is non-zero.
    void setNumbers(size_t row, const double v[3]);
    // The value of presetFolder; an empty one is first set to the default folder.
    std::string presetFolder();
    void openPresetFolder();

    // The handle of table row `row` as its own type (a group row holds none).
    template <class P>
    P* param(size_t row) const {
        return static_cast<P*>(params_[row]);
    }

    OFX::Clip* dstClip_;
    OFX::Clip* srcClip_;
    OFX::Clip* maskClip_;
    // One handle per row of kParamDefs, fetched in table order.
    std::array<OFX::Param*, kParamDefCount> params_{};
};

#endif
