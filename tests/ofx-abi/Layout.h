// Tables of rows laid out by hand: the formatter leaves this file alone.
// clang-format off
#ifndef OFX_ABI_LAYOUT_H
#define OFX_ABI_LAYOUT_H

/* Sizes and member offsets of the API structs as one compiler sees them; filled once by the C and once by the
   C++ compiler so the two can be compared with each other and with the expected layout. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Lets a C source and a C++ source build the same table of struct sizes and offsets, so that the
// two compilers' views can be compared row by row. OFX_LAYOUT_ROWS holds the rows without saying
// what a row looks like: each source passes its own pair of macros and gets initialisers for an
// array of this struct. The C source hands its array to the C++ test through layoutFromC, whose C
// linkage lets the two objects link. The API headers are not included here, so a source must
// include them before it expands the rows.
typedef struct LayoutEntry {
    // Points to a string literal made by the row macros, so it lives as long as the program and is
    // not freed. AbiTest.cpp uses the text as a map key, so both sources must build it the same
    // way: OFFSET(OfxRectI, y2) has to give "OfxRectI.y2" in each, with one dot and no spaces. A
    // difference in spelling would make the two maps unequal even where the layouts agree. The
    // text also shows in a failure message, which makes it the way back to the struct and member
    // at fault.
    const char* name; /* "Struct" for a size, "Struct.member" for an offset */
    // Counted in bytes, in the type that sizeof and offsetof both yield, which stddef.h supplies
    // to C and C++ alike. Nothing but the name tells a size from an offset: "OfxBytes" is expected
    // to hold 16 and "OfxBytes.length" 8. Padding shows up here too. In OfxPlugin apiVersion is an
    // int at 8, yet pluginIdentifier is expected at 16 and not 12, because a pointer must start on
    // a multiple of 8; the struct ends at 48. A packing option that differs between the two
    // compilers would change such numbers and make the tables disagree.
    size_t value;
} LayoutEntry;

/* Returns the table and its length, as compiled by the C compiler. */
const LayoutEntry* layoutFromC(size_t* count);

#ifdef __cplusplus
}
#endif

