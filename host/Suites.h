// The suites this host offers, by name and version.
#ifndef OFXHOST_SUITES_H
#define OFXHOST_SUITES_H

#include "ofxCore.h"

namespace ofxhost {

// The host's fetchSuite: nullptr for a suite or version it does not offer.
const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

const void* propertySuite();
const void* parameterSuite();
const void* imageEffectSuite();
const void* memorySuite();
const void* multiThreadSuite();
const void* messageSuite();  // the V2 table, whose first member is V1's

}  // namespace ofxhost

#endif
