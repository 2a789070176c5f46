/* The layout table as the C compiler sees it; this file also proves the headers are valid C. */

#include "Layout.h"

#include "ofxColour.h"
#include "ofxCore.h"
#include "ofxDrawSuite.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxOld.h"
#include "ofxParam.h"
#include "ofxParametricParam.h"
#include "ofxPixels.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

#define C_SIZE(S) {#S, sizeof(S)},
#define C_OFFSET(S, M) {#S "." #M, offsetof(S, M)},

static const LayoutEntry kLayoutC[] = {OFX_LAYOUT_ROWS(C_SIZE, C_OFFSET)};

const LayoutEntry* layoutFromC(size_t* count) {
    *count = sizeof(kLayoutC) / sizeof(kLayoutC[0]);
    return kLayoutC;
}
