// A render the effect cannot do: the host hears why through its message suite, in words a
// compositor understands, and the render ends with a status that says what kind of fault it was.
#ifndef MOLVY_RENDER_REFUSAL_H
#define MOLVY_RENDER_REFUSAL_H

#include <string>

#include "ofxsImageEffect.h"

// Posts `why` as one error message, then throws the status as the support library's exception.
[[noreturn]] void refuseRender(OFX::ImageEffect& effect, OfxStatus status, const std::string& why);

// How a compositor names an image's pixels: "32-bit float RGBA", "8-bit RGB".
std::string pixelTypeText(OFX::BitDepthEnum depth, OFX::PixelComponentEnum components);

// An image's extent as "96 x 64 pixels from (0, 0)".
std::string boundsText(const OfxRectI& bounds);

// A render time as the host's frame counter shows it: "3", "10.5".
std::string timeText(double t);

#endif
