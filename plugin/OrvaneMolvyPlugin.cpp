/*
 * Answers the host for one effect instance: which source frames a render needs, when the source
 * can stand in for the result, and what a look choice or a button does. The constructor fetches
 * the clip handles and one parameter handle per table row, and the other methods reach parameters
 * by row number. Rendering hands its work to a processor made for that call. Edits arrive through
 * changedParam, which writes a look's values back into the parameters or passes on to the preset
 * methods.
 */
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

namespace {

// Looked up at compile time, so a renamed or removed parameter stops the build instead of yielding
// a wrong row.
constexpr size_t kRowPreset = paramRow(kParamPreset);
constexpr size_t kRowMix = paramRow(kParamMix);
constexpr size_t kRowPosterizeTime = paramRow(kParamPosterizeTime);
constexpr size_t kRowEchoCount = paramRow(kParamEchoCount);
constexpr size_t kRowPresetFolder = paramRow(kParamPresetFolder);

// The fetch of each kind of parameter's handle; a group has none.
template <auto fetch>
OFX::Param* fetchAs(OFX::ParamSet& set, const std::string& name) {
    // The fetch methods return different handle types; this wrapper converts each to the base
    // pointer, so that all fit one function pointer type.
    return (set.*fetch)(name);
}

// Pairs a kind with its fetch. The type fetched here must be the one that param<P>() later casts
// back to, since that static_cast checks nothing at run time.
struct KindFetch {
    ParamKind kind;
    OFX::Param* (*fetch)(OFX::ParamSet&, const std::string&);
};

constexpr KindFetch kFetchByKind[] = {{ParamKind::Double, fetchAs<&OFX::ParamSet::fetchDoubleParam>},
                                      {ParamKind::Int, fetchAs<&OFX::ParamSet::fetchIntParam>},
                                      {ParamKind::Choice, fetchAs<&OFX::ParamSet::fetchChoiceParam>},
                                      {ParamKind::Boolean, fetchAs<&OFX::ParamSet::fetchBooleanParam>},
                                      {ParamKind::RGB, fetchAs<&OFX::ParamSet::fetchRGBParam>},
                                      {ParamKind::String, fetchAs<&OFX::ParamSet::fetchStringParam>},
                                      {ParamKind::PushButton, fetchAs<&OFX::ParamSet::fetchPushButtonParam>}};

}  // namespace

OrvaneMolvyPlugin::OrvaneMolvyPlugin(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {
    dstClip_ = fetchClip(kOfxImageEffectOutputClipName);
    srcClip_ = fetchClip(kOfxImageEffectSimpleSourceClipName);
    maskClip_ = fetchClip(kClipMask);

    // A group matches no entry of kFetchByKind, so its handle keeps the null that params_ starts
    // with. The other rows keep index i equal to their table row.
    for (size_t i = 0; i < kParamDefCount; ++i) {
        for (const KindFetch& f : kFetchByKind)
            if (f.kind == kParamDefs[i].kind) params_[i] = f.fetch(*this, kParamDefs[i].name);
    }
}

void OrvaneMolvyPlugin::render(const OFX::RenderArguments& args) {
    if (dstClip_->getPixelDepth() != OFX::eBitDepthFloat ||
        dstClip_->getPixelComponents() != OFX::ePixelComponentRGBA) {
        refuseRender(*this, kOfxStatErrUnsupported,
                     "the Output clip is " + pixelTypeText(dstClip_->getPixelDepth(), dstClip_->getPixelComponents()) +
                         "; the effect renders 32-bit float RGBA only.");
    }
    // Local to the call, so renders running at the same time share neither the frame buffer nor
    // the once-flag.
    MolvyProcessor processor(*this);
    setupAndProcess(processor, args);
}

bool OrvaneMolvyPlugin::isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& identityClip,
                                   double& identityTime) {
    // At zero mix the source at the render time itself is the answer, without the Posterize Time
    // hold.
    if (param<OFX::DoubleParam>(kRowMix)->getValueAtTime(args.time) <= 0.0) {
        identityClip = srcClip_;
        identityTime = args.time;
        return true;
    }
    return false;
}

