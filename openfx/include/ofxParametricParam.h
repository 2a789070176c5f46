#ifndef _ofxParametricParam_h_
#define _ofxParametricParam_h_

/* Parametric (curve) parameters; only the type and the suite name are given here. */

#include "ofxParam.h"

#define kOfxParamTypeParametric "OfxParamTypeParametric"
#define kOfxParametricParameterSuite "OfxParametricParameterSuite"

#endif
