/*
 * Puts a layer between a plug-in and the host's suites. Once installFaultSuites has replaced the
 * host's fetchSuite, a request for version 1 of the effect, multithread or property suite gets a
 * copy of the host's table with a few entries swapped. The swapped functions read the shared
 * Faults object on every call, so a test can change a fault after the suites were fetched, and
 * otherwise forward to the host's table kept in the g_host pointers.
 */
#include "FaultSuites.h"

#include <cstring>

#include "Clip.h"
#include "Suites.h"
#include "ThreadPool.h"
#include "ofxImageEffect.h"
#include "ofxMultiThread.h"
#include "ofxProperty.h"

namespace hostfaults {

namespace {

// The suites are plain C tables without a user pointer, so the wrapped copies live here.
OfxImageEffectSuiteV1 g_effect;
OfxMultiThreadSuiteV1 g_thread;
OfxPropertySuiteV1 g_property;
const OfxImageEffectSuiteV1* g_hostEffect = nullptr;
const OfxMultiThreadSuiteV1* g_hostThread = nullptr;
const OfxPropertySuiteV1* g_hostProperty = nullptr;

OfxStatus clipGetImage(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region, OfxPropertySetHandle* image) {
    const OfxStatus st = g_hostEffect->clipGetImage(clip, time, region, image);
    Faults& f = faults();
    if (st != kOfxStatOK || !f.onImage) return st;
    const std::string name = reinterpret_cast<ofxhost::Clip*>(clip)->name();
    const OfxStatus edited = f.onImage(name, time, *reinterpret_cast<ofxhost::PropertySet*>(*image));
    if (edited == kOfxStatOK) return st;
    // The host has already handed this image out, but the caller will see a failure and have no
    // handle to give back. It is released here, and the handle cleared, to keep the host's count
    // of images balanced.
    g_hostEffect->clipReleaseImage(*image);
    *image = nullptr;
    return edited;
}

int abortRender(OfxImageEffectHandle effect) {
    const int band = faults().abortBand.load();
    // A pool thread's index serves as its band number; a thread outside the pool counts as
    // kRenderThread, so band 0 and the render thread can be aimed at separately.
    const int here =
        ofxhost::ThreadPool::onPoolThread() ? static_cast<int>(ofxhost::ThreadPool::currentIndex()) : kRenderThread;
    if (band != kNoBand && band == here) return 1;
    return g_hostEffect->abort(effect);
}

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* arg) {
    faults().bands.store(nThreads);
    faults().bandCalls.fetch_add(1);
    return g_hostThread->multiThread(func, nThreads, arg);
}

OfxStatus multiThreadNumCPUs(unsigned int* n) {
    Faults& f = faults();
    // Arming comes before the host is asked, and the failure stays armed after this call until
    // disarmAllocationFailure runs, as it does in reset().
    if (f.failAllocationsFrom) armAllocationFailure(f.failAllocationsFrom, f.failOnPoolOnly);
    return g_hostThread->multiThreadNumCPUs(n);
}

OfxStatus propSetString(OfxPropertySetHandle props, const char* name, int index, const char* value) {
    if (std::strcmp(name, kOfxPropIcon) == 0 && index == faults().rejectIconIndex) return kOfxStatErrUnknown;
    return g_hostProperty->propSetString(props, name, index, value);
}

OfxStatus propGetInt(OfxPropertySetHandle props, const char* name, int index, int* value) {
    const std::string& flag = faults().enabledFlag;
    // The answer is 1 for any property set and index. A null value pointer goes on to the host
    // instead of being written through.
    if (!flag.empty() && flag == name && value) {
        *value = 1;
        return kOfxStatOK;
    }
    return g_hostProperty->propGetInt(props, name, index, value);
}

const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version) {
    if (name && faults().withheldSuite == name) return nullptr;
    const void* suite = ofxhost::fetchSuite(host, name, version);
    // The wrapped copies have the version 1 layout, so other versions pass through unwrapped.
    if (!suite || version != 1) return suite;
    if (std::strcmp(name, kOfxImageEffectSuite) == 0) {
        g_hostEffect = static_cast<const OfxImageEffectSuiteV1*>(suite);
        // Copying the whole table first keeps every entry that is not replaced pointing straight
        // at the host.
        g_effect = *g_hostEffect;
        g_effect.clipGetImage = clipGetImage;
        g_effect.abort = abortRender;
        return &g_effect;
    }
    if (std::strcmp(name, kOfxMultiThreadSuite) == 0) {
        g_hostThread = static_cast<const OfxMultiThreadSuiteV1*>(suite);
        g_thread = *g_hostThread;
        g_thread.multiThread = multiThread;
        g_thread.multiThreadNumCPUs = multiThreadNumCPUs;
        return &g_thread;
    }
    if (std::strcmp(name, kOfxPropertySuite) == 0) {
        g_hostProperty = static_cast<const OfxPropertySuiteV1*>(suite);
        g_property = *g_hostProperty;
        g_property.propSetString = propSetString;
        g_property.propGetInt = propGetInt;
        return &g_property;
    }
    return suite;
}

}  // namespace

void Faults::reset() {
    // The atomic members make Faults impossible to assign from a fresh object, so each field is
    // restored by hand; a new field needs its line here.
    withheldSuite.clear();
    onImage = nullptr;
    rejectIconIndex = -1;
    enabledFlag.clear();
    abortBand.store(kNoBand);
    bands.store(0);
    bandCalls.store(0);
    failAllocationsFrom = 0;
    failOnPoolOnly = false;
    disarmAllocationFailure();
}

Faults& faults() {
    static Faults f;
    return f;
}

void installFaultSuites(OfxHost* host) { host->fetchSuite = fetchSuite; }

}  // namespace hostfaults
