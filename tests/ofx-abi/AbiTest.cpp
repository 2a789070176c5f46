// The C API headers against the published OFX binary interface: struct layouts (as C and as C++), suite member
// order, status codes and the string value of every identifier.
// Tables of rows laid out by hand: the formatter leaves this file alone.
// clang-format off

#include "Layout.h"

#include "ofxColour.h"
#include "ofxCore.h"
#include "ofxDrawSuite.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxOld.h"
#include "ofxParam.h"
#include "ofxParametricParam.h"
#include "ofxPixels.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Expands the row list from Layout.h with the C++ compiler and holds the result against two
// sources: the same rows compiled as C, fetched through layoutFromC, and hand-written numbers. The
// layout test turns both tables into maps, requires them to be equal, then builds the expected map
// from kExpected64 plus offsets computed from kSuites. The remaining tests stand apart: types are
// compared by static_assert while compiling, and status codes and identifier strings by tables at
// run time. The tables are constant and shared without being changed, so the tests can run in any
// order.
#define CXX_SIZE(S) {#S, sizeof(S)},
// Neighbouring string literals join, so CXX_OFFSET(OfxHost, fetchSuite) becomes
// {"OfxHost.fetchSuite", offsetof(OfxHost, fetchSuite)}, with value 8 on a 64-bit target. The
// trailing comma is needed because OFX_LAYOUT_ROWS puts nothing between its rows. The dotted
// spelling has to match the keys the layout test builds for suite members.
#define CXX_OFFSET(S, M) {#S "." #M, offsetof(S, M)},
// The two macros are passed by name and expand once the row list puts parentheses after them, so
// sizeof and offsetof are evaluated in this C++ unit. A row added to OFX_LAYOUT_ROWS appears here
// and in the C table together, and then needs an expected value as well.
const LayoutEntry kLayoutCxx[] = {OFX_LAYOUT_ROWS(CXX_SIZE, CXX_OFFSET)};

// Keying by name makes the comparison independent of row order and lets a failure name the struct
// or member. A name listed twice collapses into one entry holding the later value, so the map can
// be smaller than n. With n equal to 0 the rows are not read and the map is empty.
std::map<std::string, size_t> layoutMap(const LayoutEntry* rows, size_t n)
{
    std::map<std::string, size_t> m;
    for (size_t i = 0; i < n; ++i)
        m[rows[i].name] = rows[i].value;
    return m;
}

// Suites are arrays of function pointers: member i sits at i pointers, the size is the member count.
struct SuiteOrder {
    // Serves as the key for the struct's size and as the prefix of its members' keys, so it must
    // be spelled exactly as in OFX_LAYOUT_ROWS.
    const char* name;
    // The order is the expectation itself. For OfxMessageSuiteV2 the three entries yield offsets
    // 0, 8 and 16 and a size of 24; swapping two names here would move both of their expected
    // offsets.
    std::vector<const char*> members;
};

// Callers reach a suite function by its position in the struct, so a header with two members of
// the same type swapped would still compile and call the wrong function. That is why these suites
// are spelled out in full, while the progress, time line and GPU suites have just a size, and for
// some the last member's offset, in kExpected64. Each member named here needs its OFFSET row in
// Layout.h, or the final count in the layout test differs.
const SuiteOrder kSuites[] = {
    {"OfxPropertySuiteV1",
     {"propSetPointer", "propSetString", "propSetDouble", "propSetInt", "propSetPointerN", "propSetStringN",
      "propSetDoubleN", "propSetIntN", "propGetPointer", "propGetString", "propGetDouble", "propGetInt",
      "propGetPointerN", "propGetStringN", "propGetDoubleN", "propGetIntN", "propReset", "propGetDimension"}},
    {"OfxImageEffectSuiteV1",
     {"getPropertySet", "getParamSet", "clipDefine", "clipGetHandle", "clipGetPropertySet", "clipGetImage",
      "clipReleaseImage", "clipGetRegionOfDefinition", "abort", "imageMemoryAlloc", "imageMemoryFree",
      "imageMemoryLock", "imageMemoryUnlock"}},
    {"OfxParameterSuiteV1",
     {"paramDefine", "paramGetHandle", "paramSetGetPropertySet", "paramGetPropertySet", "paramGetValue",
      "paramGetValueAtTime", "paramGetDerivative", "paramGetIntegral", "paramSetValue", "paramSetValueAtTime",
      "paramGetNumKeys", "paramGetKeyTime", "paramGetKeyIndex", "paramDeleteKey", "paramDeleteAllKeys", "paramCopy",
      "paramEditBegin", "paramEditEnd"}},
    {"OfxMemorySuiteV1", {"memoryAlloc", "memoryFree"}},
    {"OfxMultiThreadSuiteV1",
     {"multiThread", "multiThreadNumCPUs", "multiThreadIndex", "multiThreadIsSpawnedThread", "mutexCreate",
      "mutexDestroy", "mutexLock", "mutexUnLock", "mutexTryLock"}},
    {"OfxMessageSuiteV1", {"message"}},
    {"OfxMessageSuiteV2", {"message", "setPersistentMessage", "clearPersistentMessage"}},
};

