// Image-buffer access, the saturating conversions to int and the small colour formulas every
// pass shares.
#ifndef MOLVY_PIXEL_H
#define MOLVY_PIXEL_H

#include "Prelude.h"

MOLVY_NAMESPACE_BEGIN

// Float to int, truncating toward zero, defined for every float: NaN gives 0 and values
// beyond the int range give its ends.
MV_FN int toInt(float x) {
    if (!(x == x)) return 0;
    return int(clamp(x, -2147483648.0f, 2147483520.0f));
}

MV_FN int floorToInt(float x) { return toInt(floor(x)); }

// Nearest whole number, halves away from zero, defined for every float like toInt. The
// fraction x - floor(x) of a float is exact, so no sum can round a value below a half up.
MV_FN int roundToInt(float x) {
    float a = fabs(x);
    float r = floor(a);
    if (a - r >= 0.5f) r += 1.0f;
    return toInt(x < 0.0f ? -r : r);
}

// a + d, held at the ends of the int range instead of overflowing.
MV_FN int addSaturated(int a, int d) {
    if (d > 0 && a > 2147483647 - d) return 2147483647;
    if (d < 0 && a < -2147483647 - 1 - d) return -2147483647 - 1;
    return a + d;
}

// Adds d to a, a inside [lo, hi], and clamps the sum into [lo, hi] without overflowing.
MV_FN int addClamped(int a, int d, int lo, int hi) {
    if (d > hi - a) return hi;
    if (d < lo - a) return lo;
    return a + d;
}

// Whether the passes can index a frame of width x height pixels, both at least 1: every float
// of its RGBA buffer, up to width x height x 4, must have a 32-bit int index.
MV_FN bool frameIndexable(int width, int height) { return width <= 536870911 / height; }

// Pixel (clamp(x), clamp(y)); width and height are at least 1.
MV_FN float4 readPx(MV_DEVICE const float* buf, int x, int y, int width, int height) {
    int cx = clamp(x, 0, width - 1);
    int cy = clamp(y, 0, height - 1);
    int i = (cy * width + cx) * 4;
    return make_float4(buf[i], buf[i + 1], buf[i + 2], buf[i + 3]);
}

MV_FN void writePx(MV_DEVICE float* buf, int x, int y, int width, float4 c) {
    int i = (y * width + x) * 4;
    buf[i] = c.x;
    buf[i + 1] = c.y;
    buf[i + 2] = c.z;
    buf[i + 3] = c.w;
}

MV_FN float luma(float r, float g, float b) { return (0.2126f * r + 0.7152f * g) + 0.0722f * b; }
MV_FN float luma3(float3 c) { return luma(c.x, c.y, c.z); }

// With equal edges the quotient is -inf, +inf or NaN; below the edge that clamps to 0, and at
// or above it the result is 1, the limit as the upper edge rises towards the lower one.
MV_FN float smoothstep(float e0, float e1, float x) {
    float t;
    if (e1 == e0) {
        t = x >= e0 ? 1.0f : 0.0f;
    } else {
        t = clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    }
    return t * t * (3.0f - 2.0f * t);
}

MV_FN float mix(float a, float b, float t) { return a + (b - a) * t; }
MV_FN float3 mix(float3 a, float3 b, float t) { return a + (b - a) * t; }

MOLVY_NAMESPACE_END

#endif
