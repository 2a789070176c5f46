/*
 * Lets host and plug-in settle which GPU API a render uses. The plug-in and host declare support
 * ahead of time, the host then marks one API as enabled in a render's arguments, and the plug-in
 * takes the matching queue or stream from the same arguments. The suites add what properties
 * cannot do: loading clips as OpenGL textures and compiling OpenCL programs.
 */
#ifndef _ofxGPURender_h_
#define _ofxGPURender_h_

/* GPU rendering: capability, enable and queue properties for OpenGL, OpenCL, CUDA and Metal. While a GPU API is
   enabled for a render, an image's kOfxImagePropData holds that API's buffer instead of a CPU address. */

#include "ofxImageEffect.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxStatGPUOutOfMemory ((int)1001)
/* The GL names share the numbers of the general ones, so a switch cannot have a case for both. */
#define kOfxStatGLOutOfMemory kOfxStatGPUOutOfMemory
#define kOfxStatGPURenderFailed ((int)1002)
#define kOfxStatGLRenderFailed kOfxStatGPURenderFailed

/* OpenGL */
#define kOfxImageEffectPropOpenGLRenderSupported "OfxImageEffectPropOpenGLRenderSupported"
#define kOfxOpenGLPropPixelDepth "OfxOpenGLPropPixelDepth"
#define kOfxImageEffectPropOpenGLEnabled "OfxImageEffectPropOpenGLEnabled"
#define kOfxImageEffectPropOpenGLTextureIndex "OfxImageEffectPropOpenGLTextureIndex"
#define kOfxImageEffectPropOpenGLTextureTarget "OfxImageEffectPropOpenGLTextureTarget"
#define kOfxActionOpenGLContextAttached "OfxActionOpenGLContextAttached"
/* The value itself starts with k, unlike the attached action's, so compare against the macro and
   not a retyped string. */
#define kOfxActionOpenGLContextDetached "kOfxActionOpenGLContextDetached"

#define kOfxOpenGLRenderSuite "OfxImageEffectOpenGLRenderSuite"

typedef struct OfxImageEffectOpenGLRenderSuiteV1 {
    /* Each texture loaded here is handed back through clipFreeTexture once the plug-in has
       finished with it. */
    OfxStatus (*clipLoadTexture)(OfxImageClipHandle clip, OfxTime time, const char* format, const OfxRectD* region,
                                 OfxPropertySetHandle* textureHandle);
    OfxStatus (*clipFreeTexture)(OfxPropertySetHandle textureHandle);
    OfxStatus (*flushResources)(void);
} OfxImageEffectOpenGLRenderSuiteV1;

/* CPU */
#define kOfxImageEffectPropCPURenderSupported "OfxImageEffectPropCPURenderSupported"

/* CUDA */
#define kOfxImageEffectPropCudaRenderSupported "OfxImageEffectPropCudaRenderSupported"
#define kOfxImageEffectPropCudaEnabled "OfxImageEffectPropCudaEnabled"
#define kOfxImageEffectPropCudaStreamSupported "OfxImageEffectPropCudaStreamSupported"
#define kOfxImageEffectPropCudaStream "OfxImageEffectPropCudaStream"

/* Metal */
#define kOfxImageEffectPropMetalRenderSupported "OfxImageEffectPropMetalRenderSupported"
/* Test this on every render: declared support alone does not mean that the image pointers are
   Metal buffers this time. */
#define kOfxImageEffectPropMetalEnabled "OfxImageEffectPropMetalEnabled"
#define kOfxImageEffectPropMetalCommandQueue "OfxImageEffectPropMetalCommandQueue"

/* OpenCL: RenderSupported is for buffers, Supported for images. */
#define kOfxImageEffectPropOpenCLRenderSupported "OfxImageEffectPropOpenCLRenderSupported"
#define kOfxImageEffectPropOpenCLSupported "OfxImageEffectPropOpenCLSupported"
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue"
#define kOfxImageEffectPropOpenCLImage "OfxImageEffectPropOpenCLImage"

#define kOfxOpenCLProgramSuite "OfxOpenCLProgramSuite"

/* Taking the result as void* spares this header the OpenCL includes, but the compiler then cannot
   check the pointer passed. */
typedef struct OfxOpenCLProgramSuiteV1 {
    /* pResult points to a cl_program */
    OfxStatus (*compileProgram)(const char* pszProgramSource, int fOptional, void* pResult);
} OfxOpenCLProgramSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
