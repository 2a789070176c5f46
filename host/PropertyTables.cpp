/*
 * Holds the property tables for the host, effects, clips and images, each row giving a name, a
 * kind, a dimension and default text. PropertySet::declare turns such rows into live properties:
 * '|' separates values, dimension 0 lets the number of values change, and a default for a pointer
 * is ignored. A name that has not been declared is answered as unknown, so a new property needs a
 * row before a plug-in can use it. Rows keep bare char pointers, so their text must be string
 * literals or otherwise outlive the tables.
 */
#include "PropertyTables.h"

#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

namespace ofxhost {

namespace {
using namespace propkind;
}  // namespace

// What the host tells plug-ins about itself, so a row should change together with the code that
// backs it. The context list, for instance, has to match the pair that Plugin::describeInContext
// accepts. Its text is joined from adjacent literals into one '|'-separated string, which declare
// splits into two values. The GPU rows are strings holding "false", not ints holding 0, so they
// must be read with the string calls.
const std::vector<PropSpec>& hostDescriptorProps() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference. The language makes that first construction safe across threads.
    static const std::vector<PropSpec> kProps = {
        {kOfxPropAPIVersion, I, 0, "1|5"},
        {kOfxPropType, S, 1, kOfxTypeImageEffectHost},
        {kOfxPropName, S, 1, "ofxrender"},
        {kOfxPropLabel, S, 1, "ofxrender"},
        {kOfxPropVersion, I, 0, "1|0"},
        {kOfxPropVersionLabel, S, 1, "1.0"},
        {kOfxPropHostOSHandle, P, 1, ""},
        {kOfxImageEffectHostPropIsBackground, I, 1, "1"},
        {kOfxImageEffectPropSupportsOverlays, I, 1, "0"},
        {kOfxImageEffectPropSupportsMultiResolution, I, 1, "0"},
        {kOfxImageEffectPropSupportsTiles, I, 1, "1"},
        {kOfxImageEffectPropTemporalClipAccess, I, 1, "1"},
        {kOfxImageEffectPropSupportedComponents, S, 0, kOfxImageComponentRGBA},
        {kOfxImageEffectPropSupportedContexts, S, 0, kOfxImageEffectContextFilter "|" kOfxImageEffectContextGeneral},
        {kOfxImageEffectPropSupportedPixelDepths, S, 0, kOfxBitDepthFloat},
        {kOfxImageEffectPropSupportsMultipleClipDepths, I, 1, "0"},
        {kOfxImageEffectPropSupportsMultipleClipPARs, I, 1, "0"},
        {kOfxImageEffectPropSetableFrameRate, I, 1, "0"},
        {kOfxImageEffectPropSetableFielding, I, 1, "0"},
        {kOfxImageEffectInstancePropSequentialRender, I, 1, "0"},
        {kOfxImageEffectHostPropNativeOrigin, S, 1, kOfxHostNativeOriginBottomLeft},
        {kOfxImageEffectPropRenderQualityDraft, I, 1, "0"},
        {kOfxParamHostPropSupportsCustomAnimation, I, 1, "0"},
        {kOfxParamHostPropSupportsStringAnimation, I, 1, "1"},
        {kOfxParamHostPropSupportsBooleanAnimation, I, 1, "1"},
        {kOfxParamHostPropSupportsChoiceAnimation, I, 1, "1"},
        {kOfxParamHostPropSupportsStrChoiceAnimation, I, 1, "1"},
        {kOfxParamHostPropSupportsStrChoice, I, 1, "1"},
        {kOfxParamHostPropSupportsCustomInteract, I, 1, "0"},
        {kOfxParamHostPropMaxParameters, I, 1, "-1"},
        {kOfxParamHostPropMaxPages, I, 1, "-1"},
        {kOfxParamHostPropPageRowColumnCount, I, 2, "0|0"},
        {kOfxImageEffectPropMetalRenderSupported, S, 1, "false"},
        {kOfxImageEffectPropCudaRenderSupported, S, 1, "false"},
        {kOfxImageEffectPropCudaStreamSupported, S, 1, "false"},
        {kOfxImageEffectPropOpenCLRenderSupported, S, 1, "false"},
        {kOfxImageEffectPropOpenCLSupported, S, 1, "false"},
        {kOfxImageEffectPropOpenGLRenderSupported, S, 1, "false"},
    };
    return kProps;
}

