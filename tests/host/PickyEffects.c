/* Two small effects that ofxrender must turn down: one renders only 8-bit images, the other
 * refuses every render and says why through the message suite. */
#include <string.h>

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxMessage.h"
#include "ofxProperty.h"

/* Answers the OFX actions for two plug-ins that share their handlers and differ in the pixel depth
   they declare. The host passes itself to setHost, which fetches three suites into static pointers
   shared by both plug-ins. Each main entry then adds its depth and calls entry, which handles
   describing and rendering. */
static OfxHost* host;
static const OfxPropertySuiteV1* props;
static const OfxImageEffectSuiteV1* effects;
static const OfxMessageSuiteV1* messages;

/* Has to run before any describe or render action, since those call through the pointers set here. */
static void setHost(OfxHost* h) {
    host = h;
    props = (const OfxPropertySuiteV1*)h->fetchSuite(h->host, kOfxPropertySuite, 1);
    effects = (const OfxImageEffectSuiteV1*)h->fetchSuite(h->host, kOfxImageEffectSuite, 1);
    messages = (const OfxMessageSuiteV1*)h->fetchSuite(h->host, kOfxMessageSuite, 1);
}

static OfxStatus describe(const void* handle, const char* depth) {
    OfxPropertySetHandle p;
    effects->getPropertySet((OfxImageEffectHandle)handle, &p);
    props->propSetString(p, kOfxImageEffectPropSupportedContexts, 0, kOfxImageEffectContextFilter);
    /* Only index 0 is set, so this is the one depth the host can choose. */
    props->propSetString(p, kOfxImageEffectPropSupportedPixelDepths, 0, depth);
    return kOfxStatOK;
}

static OfxStatus describeInContext(const void* handle) {
    const char* names[] = {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName};
    /* Source and Output both accept RGBA alone. */
    for (int i = 0; i < 2; ++i) {
        OfxPropertySetHandle clip;
        effects->clipDefine((OfxImageEffectHandle)handle, names[i], &clip);
        props->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
    }
    return kOfxStatOK;
}

static OfxStatus entry(const char* action, const void* handle, OfxPropertySetHandle in, const char* depth) {
    if (strcmp(action, kOfxActionDescribe) == 0) return describe(handle, depth);
    if (strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) return describeInContext(handle);
    if (strcmp(action, kOfxImageEffectActionRender) == 0) {
        double time = 0;
        props->propGetDouble(in, kOfxPropTime, 0, &time);
        /* %g prints a time of 1.0 as "1", which gives the text the command test looks for. */
        messages->message((void*)handle, kOfxMessageError, "refused", "Picky refuses to render time %g", time);
        /* The message only explains; this status is what makes the render fail. */
        return kOfxStatErrImageFormat;
    }
    /* Tells the host that the action was not handled, so its default applies. */
    return kOfxStatReplyDefault;
}

static OfxStatus byteOnly(const char* action, const void* handle, OfxPropertySetHandle in, OfxPropertySetHandle out) {
    (void)out;
    return entry(action, handle, in, kOfxBitDepthByte);
}

static OfxStatus refuses(const char* action, const void* handle, OfxPropertySetHandle in, OfxPropertySetHandle out) {
    (void)out;
    return entry(action, handle, in, kOfxBitDepthFloat);
}

static OfxPlugin plugins[] = {
    {kOfxImageEffectPluginApi, 1, "org.orvane.test.ByteOnly", 1, 0, setHost, byteOnly},
    {kOfxImageEffectPluginApi, 1, "org.orvane.test.Refuses", 1, 0, setHost, refuses},
};

__attribute__((visibility("default"))) int OfxGetNumberOfPlugins(void) { return 2; }
__attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth) {
    /* The bound must agree with the count above; other indices give null. */
    return nth >= 0 && nth < 2 ? &plugins[nth] : 0;
}
