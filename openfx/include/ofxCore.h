/*
 * Defines the binary contract between an OFX host and a plug-in. The host asks the binary how many
 * plug-ins it has, fetches each record by index, hands over its own record through setHost, and
 * then drives everything through mainEntry with action strings. Data travels in property sets
 * behind opaque handles, and the functions that read them come from fetchSuite. Field order,
 * signatures and string spellings must stay fixed, because the two sides are compiled separately.
 */
#ifndef _ofxCore_h_
#define _ofxCore_h_

/* Core of the OFX C API: the host and plug-in records, entry point types, statuses, generic actions
   and properties, geometry types and bit depths. */

#include <limits.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define OfxExport extern __declspec(dllexport)
#else
/* Sets no visibility attribute, so a build that hides symbols by default must export the entry
   points some other way or the host cannot find them. */
#define OfxExport extern
#endif

/* The struct is only named, so the compiler rejects any dereference; the contents are reached
   through the property suite. */
typedef struct OfxPropertySetStruct* OfxPropertySetHandle;

typedef int OfxStatus;

typedef struct OfxHost {
    OfxPropertySetHandle host;
    /* The result is untyped: cast it to the struct matching both the name and the version asked
       for. It is null when the host lacks that suite, so test it before use. */
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);
} OfxHost;

/* This is a function type, not a pointer type, which is why mainEntry below adds the asterisk.
   What handle refers to depends on the action. */
typedef OfxStatus(OfxPluginEntryPoint)(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                       OfxPropertySetHandle outArgs);

typedef struct OfxPlugin {
    const char* pluginApi;
    int apiVersion;
    const char* pluginIdentifier;
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    /* Called before the first action, since the plug-in needs the host record to fetch its suites. */
    void (*setHost)(OfxHost* host);
    OfxPluginEntryPoint* mainEntry;
} OfxPlugin;

/* Exported by the plug-in binary. */
OfxExport int OfxGetNumberOfPlugins(void);
/* Indices run from 0 to OfxGetNumberOfPlugins() - 1; with two plug-ins, 0 and 1 are valid. */
OfxExport OfxPlugin* OfxGetPlugin(int nth);
/* Optional; a host must check that the symbol exists before calling it. */
OfxExport OfxStatus OfxSetHost(const OfxHost* host);

/* Generic actions */
#define kOfxActionLoad "OfxActionLoad"
#define kOfxActionDescribe "OfxActionDescribe"
#define kOfxActionUnload "OfxActionUnload"
#define kOfxActionPurgeCaches "OfxActionPurgeCaches"
#define kOfxActionSyncPrivateData "OfxActionSyncPrivateData"
#define kOfxActionCreateInstance "OfxActionCreateInstance"
#define kOfxActionDestroyInstance "OfxActionDestroyInstance"
/* Begin and End bracket a group of InstanceChanged actions, so costly work can wait until the
   group ends. */
#define kOfxActionBeginInstanceChanged "OfxActionBeginInstanceChanged"
#define kOfxActionInstanceChanged "OfxActionInstanceChanged"
#define kOfxActionEndInstanceChanged "OfxActionEndInstanceChanged"
#define kOfxActionBeginInstanceEdit "OfxActionBeginInstanceEdit"
#define kOfxActionEndInstanceEdit "OfxActionEndInstanceEdit"

/* Generic properties */
#define kOfxPropAPIVersion "OfxPropAPIVersion"
#define kOfxPropTime "OfxPropTime"
#define kOfxPropIsInteractive "OfxPropIsInteractive"
#define kOfxPluginPropFilePath "OfxPluginPropFilePath"
/* A pointer the plug-in stores for itself on an instance; the plug-in frees what it points to when
   the instance is destroyed. */