// Everything else in the layout table, on a 64-bit target.
const std::map<std::string, size_t> kExpected64 = {
    {"OfxHost", 16}, {"OfxHost.host", 0}, {"OfxHost.fetchSuite", 8},
    {"OfxPlugin", 48}, {"OfxPlugin.pluginApi", 0}, {"OfxPlugin.apiVersion", 8}, {"OfxPlugin.pluginIdentifier", 16},
    {"OfxPlugin.pluginVersionMajor", 24}, {"OfxPlugin.pluginVersionMinor", 28}, {"OfxPlugin.setHost", 32},
    {"OfxPlugin.mainEntry", 40},
    {"OfxPointI", 8}, {"OfxPointD", 16}, {"OfxRangeI", 8}, {"OfxRangeD", 16}, {"OfxRectI", 16}, {"OfxRectD", 32},
    {"OfxRectI.x1", 0}, {"OfxRectI.y1", 4}, {"OfxRectI.x2", 8}, {"OfxRectI.y2", 12},
    {"OfxRectD.x1", 0}, {"OfxRectD.y1", 8}, {"OfxRectD.x2", 16}, {"OfxRectD.y2", 24},
    {"OfxRangeD.min", 0}, {"OfxRangeD.max", 8}, {"OfxPointD.x", 0}, {"OfxPointD.y", 8},
    {"OfxRGBAColourB", 4}, {"OfxRGBAColourS", 8}, {"OfxRGBAColourF", 16}, {"OfxRGBAColourD", 32},
    {"OfxRGBColourB", 3}, {"OfxRGBColourS", 6}, {"OfxRGBColourF", 12}, {"OfxRGBColourD", 24},
    {"OfxRGBAColourF.r", 0}, {"OfxRGBAColourF.g", 4}, {"OfxRGBAColourF.b", 8}, {"OfxRGBAColourF.a", 12},
    {"OfxBytes", 16}, {"OfxBytes.data", 0}, {"OfxBytes.length", 8},
    {"OfxProgressSuiteV1", 24}, {"OfxProgressSuiteV2", 24}, {"OfxProgressSuiteV2.progressEnd", 16},
    {"OfxTimeLineSuiteV1", 24}, {"OfxTimeLineSuiteV1.getTimeBounds", 16},
    {"OfxImageEffectOpenGLRenderSuiteV1", 24}, {"OfxImageEffectOpenGLRenderSuiteV1.flushResources", 16},
    {"OfxOpenCLProgramSuiteV1", 8},
};

