#ifndef _ofxInteract_h_
#define _ofxInteract_h_

/* Interacts (custom UI and overlays); only the handle is given here. */

#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxInteractSuite "OfxInteractSuite"

typedef struct OfxInteract* OfxInteractHandle;

#ifdef __cplusplus
}
#endif

#endif