double OrvaneMolvyPlugin::sourceTime(double t) const {
    // The hold length is read at the unheld time t, as is the echo count, so keyframes on either
    // act at the frame being rendered.
    return posterizedTime(t, param<OFX::IntParam>(kRowPosterizeTime)->getValueAtTime(t));
}

int OrvaneMolvyPlugin::echoFramesAt(double t) const {
    return echoFrameCount(param<OFX::IntParam>(kRowEchoCount)->getValueAtTime(t));
}

void OrvaneMolvyPlugin::getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) {
    const double tPost = sourceTime(args.time);
    const int n = echoFramesAt(args.time);
    OfxRangeD range;
    // With tPost 10 and 3 echo frames the range is 8 to 10; with 1 it is the single frame 10.
    range.min = tPost - (n - 1);
    range.max = tPost;
    frames.setFramesNeeded(*srcClip_, range);
}

void OrvaneMolvyPlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) {
    if (paramName == kParamPreset) {
        int v = 0;
        param<OFX::ChoiceParam>(kRowPreset)->getValue(v);
        // Option 0 is "- Select -" and changes nothing; option 1 is kPresets[0]. The upper bound
        // keeps the index inside the table.
        if (v >= 1 && static_cast<size_t>(v) <= kPresetCount) applyPreset(kPresets[v - 1]);
    } else if (paramName == kParamSavePreset) {
        saveUserPreset(args.time);
    } else if (paramName == kParamLoadPreset) {
        loadUserPreset();
    } else if (paramName == kParamOpenFolder) {
        openPresetFolder();
    }
}

void OrvaneMolvyPlugin::setNumbers(size_t row, const double v[3]) {
    switch (kParamDefs[row].kind) {
        case ParamKind::Double:
            param<OFX::DoubleParam>(row)->setValue(v[0]);
            break;
        case ParamKind::Int:
            param<OFX::IntParam>(row)->setValue(static_cast<int>(v[0]));
            break;
        case ParamKind::Choice:
            param<OFX::ChoiceParam>(row)->setValue(static_cast<int>(v[0]));
            break;
        case ParamKind::Boolean:
            param<OFX::BooleanParam>(row)->setValue(v[0] != 0.0);
            break;
        case ParamKind::RGB:
            param<OFX::RGBParam>(row)->setValue(v[0], v[1], v[2]);
            break;
        // These kinds hold no number, so the call leaves them untouched.
        case ParamKind::Group:
        case ParamKind::String:
        case ParamKind::PushButton:
            break;
    }
}

// Writes the settings in the order lookSettings gives them. A string row takes its text, and any
// other goes through setNumbers.
void OrvaneMolvyPlugin::applyPreset(const MolvyPreset& preset) {
    for (const LookSetting& s : lookSettings(preset)) {
        if (kParamDefs[s.row].kind == ParamKind::String) {
            param<OFX::StringParam>(s.row)->setValue(s.text);
        } else {
            setNumbers(s.row, s.value);
        }
    }
}

std::string OrvaneMolvyPlugin::stringParamValue(OFX::StringParam* param) const {
    std::string value;
    // A null handle yields an empty string.
    if (param) param->getValue(value);
    return value;
}

std::string OrvaneMolvyPlugin::presetFolder() {
    OFX::StringParam* folderParam = param<OFX::StringParam>(kRowPresetFolder);
    std::string folder = stringParamValue(folderParam);
    if (folder.empty()) {
        folder = defaultPresetFolder();
        // Written back so that the parameter shows the folder in use.
        folderParam->setValue(folder);
    }
    return folder;
}

void OrvaneMolvyPlugin::openPresetFolder() {
    const std::string folder = presetFolder();
    // Comes before showFolder, so that a folder not yet made can still be shown.
    ensureDir(folder);
    showFolder(folder);
}