// Works in three steps: the C and C++ tables must agree, each compiled row must have the expected
// value, and the number of names must match so that no expectation goes unchecked. For
// OfxMemorySuiteV1 the expected rows come out as size 16, memoryAlloc at 0 and memoryFree at 8.
TEST(OfxAbi, LayoutMatchesThePublishedOneInCAndCxx)
{
    // Stops the build on a 32-bit target, where kExpected64 does not apply: OfxHost, two pointers,
    // would take 8 bytes there and not 16. The suite rows scale with sizeof(void*), but the
    // literal numbers do not.
    static_assert(sizeof(void*) == 8, "the expected layout is the 64-bit one");
    // The length has to come back through a pointer, because sizeof on the pointer returned by
    // layoutFromC would not give the size of the table behind it.
    size_t nC = 0;
    // Points into a static table in LayoutC.c, so the rows stay valid for the whole run and must
    // not be freed.
    const LayoutEntry* rowsC = layoutFromC(&nC);
    const auto fromC = layoutMap(rowsC, nC);
    // Here the array itself is visible, so its byte size divided by the size of one row gives the
    // row count.
    const auto fromCxx = layoutMap(kLayoutCxx, sizeof(kLayoutCxx) / sizeof(kLayoutCxx[0]));
    // Map equality covers names and values. It has to be an ASSERT: the loop below walks fromCxx
    // alone, and its results hold for the C table too just because the two maps are known to be
    // equal by then.
    ASSERT_EQ(fromC, fromCxx);

    // A copy, since kExpected64 is constant and the suite rows still have to be added.
    std::map<std::string, size_t> expected = kExpected64;
    // Each suite contributes one size row and one offset row per member, so OfxMemorySuiteV1 adds
    // three entries.
    for (const SuiteOrder& s : kSuites) {
        // The size catches a member that the header has but the list lacks, even one appended at
        // the end where no listed offset would move. OfxImageEffectSuiteV1 has 13 members, so 13 *
        // 8 = 104 bytes.
        expected[s.name] = s.members.size() * sizeof(void*);
        // In OfxImageEffectSuiteV1 abort is entry 8, so the key "OfxImageEffectSuiteV1.abort" gets
        // 8 * 8 = 64.
        for (size_t i = 0; i < s.members.size(); ++i)
            expected[std::string(s.name) + "." + s.members[i]] = i * sizeof(void*);
    }
    // Walks the compiled rows and not the expected ones, so a row newly added to Layout.h without
    // an expected value is reported by name.
    for (const auto& [name, value] : fromCxx) {
        // Uses find because operator[] would insert a missing name with value 0, which would hide
        // the gap and also change the count compared at the end.
        auto it = expected.find(name);
        // Must end the test here, since the next line dereferences the iterator and end() may not
        // be dereferenced.
        ASSERT_NE(it, expected.end()) << name << " has no expected value";
        // An EXPECT lets the loop go on, so one inserted member shows up as the whole run of
        // shifted offsets and not just the first of them.
        EXPECT_EQ(value, it->second) << name;
    }
    // Covers the other direction. By now each compiled name has been found in expected, and map
    // keys are unique, so equal counts mean the two sets of names are the same; a larger expected
    // count means a row is missing from OFX_LAYOUT_ROWS.
    EXPECT_EQ(fromCxx.size(), expected.size());
}

// The type checks take effect while compiling, so a mismatch breaks the build and does not show as
// a failed test; just the constants at the end are compared at run time. is_same_v demands the
// identical type: something merely convertible, such as long for int, does not pass.
TEST(OfxAbi, ScalarAndFunctionTypes)
{
    static_assert(std::is_same_v<OfxStatus, int>);
    static_assert(std::is_same_v<OfxTime, double>);
    // The typedef names a function and not a pointer to one, so code that stores an entry point
    // has to add the asterisk itself.
    static_assert(std::is_function_v<OfxPluginEntryPoint>);
    // The const on the two pointed-to types is part of the signature, so dropping either one from
    // the header would fail here.
    static_assert(std::is_same_v<OfxPluginEntryPoint,
                                 OfxStatus(const char*, const void*, OfxPropertySetHandle, OfxPropertySetHandle)>);
    // Also a plain function type. It returns void, so a thread function has no status to hand back
    // and must report failure some other way.
    static_assert(std::is_same_v<OfxThreadFunctionV1, void(unsigned int, unsigned int, void*)>);
    static_assert(std::is_same_v<OfxCustomParamInterpFuncV1,
                                 OfxStatus(OfxParamSetHandle, OfxPropertySetHandle, OfxPropertySetHandle)>);
    // decltype may name a non-static member without an object, because its operand is not
    // evaluated. The result is the member's declared type, here a pointer to function.
    static_assert(std::is_same_v<decltype(OfxPlugin::setHost), void (*)(OfxHost*)>);
    // The suite comes back as an untyped const void* that the caller casts to a struct. The
    // compiler cannot check that cast, so the agreement rests on the member order tested above.
    static_assert(std::is_same_v<decltype(OfxHost::fetchSuite), const void* (*)(OfxPropertySetHandle, const char*, int)>);
    // OfxStatus was asserted to be int above, so this fixes the width and the parameter but cannot
    // tell a status from a plain flag.
    static_assert(std::is_same_v<decltype(OfxImageEffectSuiteV1::abort), int (*)(OfxImageEffectHandle)>);
    // In C++ the empty parentheses mean no parameters. In C they would leave the parameters
    // unspecified before C23, so a header shared by both languages needs void there to say the
    // same.
    static_assert(std::is_same_v<decltype(OfxMultiThreadSuiteV1::multiThreadIsSpawnedThread), int (*)()>);
    // The output is a char** without const; const char** is a different type and would fail, as
    // would code assigning such a function to the member.
    static_assert(std::is_same_v<decltype(OfxPropertySuiteV1::propGetString),
                                 OfxStatus (*)(OfxPropertySetHandle, const char*, int, char**)>);
    // The ellipsis is part of the type and matters to the caller: some platforms, 64-bit ARM on
    // Apple systems among them, pass variadic arguments differently from named ones. A fixed
    // parameter list here would therefore not be interchangeable with this one.
    static_assert(std::is_same_v<decltype(OfxParameterSuiteV1::paramGetValueAtTime),
                                 OfxStatus (*)(OfxParamHandle, OfxTime, ...)>);
    // These are values and not types, so they are compared at run time; the pair has to be the two
    // ends of the int range.
    EXPECT_EQ(kOfxFlagInfiniteMax, INT_MAX);
    EXPECT_EQ(kOfxFlagInfiniteMin, INT_MIN);
    EXPECT_EQ(kOfxImageEffectPluginApiVersion, 1);
}