/* The table's rows, shared by both compilers. */
#define OFX_LAYOUT_ROWS(SIZE, OFFSET)                                                                                  \
    SIZE(OfxHost) OFFSET(OfxHost, host) OFFSET(OfxHost, fetchSuite)                                                    \
    SIZE(OfxPlugin) OFFSET(OfxPlugin, pluginApi) OFFSET(OfxPlugin, apiVersion) OFFSET(OfxPlugin, pluginIdentifier)     \
    OFFSET(OfxPlugin, pluginVersionMajor) OFFSET(OfxPlugin, pluginVersionMinor) OFFSET(OfxPlugin, setHost)             \
    OFFSET(OfxPlugin, mainEntry)                                                                                       \
    SIZE(OfxPointI) SIZE(OfxPointD) SIZE(OfxRangeI) SIZE(OfxRangeD) SIZE(OfxRectI) SIZE(OfxRectD)                      \
    OFFSET(OfxRectI, x1) OFFSET(OfxRectI, y1) OFFSET(OfxRectI, x2) OFFSET(OfxRectI, y2)                                \
    OFFSET(OfxRectD, x1) OFFSET(OfxRectD, y1) OFFSET(OfxRectD, x2) OFFSET(OfxRectD, y2)                                \
    OFFSET(OfxRangeD, min) OFFSET(OfxRangeD, max) OFFSET(OfxPointD, x) OFFSET(OfxPointD, y)                            \
    SIZE(OfxRGBAColourB) SIZE(OfxRGBAColourS) SIZE(OfxRGBAColourF) SIZE(OfxRGBAColourD)                                \
    SIZE(OfxRGBColourB) SIZE(OfxRGBColourS) SIZE(OfxRGBColourF) SIZE(OfxRGBColourD)                                    \
    OFFSET(OfxRGBAColourF, r) OFFSET(OfxRGBAColourF, g) OFFSET(OfxRGBAColourF, b) OFFSET(OfxRGBAColourF, a)            \
    SIZE(OfxBytes) OFFSET(OfxBytes, data) OFFSET(OfxBytes, length)                                                     \
    SIZE(OfxPropertySuiteV1) OFFSET(OfxPropertySuiteV1, propSetPointer) OFFSET(OfxPropertySuiteV1, propSetString)      \
    OFFSET(OfxPropertySuiteV1, propSetDouble) OFFSET(OfxPropertySuiteV1, propSetInt)                                   \
    OFFSET(OfxPropertySuiteV1, propSetPointerN) OFFSET(OfxPropertySuiteV1, propSetStringN)                             \
    OFFSET(OfxPropertySuiteV1, propSetDoubleN) OFFSET(OfxPropertySuiteV1, propSetIntN)                                 \
    OFFSET(OfxPropertySuiteV1, propGetPointer) OFFSET(OfxPropertySuiteV1, propGetString)                               \
    OFFSET(OfxPropertySuiteV1, propGetDouble) OFFSET(OfxPropertySuiteV1, propGetInt)                                   \
    OFFSET(OfxPropertySuiteV1, propGetPointerN) OFFSET(OfxPropertySuiteV1, propGetStringN)                             \
    OFFSET(OfxPropertySuiteV1, propGetDoubleN) OFFSET(OfxPropertySuiteV1, propGetIntN)                                 \
    OFFSET(OfxPropertySuiteV1, propReset) OFFSET(OfxPropertySuiteV1, propGetDimension)                                 \
    SIZE(OfxImageEffectSuiteV1) OFFSET(OfxImageEffectSuiteV1, getPropertySet)                                          \
    OFFSET(OfxImageEffectSuiteV1, getParamSet) OFFSET(OfxImageEffectSuiteV1, clipDefine)                               \
    OFFSET(OfxImageEffectSuiteV1, clipGetHandle) OFFSET(OfxImageEffectSuiteV1, clipGetPropertySet)                     \
    OFFSET(OfxImageEffectSuiteV1, clipGetImage) OFFSET(OfxImageEffectSuiteV1, clipReleaseImage)                        \
    OFFSET(OfxImageEffectSuiteV1, clipGetRegionOfDefinition) OFFSET(OfxImageEffectSuiteV1, abort)                      \
    OFFSET(OfxImageEffectSuiteV1, imageMemoryAlloc) OFFSET(OfxImageEffectSuiteV1, imageMemoryFree)                     \
    OFFSET(OfxImageEffectSuiteV1, imageMemoryLock) OFFSET(OfxImageEffectSuiteV1, imageMemoryUnlock)                    \
    SIZE(OfxParameterSuiteV1) OFFSET(OfxParameterSuiteV1, paramDefine) OFFSET(OfxParameterSuiteV1, paramGetHandle)     \
    OFFSET(OfxParameterSuiteV1, paramSetGetPropertySet) OFFSET(OfxParameterSuiteV1, paramGetPropertySet)               \
    OFFSET(OfxParameterSuiteV1, paramGetValue) OFFSET(OfxParameterSuiteV1, paramGetValueAtTime)                        \
    OFFSET(OfxParameterSuiteV1, paramGetDerivative) OFFSET(OfxParameterSuiteV1, paramGetIntegral)                      \
    OFFSET(OfxParameterSuiteV1, paramSetValue) OFFSET(OfxParameterSuiteV1, paramSetValueAtTime)                        \
    OFFSET(OfxParameterSuiteV1, paramGetNumKeys) OFFSET(OfxParameterSuiteV1, paramGetKeyTime)                          \
    OFFSET(OfxParameterSuiteV1, paramGetKeyIndex) OFFSET(OfxParameterSuiteV1, paramDeleteKey)                          \
    OFFSET(OfxParameterSuiteV1, paramDeleteAllKeys) OFFSET(OfxParameterSuiteV1, paramCopy)                             \
    OFFSET(OfxParameterSuiteV1, paramEditBegin) OFFSET(OfxParameterSuiteV1, paramEditEnd)                              \
    SIZE(OfxMemorySuiteV1) OFFSET(OfxMemorySuiteV1, memoryAlloc) OFFSET(OfxMemorySuiteV1, memoryFree)                  \
    SIZE(OfxMultiThreadSuiteV1) OFFSET(OfxMultiThreadSuiteV1, multiThread)                                             \
    OFFSET(OfxMultiThreadSuiteV1, multiThreadNumCPUs) OFFSET(OfxMultiThreadSuiteV1, multiThreadIndex)                  \
    OFFSET(OfxMultiThreadSuiteV1, multiThreadIsSpawnedThread) OFFSET(OfxMultiThreadSuiteV1, mutexCreate)               \
    OFFSET(OfxMultiThreadSuiteV1, mutexDestroy) OFFSET(OfxMultiThreadSuiteV1, mutexLock)                               \
    OFFSET(OfxMultiThreadSuiteV1, mutexUnLock) OFFSET(OfxMultiThreadSuiteV1, mutexTryLock)                             \
    SIZE(OfxMessageSuiteV1) OFFSET(OfxMessageSuiteV1, message)                                                         \
    SIZE(OfxMessageSuiteV2) OFFSET(OfxMessageSuiteV2, message) OFFSET(OfxMessageSuiteV2, setPersistentMessage)         \
    OFFSET(OfxMessageSuiteV2, clearPersistentMessage)                                                                  \
    SIZE(OfxProgressSuiteV1) SIZE(OfxProgressSuiteV2) OFFSET(OfxProgressSuiteV2, progressEnd)                          \
    SIZE(OfxTimeLineSuiteV1) OFFSET(OfxTimeLineSuiteV1, getTimeBounds)                                                 \
    SIZE(OfxImageEffectOpenGLRenderSuiteV1) OFFSET(OfxImageEffectOpenGLRenderSuiteV1, flushResources)                  \
    SIZE(OfxOpenCLProgramSuiteV1)

#endif