#define kOfxPropInstanceData "OfxPropInstanceData"
#define kOfxPropType "OfxPropType"
#define kOfxPropName "OfxPropName"
#define kOfxPropVersion "OfxPropVersion"
#define kOfxPropVersionLabel "OfxPropVersionLabel"
#define kOfxPropPluginDescription "OfxPropPluginDescription"
#define kOfxPropLabel "OfxPropLabel"
#define kOfxPropShortLabel "OfxPropShortLabel"
#define kOfxPropLongLabel "OfxPropLongLabel"
#define kOfxPropIcon "OfxPropIcon"
#define kOfxPropChangeReason "OfxPropChangeReason"
#define kOfxPropEffectInstance "OfxPropEffectInstance"
#define kOfxPropHostOSHandle "OfxPropHostOSHandle"

/* Change reasons */
#define kOfxChangeUserEdited "OfxChangeUserEdited"
#define kOfxChangePluginEdited "OfxChangePluginEdited"
#define kOfxChangeTime "OfxChangeTime"

/* Object types (values of kOfxPropType) */
#define kOfxTypeImageEffectHost "OfxTypeImageEffectHost"
#define kOfxTypeImageEffect "OfxTypeImageEffect"
#define kOfxTypeImageEffectInstance "OfxTypeImageEffectInstance"
#define kOfxTypeParameter "OfxTypeParameter"
#define kOfxTypeParameterInstance "OfxTypeParameterInstance"
#define kOfxTypeClip "OfxTypeClip"
#define kOfxTypeImage "OfxTypeImage"

/* Time in frames */
typedef double OfxTime;

typedef struct OfxRangeI {
    int min, max;
} OfxRangeI;

typedef struct OfxRangeD {
    double min, max;
} OfxRangeD;

typedef struct OfxPointI {
    int x, y;
} OfxPointI;

typedef struct OfxPointD {
    double x, y;
} OfxPointD;

/* Put in x2/y2 (max) or x1/y1 (min) of a rect to mean an unbounded edge. */
#define kOfxFlagInfiniteMax INT_MAX
/* Check for these before subtracting edges: INT_MAX - INT_MIN overflows an int. */
#define kOfxFlagInfiniteMin INT_MIN

/* Half-open: x1 <= x < x2, y1 <= y < y2. */
typedef struct OfxRectI {
    /* The width is x2 - x1 with no added one: x1 = 0 and x2 = 1920 give 1920 columns, the last
       being 1919. Equal edges mean an empty rect. */
    int x1, y1, x2, y2;
} OfxRectI;

typedef struct OfxRectD {
    double x1, y1, x2, y2;
} OfxRectD;

/* Statuses */
#define kOfxStatOK 0
/* The cast keeps these out of #if expressions. Nonzero does not always mean an error, as the three
   replies, 12 to 14, are ordinary answers. */
#define kOfxStatFailed ((int)1)
#define kOfxStatErrFatal ((int)2)
#define kOfxStatErrUnknown ((int)3)
#define kOfxStatErrMissingHostFeature ((int)4)
#define kOfxStatErrUnsupported ((int)5)
#define kOfxStatErrExists ((int)6)
#define kOfxStatErrFormat ((int)7)
#define kOfxStatErrMemory ((int)8)
#define kOfxStatErrBadHandle ((int)9)
#define kOfxStatErrBadIndex ((int)10)
#define kOfxStatErrValue ((int)11)
#define kOfxStatReplyYes ((int)12)
#define kOfxStatReplyNo ((int)13)
#define kOfxStatReplyDefault ((int)14)
#define kOfxStatUnlicensed ((int)15)

/* Bit depths */
#define kOfxBitDepthNone "OfxBitDepthNone"
#define kOfxBitDepthByte "OfxBitDepthByte"
#define kOfxBitDepthShort "OfxBitDepthShort"
#define kOfxBitDepthHalf "OfxBitDepthHalf"
#define kOfxBitDepthFloat "OfxBitDepthFloat"

#ifdef __cplusplus
}
#endif

#endif