// Statuses travel as bare integers between separately built binaries, so the number is the
// contract and the macro name is not. The GL-named codes repeat the numbers of the GPU-named ones,
// 1001 and 1002, which means a switch cannot have a case for both names of a pair.
TEST(OfxAbi, StatusCodes)
{
    // Each row holds the header's value first and the literal number second. The numbers run
    // without a gap from 0 to 15 and then continue from 1000, so a code inserted into the first
    // run would shift its neighbours and fail several rows.
    const std::pair<int, int> codes[] = {
        {kOfxStatOK, 0}, {kOfxStatFailed, 1}, {kOfxStatErrFatal, 2}, {kOfxStatErrUnknown, 3},
        {kOfxStatErrMissingHostFeature, 4}, {kOfxStatErrUnsupported, 5}, {kOfxStatErrExists, 6},
        {kOfxStatErrFormat, 7}, {kOfxStatErrMemory, 8}, {kOfxStatErrBadHandle, 9}, {kOfxStatErrBadIndex, 10},
        {kOfxStatErrValue, 11}, {kOfxStatReplyYes, 12}, {kOfxStatReplyNo, 13}, {kOfxStatReplyDefault, 14},
        {kOfxStatUnlicensed, 15}, {kOfxStatErrImageFormat, 1000}, {kOfxStatGPUOutOfMemory, 1001},
        {kOfxStatGLOutOfMemory, 1001}, {kOfxStatGPURenderFailed, 1002}, {kOfxStatGLRenderFailed, 1002},
    };
    // A failure prints the two numbers and no macro name; the wanted number leads back to the row,
    // or to a pair of rows for 1001 and 1002.
    for (const auto& [got, want] : codes)
        EXPECT_EQ(got, want);
}