// Starting values for an effect's description, which the plug-in changes during its describe
// actions. The supported contexts start empty with a variable dimension; Plugin::contexts reads
// back whatever was added, and defaultContext throws if nothing suitable is there. The file path
// also starts empty and is set by the Plugin constructor before describe runs. The "|" default of
// the icon row splits into two empty strings, matching its dimension of 2.
const std::vector<PropSpec>& effectDescriptorProps() {
    static const std::vector<PropSpec> kProps = {
        {kOfxPropType, S, 1, kOfxTypeImageEffect},
        {kOfxPropLabel, S, 1, ""},
        {kOfxPropShortLabel, S, 1, ""},
        {kOfxPropLongLabel, S, 1, ""},
        {kOfxPropVersion, I, 0, ""},
        {kOfxPropVersionLabel, S, 1, ""},
        {kOfxPropPluginDescription, S, 1, ""},
        {kOfxPluginPropFilePath, S, 1, ""},
        {kOfxPropIcon, S, 2, "|"},
        {kOfxImageEffectPropSupportedContexts, S, 0, ""},
        {kOfxImageEffectPropSupportedPixelDepths, S, 0, ""},
        {kOfxImageEffectPluginPropSingleInstance, I, 1, "0"},
        {kOfxImageEffectPluginRenderThreadSafety, S, 1, kOfxImageEffectRenderInstanceSafe},
        {kOfxImageEffectPluginPropHostFrameThreading, I, 1, "0"},
        {kOfxImageEffectPropSupportsMultipleClipDepths, I, 1, "0"},
        {kOfxImageEffectPropSupportsMultipleClipPARs, I, 1, "0"},
        {kOfxImageEffectPropClipPreferencesSlaveParam, S, 0, ""},
        {kOfxImageEffectPluginPropGrouping, S, 1, ""},
        {kOfxImageEffectPluginPropObsolete, I, 1, "0"},
        {kOfxImageEffectPluginPropOverlayInteractV1, P, 1, ""},
        {kOfxImageEffectPluginPropOverlayInteractV2, P, 1, ""},
        {kOfxImageEffectPropSupportsMultiResolution, I, 1, "1"},
        {kOfxImageEffectPropSupportsTiles, I, 1, "1"},
        {kOfxImageEffectPropTemporalClipAccess, I, 1, "0"},
        {kOfxImageEffectPluginPropFieldRenderTwiceAlways, I, 1, "1"},
        {kOfxImageEffectPropNoSpatialAwareness, S, 1, "false"},
        {kOfxImageEffectInstancePropSequentialRender, I, 1, "0"},
        {kOfxPluginPropParamPageOrder, S, 0, ""},
        {kOfxPropParamSetNeedsSyncing, I, 1, "0"},
        {kOfxImageEffectPropMetalRenderSupported, S, 1, "false"},
        {kOfxImageEffectPropCudaRenderSupported, S, 1, "false"},
        {kOfxImageEffectPropCudaStreamSupported, S, 1, "false"},
        {kOfxImageEffectPropOpenCLRenderSupported, S, 1, "false"},
        {kOfxImageEffectPropOpenCLSupported, S, 1, "false"},
        {kOfxImageEffectPropOpenGLRenderSupported, S, 1, "false"},
    };
    return kProps;
}

// Properties of a live effect. The type name is the one row shared with effectDescriptorProps, and
// declaring a name again replaces it, so a set that uses both tables must declare this one last to
// end up with the instance type. Sizes and rates are doubles: "24" is parsed to 24.0, and reading
// it with an int call fails as a wrong kind. The instance data pointer starts null.
const std::vector<PropSpec>& effectInstanceProps() {
    static const std::vector<PropSpec> kProps = {
        {kOfxPropType, S, 1, kOfxTypeImageEffectInstance},
        {kOfxImageEffectPropContext, S, 1, ""},
        {kOfxPropInstanceData, P, 1, ""},
        {kOfxImageEffectPropPluginHandle, P, 1, ""},
        {kOfxImageEffectPropProjectSize, D, 2, "0|0"},
        {kOfxImageEffectPropProjectOffset, D, 2, "0|0"},
        {kOfxImageEffectPropProjectExtent, D, 2, "0|0"},
        {kOfxImageEffectPropProjectPixelAspectRatio, D, 1, "1"},
        {kOfxImageEffectInstancePropEffectDuration, D, 1, "1"},
        {kOfxImageEffectPropFrameRate, D, 1, "24"},
        {kOfxPropIsInteractive, I, 1, "0"},
    };
    return kProps;
}

