#ifndef OFXS_SUITES_H
#define OFXS_SUITES_H

// The host and its suites as the library holds them between Load and Unload. setHost and Load happen before
// any other action, so the pointers are set before they are read from other threads.

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProperty.h"

namespace OFX {
namespace Private {

struct HostSuites {
    OfxHost* host = nullptr;
    int loadCount = 0;
    const OfxImageEffectSuiteV1* effect = nullptr;
    const OfxPropertySuiteV1* property = nullptr;
    const OfxParameterSuiteV1* param = nullptr;
    const OfxMemorySuiteV1* memory = nullptr;
    const OfxMultiThreadSuiteV1* thread = nullptr;
    const OfxMessageSuiteV1* message = nullptr;
};

HostSuites& suites();

// The suites must be there once Load has succeeded; these throw Exception::Suite(kOfxStatErrUnsupported) if an
// action arrives without them.
const OfxImageEffectSuiteV1& effectSuite();
const OfxPropertySuiteV1& propertySuite();
const OfxParameterSuiteV1& paramSuite();

}  // namespace Private
}  // namespace OFX

#endif