// Identifiers whose value is their own name without the leading "k".
#define REGULAR(X)                                                                                                     \
    X(kOfxActionLoad) X(kOfxActionDescribe) X(kOfxActionUnload) X(kOfxActionPurgeCaches) X(kOfxActionSyncPrivateData)  \
    X(kOfxActionCreateInstance) X(kOfxActionDestroyInstance) X(kOfxActionBeginInstanceChanged)                         \
    X(kOfxActionInstanceChanged) X(kOfxActionEndInstanceChanged) X(kOfxActionBeginInstanceEdit)                        \
    X(kOfxActionEndInstanceEdit) X(kOfxPropAPIVersion) X(kOfxPropTime) X(kOfxPropIsInteractive)                        \
    X(kOfxPluginPropFilePath) X(kOfxPropInstanceData) X(kOfxPropType) X(kOfxPropName) X(kOfxPropVersion)               \
    X(kOfxPropVersionLabel) X(kOfxPropPluginDescription) X(kOfxPropLabel) X(kOfxPropShortLabel) X(kOfxPropLongLabel)   \
    X(kOfxPropIcon) X(kOfxPropChangeReason) X(kOfxPropEffectInstance) X(kOfxPropHostOSHandle)                          \
    X(kOfxPropParamSetNeedsSyncing) X(kOfxChangeUserEdited) X(kOfxChangePluginEdited) X(kOfxChangeTime)                \
    X(kOfxTypeImageEffectHost) X(kOfxTypeImageEffect) X(kOfxTypeImageEffectInstance) X(kOfxTypeParameter)              \
    X(kOfxTypeParameterInstance) X(kOfxTypeClip) X(kOfxTypeImage) X(kOfxBitDepthNone) X(kOfxBitDepthByte)              \
    X(kOfxBitDepthShort) X(kOfxBitDepthHalf) X(kOfxBitDepthFloat) X(kOfxPropertySuite) X(kOfxImageEffectSuite)         \
    X(kOfxParameterSuite) X(kOfxMemorySuite) X(kOfxMultiThreadSuite) X(kOfxMessageSuite) X(kOfxProgressSuite)          \
    X(kOfxTimeLineSuite) X(kOfxOpenCLProgramSuite) X(kOfxInteractSuite) X(kOfxParametricParameterSuite)                \
    X(kOfxImageEffectActionDescribeInContext) X(kOfxImageEffectActionGetRegionOfDefinition)                            \
    X(kOfxImageEffectActionGetRegionsOfInterest) X(kOfxImageEffectActionGetTimeDomain)                                 \
    X(kOfxImageEffectActionGetFramesNeeded) X(kOfxImageEffectActionGetClipPreferences)                                 \
    X(kOfxImageEffectActionIsIdentity) X(kOfxImageEffectActionRender) X(kOfxImageEffectActionBeginSequenceRender)      \
    X(kOfxImageEffectActionEndSequenceRender) X(kOfxImageEffectActionGetOutputColourspace)                             \
    X(kOfxImageEffectContextGenerator) X(kOfxImageEffectContextFilter) X(kOfxImageEffectContextTransition)             \
    X(kOfxImageEffectContextPaint) X(kOfxImageEffectContextGeneral) X(kOfxImageEffectContextRetimer)                   \
    X(kOfxImageComponentNone) X(kOfxImageComponentRGBA) X(kOfxImageComponentRGB) X(kOfxImageComponentAlpha)            \
    X(kOfxImageComponentYUVA) X(kOfxImageOpaque) X(kOfxImageEffectRenderUnsafe) X(kOfxImageEffectRenderInstanceSafe)   \
    X(kOfxImageEffectRenderFullySafe) X(kOfxUnlicensedContinue) X(kOfxUnlicensedFail)                                  \
    X(kOfxImageEffectColourManagementNone) X(kOfxImageEffectColourManagementBasic)                                     \
    X(kOfxImageEffectColourManagementCore) X(kOfxImageEffectColourManagementFull)                                      \
    X(kOfxImageEffectColourManagementOCIO) X(kOfxImageEffectPropSupportedContexts) X(kOfxImageEffectPropPluginHandle)   \
    X(kOfxImageEffectHostPropIsBackground) X(kOfxImageEffectPluginPropSingleInstance)                                  \
    X(kOfxImageEffectPluginRenderThreadSafety) X(kOfxImageEffectPluginPropHostFrameThreading)                          \
    X(kOfxImageEffectPropSupportsMultipleClipPARs) X(kOfxImageEffectPropClipPreferencesSlaveParam)                     \
    X(kOfxImageEffectPropSetableFrameRate) X(kOfxImageEffectPropSetableFielding)                                       \
    X(kOfxImageEffectInstancePropSequentialRender) X(kOfxImageEffectPropSequentialRenderStatus)                        \
    X(kOfxImageEffectHostPropNativeOrigin) X(kOfxImageEffectPropInteractiveRenderStatus)                               \
    X(kOfxImageEffectPluginPropGrouping) X(kOfxImageEffectPluginPropObsolete) X(kOfxImageEffectPropSupportsOverlays)   \
    X(kOfxImageEffectPluginPropOverlayInteractV1) X(kOfxImageEffectPluginPropOverlayInteractV2)                        \
    X(kOfxImageEffectPropSupportsMultiResolution) X(kOfxImageEffectPropSupportsTiles)                                  \
    X(kOfxImageEffectPropTemporalClipAccess) X(kOfxImageEffectPropContext) X(kOfxImageEffectPropPixelDepth)            \
    X(kOfxImageEffectPropComponents) X(kOfxImagePropUniqueIdentifier) X(kOfxImageClipPropContinuousSamples)            \
    X(kOfxImageClipPropUnmappedPixelDepth) X(kOfxImageClipPropUnmappedComponents)                                      \
    X(kOfxImageEffectPropPreMultiplication) X(kOfxImageEffectPropSupportedPixelDepths)                                 \
    X(kOfxImageEffectPropSupportedComponents) X(kOfxImageClipPropOptional) X(kOfxImageClipPropIsMask)                  \
    X(kOfxImagePropPixelAspectRatio) X(kOfxImageEffectPropFrameRate) X(kOfxImageEffectPropUnmappedFrameRate)           \
    X(kOfxImageEffectPropFrameStep) X(kOfxImageEffectPropFrameRange) X(kOfxImageEffectPropUnmappedFrameRange)          \
    X(kOfxImageClipPropConnected) X(kOfxImageEffectFrameVarying) X(kOfxImageEffectPropRenderScale)                     \
    X(kOfxImageEffectPropRenderQualityDraft) X(kOfxImageEffectPropNoSpatialAwareness)                                  \
    X(kOfxImageEffectPropThumbnailRender) X(kOfxImageEffectPropProjectExtent) X(kOfxImageEffectPropProjectSize)        \
    X(kOfxImageEffectPropProjectOffset) X(kOfxImageEffectInstancePropEffectDuration) X(kOfxImageClipPropFieldOrder)    \
    X(kOfxImagePropData) X(kOfxImagePropBounds) X(kOfxImagePropRegionOfDefinition) X(kOfxImagePropRowBytes)            \
    X(kOfxImagePropField) X(kOfxImageEffectPluginPropFieldRenderTwiceAlways) X(kOfxImageClipPropFieldExtraction)       \
    X(kOfxImageEffectPropFieldToRender) X(kOfxImageEffectPropRegionOfDefinition)                                       \
    X(kOfxImageEffectPropRegionOfInterest) X(kOfxImageEffectPropRenderWindow)                                          \
    X(kOfxImageEffectPropBehaviourWhenUnlicensed) X(kOfxImageEffectPropInAnalysis)                                     \
    X(kOfxImageEffectPropColourManagementStyle) X(kOfxImageEffectPropColourManagementAvailableConfigs)                 \
    X(kOfxImageEffectPropColourManagementConfig) X(kOfxImageEffectPropOCIOConfig) X(kOfxImageClipPropColourspace)      \
    X(kOfxImageClipPropPreferredColourspaces) X(kOfxImageEffectPropDisplayColourspace)                                 \
    X(kOfxImageEffectPropOCIODisplay) X(kOfxImageEffectPropOCIOView) X(kOfxParamTypeInteger) X(kOfxParamTypeDouble)    \
    X(kOfxParamTypeBoolean) X(kOfxParamTypeChoice) X(kOfxParamTypeStrChoice) X(kOfxParamTypeRGBA) X(kOfxParamTypeRGB)  \
    X(kOfxParamTypeDouble2D) X(kOfxParamTypeInteger2D) X(kOfxParamTypeDouble3D) X(kOfxParamTypeInteger3D)              \
    X(kOfxParamTypeString) X(kOfxParamTypeCustom) X(kOfxParamTypeBytes) X(kOfxParamTypeGroup) X(kOfxParamTypePage)     \
    X(kOfxParamTypePushButton) X(kOfxParamTypeParametric) X(kOfxParamPropType) X(kOfxParamPropHint)                    \
    X(kOfxParamPropScriptName) X(kOfxParamPropParent) X(kOfxParamPropEnabled) X(kOfxParamPropSecret)                   \
    X(kOfxParamPropDataPtr) X(kOfxParamPropAnimates) X(kOfxParamPropIsAnimating) X(kOfxParamPropIsAutoKeying)          \
    X(kOfxParamPropPersistant) X(kOfxParamPropEvaluateOnChange) X(kOfxParamPropPluginMayWrite)                         \
    X(kOfxParamPropCanUndo) X(kOfxParamPropCacheInvalidation) X(kOfxParamInvalidateValueChange)                        \
    X(kOfxParamInvalidateValueChangeToEnd) X(kOfxParamInvalidateAll) X(kOfxParamPropDefault) X(kOfxParamPropMin)       \
    X(kOfxParamPropMax) X(kOfxParamPropDisplayMin) X(kOfxParamPropDisplayMax) X(kOfxParamPropIncrement)                \
    X(kOfxParamPropDigits) X(kOfxParamPropDoubleType) X(kOfxParamPropDefaultCoordinateSystem)                          \
    X(kOfxParamCoordinatesCanonical) X(kOfxParamCoordinatesNormalised) X(kOfxParamPropShowTimeMarker)                  \
    X(kOfxParamInterpType) X(kOfxParamInterpTypeLinear) X(kOfxParamInterpTypeConstantStep)                             \
    X(kOfxParamInterpTypeSmooth) X(kOfxParamPropDimensionLabel) X(kOfxParamPropChoiceOption)                           \
    X(kOfxParamPropChoiceOrder) X(kOfxParamPropChoiceEnum) X(kOfxParamPropStringMode) X(kOfxParamStringIsSingleLine)   \
    X(kOfxParamStringIsMultiLine) X(kOfxParamStringIsFilePath) X(kOfxParamStringIsDirectoryPath)                       \
    X(kOfxParamStringIsLabel) X(kOfxParamStringIsRichTextFormat) X(kOfxParamPropStringFilePathExists)                  \
    X(kOfxParamPropGroupOpen) X(kOfxParamPropPageChild) X(kOfxParamPageSkipRow) X(kOfxParamPageSkipColumn)             \
    X(kOfxPluginPropParamPageOrder) X(kOfxParamPropInteractV1) X(kOfxParamPropInteractSize)                            \
    X(kOfxParamPropInteractSizeAspect) X(kOfxParamPropInteractMinimumSize) X(kOfxParamPropInteractPreferedSize)        \
    X(kOfxParamPropHasHostOverlayHandle) X(kOfxParamPropCustomValue) X(kOfxParamPropInterpolationTime)                 \
    X(kOfxParamPropInterpolationAmount) X(kOfxParamDoubleTypePlain) X(kOfxParamDoubleTypeAngle)                        \
    X(kOfxParamDoubleTypeScale) X(kOfxParamDoubleTypeTime) X(kOfxParamDoubleTypeAbsoluteTime) X(kOfxParamDoubleTypeX)  \
    X(kOfxParamDoubleTypeXAbsolute) X(kOfxParamDoubleTypeY) X(kOfxParamDoubleTypeYAbsolute) X(kOfxParamDoubleTypeXY)   \
    X(kOfxParamDoubleTypeXYAbsolute) X(kOfxParamDoubleTypeNormalisedX) X(kOfxParamDoubleTypeNormalisedY)               \
    X(kOfxParamDoubleTypeNormalisedXAbsolute) X(kOfxParamDoubleTypeNormalisedYAbsolute)                                \
    X(kOfxParamDoubleTypeNormalisedXY) X(kOfxParamDoubleTypeNormalisedXYAbsolute)                                      \
    X(kOfxParamHostPropSupportsCustomAnimation) X(kOfxParamHostPropSupportsStringAnimation)                            \
    X(kOfxParamHostPropSupportsBooleanAnimation) X(kOfxParamHostPropSupportsChoiceAnimation)                           \
    X(kOfxParamHostPropSupportsStrChoiceAnimation) X(kOfxParamHostPropSupportsStrChoice)                               \
    X(kOfxParamHostPropSupportsCustomInteract) X(kOfxParamHostPropMaxParameters) X(kOfxParamHostPropMaxPages)          \
    X(kOfxParamHostPropPageRowColumnCount) X(kOfxMessageFatal) X(kOfxMessageError) X(kOfxMessageWarning)               \
    X(kOfxMessageMessage) X(kOfxMessageLog) X(kOfxMessageQuestion) X(kOfxImageEffectPropMetalRenderSupported)          \
    X(kOfxImageEffectPropMetalEnabled) X(kOfxImageEffectPropMetalCommandQueue)                                         \
    X(kOfxImageEffectPropCudaRenderSupported) X(kOfxImageEffectPropCudaEnabled)                                        \
    X(kOfxImageEffectPropCudaStreamSupported) X(kOfxImageEffectPropCudaStream)                                         \
    X(kOfxImageEffectPropOpenCLRenderSupported) X(kOfxImageEffectPropOpenCLSupported)                                  \
    X(kOfxImageEffectPropOpenCLEnabled) X(kOfxImageEffectPropOpenCLCommandQueue) X(kOfxImageEffectPropOpenCLImage)     \
    X(kOfxImageEffectPropOpenGLRenderSupported) X(kOfxImageEffectPropOpenGLEnabled)                                    \
    X(kOfxImageEffectPropOpenGLTextureIndex) X(kOfxImageEffectPropOpenGLTextureTarget) X(kOfxOpenGLPropPixelDepth)     \
    X(kOfxActionOpenGLContextAttached) X(kOfxImageEffectPropCPURenderSupported)

