/* A binary with the two entry points whose one plug-in is not an image effect. */
#include "ofxCore.h"

static void setHost(OfxHost* host) { (void)host; }

static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle in, OfxPropertySetHandle out) {
    (void)action;
    (void)handle;
    (void)in;
    (void)out;
    return kOfxStatReplyDefault;
}

static OfxPlugin plugin = {"OfxSomeOtherAPI", 1, "org.orvane.test.NotAnEffect", 1, 0, setHost, mainEntry};

__attribute__((visibility("default"))) int OfxGetNumberOfPlugins(void) { return 1; }
__attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth) { return nth == 0 ? &plugin : 0; }
