#ifndef _ofxDrawSuite_h_
#define _ofxDrawSuite_h_

/* Overlay drawing; only the handle is given here. */

#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OfxDrawContext* OfxDrawContextHandle;

#ifdef __cplusplus
}
#endif

#endif