// The # operator takes the argument as spelled, while the plain m is expanded to the macro's
// string. X(kOfxActionLoad) thus gives {"kOfxActionLoad", "OfxActionLoad"}. Passing the name
// through one more macro layer first would expand it too early and lose the spelling. An
// identifier that the headers do not define fails to compile.
#define NAME_AND_VALUE(m) {#m, m},
// First the macro's name, then its value. Both are string literals, so the stored pointers stay
// valid for the whole run.
const std::pair<const char*, const char*> kRegular[] = {REGULAR(NAME_AND_VALUE)};

// Adding 1 to the name steps over its leading "k": "kOfxPropTime" becomes "OfxPropTime", which
// must be the value. An identifier that breaks this pattern belongs in the table of the next test,
// with its value written out.
TEST(OfxAbi, IdentifierValuesFollowTheirNames)
{
    // The comparison has to be by content, as EXPECT_STREQ does; EXPECT_EQ on two const char
    // pointers would compare addresses.
    for (const auto& [name, value] : kRegular)
        EXPECT_STREQ(value, name + 1);
}

// These strings cannot be derived from their names. Some keep the leading "k", some drop or change
// words, and the clip and parameter names are plain words. Host and plugin match properties by
// these strings, so a value that looks misspelled must stay as it is. Near relatives can differ:
// the value of kOfxActionOpenGLContextDetached keeps its "k", while
// kOfxActionOpenGLContextAttached follows the regular rule and is in REGULAR.
TEST(OfxAbi, IrregularIdentifierValues)
{
    // The order differs from kRegular: the header's value comes first and the wanted text second.
    const std::pair<const char*, const char*> irregular[] = {
        {kOfxImageEffectPropSupportsMultipleClipDepths, "OfxImageEffectPropMultipleClipDepths"},
        {kOfxImageEffectPropProjectPixelAspectRatio, "OfxImageEffectPropPixelAspectRatio"},
        {kOfxImagePreMultiplied, "OfxImageAlphaPremultiplied"},
        {kOfxImageUnPreMultiplied, "OfxImageAlphaUnPremultiplied"},
        {kOfxImageFieldNone, "OfxFieldNone"},
        {kOfxImageFieldLower, "OfxFieldLower"},
        {kOfxImageFieldUpper, "OfxFieldUpper"},
        {kOfxImageFieldBoth, "OfxFieldBoth"},
        {kOfxImageFieldSingle, "OfxFieldSingle"},
        {kOfxImageFieldDoubled, "OfxFieldDoubled"},
        {kOfxHostNativeOriginBottomLeft, "kOfxImageEffectHostPropNativeOriginBottomLeft"},
        {kOfxHostNativeOriginTopLeft, "kOfxImageEffectHostPropNativeOriginTopLeft"},
        {kOfxHostNativeOriginCenter, "kOfxImageEffectHostPropNativeOriginCenter"},
        {kOfxParamPropUseHostOverlayHandle, "kOfxParamPropUseHostOverlayHandle"},
        {kOfxParamPropCustomInterpCallbackV1, "OfxParamPropCustomCallbackV1"},
        {kOfxActionOpenGLContextDetached, "kOfxActionOpenGLContextDetached"},
        {kOfxImageEffectPluginApi, "OfxImageEffectPluginAPI"},
        {kOfxOpenGLRenderSuite, "OfxImageEffectOpenGLRenderSuite"},
        {kOfxImageEffectOutputClipName, "Output"},
        {kOfxImageEffectSimpleSourceClipName, "Source"},
        {kOfxImageEffectTransitionSourceFromClipName, "SourceFrom"},
        {kOfxImageEffectTransitionSourceToClipName, "SourceTo"},
        {kOfxImageEffectTransitionParamName, "Transition"},
        {kOfxImageEffectRetimerParamName, "SourceTime"},
    };
    // The macro's name is not stored, so a failure is traced to its row by the wanted string it
    // prints.
    for (const auto& [value, want] : irregular)
        EXPECT_STREQ(value, want);
}

} // namespace