// What a plug-in states about one of its clips. The supported components have a variable dimension
// and start empty, so values are appended from index 0 or written together by setN. Flags are ints
// of dimension 1, and setting index 1 on one of them is a bad index.
const std::vector<PropSpec>& clipDescriptorProps() {
    static const std::vector<PropSpec> kProps = {
        {kOfxPropType, S, 1, kOfxTypeClip},
        {kOfxPropName, S, 1, ""},
        {kOfxPropLabel, S, 1, ""},
        {kOfxPropShortLabel, S, 1, ""},
        {kOfxPropLongLabel, S, 1, ""},
        {kOfxImageEffectPropSupportedComponents, S, 0, ""},
        {kOfxImageEffectPropTemporalClipAccess, I, 1, "0"},
        {kOfxImageClipPropOptional, I, 1, "0"},
        {kOfxImageClipPropIsMask, I, 1, "0"},
        {kOfxImageClipPropFieldExtraction, S, 1, kOfxImageFieldDoubled},
        {kOfxImageEffectPropSupportsTiles, I, 1, "1"},
    };
    return kProps;
}

// The state of a clip in use. Type, name and labels are in clipDescriptorProps instead; the two
// tables share no name, so a set may declare both in either order. Depth and components start as
// the "none" values and the clip as not connected, so they have to be filled in once real input is
// known. Frame ranges are pairs, with "0|0" giving 0.0 and 0.0.
const std::vector<PropSpec>& clipInstanceProps() {
    static const std::vector<PropSpec> kProps = {
        {kOfxImageEffectPropPixelDepth, S, 1, kOfxBitDepthNone},
        {kOfxImageEffectPropComponents, S, 1, kOfxImageComponentNone},
        {kOfxImageClipPropUnmappedPixelDepth, S, 1, kOfxBitDepthNone},
        {kOfxImageClipPropUnmappedComponents, S, 1, kOfxImageComponentNone},
        {kOfxImageEffectPropPreMultiplication, S, 1, kOfxImagePreMultiplied},
        {kOfxImagePropPixelAspectRatio, D, 1, "1"},
        {kOfxImageEffectPropFrameRate, D, 1, "24"},
        {kOfxImageEffectPropUnmappedFrameRate, D, 1, "24"},
        {kOfxImageEffectPropFrameRange, D, 2, "0|0"},
        {kOfxImageEffectPropUnmappedFrameRange, D, 2, "0|0"},
        {kOfxImageClipPropConnected, I, 1, "0"},
        {kOfxImageClipPropContinuousSamples, I, 1, "0"},
        {kOfxImageClipPropFieldOrder, S, 1, kOfxImageFieldNone},
    };
    return kProps;
}

// Describes one block of pixels. The data pointer starts null and the row bytes and both
// rectangles start at 0, so whoever supplies the pixels must set them together. The rectangles are
// four ints each, while the render scale is two doubles that start at 1. The float RGBA defaults
// agree with the single depth and component type listed in hostDescriptorProps; a change to one
// calls for a look at the other.
const std::vector<PropSpec>& imageProps() {
    static const std::vector<PropSpec> kProps = {
        {kOfxPropType, S, 1, kOfxTypeImage},
        {kOfxImageEffectPropPixelDepth, S, 1, kOfxBitDepthFloat},
        {kOfxImageEffectPropComponents, S, 1, kOfxImageComponentRGBA},
        {kOfxImageEffectPropPreMultiplication, S, 1, kOfxImagePreMultiplied},
        {kOfxImageEffectPropRenderScale, D, 2, "1|1"},
        {kOfxImagePropPixelAspectRatio, D, 1, "1"},
        {kOfxImagePropData, P, 1, ""},
        {kOfxImagePropBounds, I, 4, "0|0|0|0"},
        {kOfxImagePropRegionOfDefinition, I, 4, "0|0|0|0"},
        {kOfxImagePropRowBytes, I, 1, "0"},
        {kOfxImagePropField, S, 1, kOfxImageFieldNone},
        {kOfxImagePropUniqueIdentifier, S, 1, ""},
    };
    return kProps;
}

}  // namespace ofxhost
