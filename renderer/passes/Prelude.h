// One prelude for pass code that compiles as C++ and as Metal Shading Language.
// Pass code uses only the qualifier macros, the vector types and the math names defined here.
// In C++ it lives in namespace molvy, between MOLVY_NAMESPACE_BEGIN and MOLVY_NAMESPACE_END,
// so that its float3, min, max and clamp stay out of every file that includes a pass; in the
// kernel text the pair is empty. The record (MolvyParams.h) and the atlas layout stay global.
#ifndef MOLVY_PRELUDE_H
#define MOLVY_PRELUDE_H

#if defined(__METAL_VERSION__)

#include <metal_stdlib>

#define MOLVY_NAMESPACE_BEGIN
#define MOLVY_NAMESPACE_END

#define MV_DEVICE device
#define MV_CONSTANT constant
#define MV_THREAD thread
#define MV_FN inline

// Our own names wrap the platform's, so that our smoothstep (which defines equal edges)
// never competes with the built-in one.
MV_FN float floor(float x) { return metal::floor(x); }
MV_FN float sqrt(float x) { return metal::sqrt(x); }
MV_FN float exp(float x) { return metal::exp(x); }
MV_FN float sin(float x) { return metal::sin(x); }
MV_FN float cos(float x) { return metal::cos(x); }
MV_FN float fmod(float x, float y) { return metal::fmod(x, y); }
MV_FN float fmodExact(float x, float y) { return metal::fmod(x, y); }
MV_FN float fabs(float x) { return metal::fabs(x); }
MV_FN float min(float a, float b) { return metal::fmin(a, b); }
MV_FN float max(float a, float b) { return metal::fmax(a, b); }
MV_FN int min(int a, int b) { return metal::min(a, b); }
MV_FN int max(int a, int b) { return metal::max(a, b); }
MV_FN float3 make_float3(float a, float b, float c) { return float3(a, b, c); }
MV_FN float4 make_float4(float a, float b, float c, float d) { return float4(a, b, c, d); }

#else

#include <math.h>
#include <stddef.h>

#define MOLVY_NAMESPACE_BEGIN namespace molvy {
#define MOLVY_NAMESPACE_END }

#define MV_DEVICE
#define MV_CONSTANT
#define MV_THREAD
#define MV_FN inline

MOLVY_NAMESPACE_BEGIN

typedef unsigned int uint;

// Float min and max with the GPU's semantics: a NaN operand yields the other operand. Written
// out rather than calling fminf and fmaxf, which the compiler does not inline; like them, equal
// operands (+0 and -0) give b.
MV_FN float min(float a, float b) { return b != b ? a : (a < b ? a : b); }
MV_FN float max(float a, float b) { return b != b ? a : (a > b ? a : b); }
MV_FN int min(int a, int b) { return a < b ? a : b; }
MV_FN int max(int a, int b) { return a > b ? a : b; }

// fmod, exact as the C library defines it, but without its slow call where |x / y| < 2^24.
// There the quotient through y's reciprocal truncates to the true one or one beside it, and
// x minus a whole multiple of y near x is exact in double, so one step puts the remainder into
// place exactly. A zero keeps the sign of x.
MV_FN float fmodExact(float x, float y) {
    if (!(fabsf(x) < 16777216.0f * fabsf(y)) || !(fabsf(y) <= 3.40282347e38f)) return fmodf(x, y);
    double dy = fabs(double(y));
    double r = double(x) - double(int(double(x) * (1.0 / double(y)))) * double(y);
    if (x >= 0.0f) {
        if (r < 0.0)
            r += dy;
        else if (r >= dy)
            r -= dy;
    } else {
        if (r > 0.0)
            r -= dy;
        else if (r <= -dy)
            r += dy;
    }
    float m = float(r);
    return m == 0.0f ? x * 0.0f : m;
}

struct float3 {
    float x, y, z;
};
struct float4 {
    float x, y, z, w;
};

MV_FN float3 make_float3(float a, float b, float c) { return float3{a, b, c}; }
MV_FN float4 make_float4(float a, float b, float c, float d) { return float4{a, b, c, d}; }

MV_FN float3 operator+(float3 a, float3 b) { return float3{a.x + b.x, a.y + b.y, a.z + b.z}; }
MV_FN float3 operator-(float3 a, float3 b) { return float3{a.x - b.x, a.y - b.y, a.z - b.z}; }
MV_FN float3 operator*(float3 a, float3 b) { return float3{a.x * b.x, a.y * b.y, a.z * b.z}; }
MV_FN float3 operator*(float3 a, float s) { return float3{a.x * s, a.y * s, a.z * s}; }
MV_FN float3 operator*(float s, float3 a) { return float3{s * a.x, s * a.y, s * a.z}; }
MV_FN float3 operator/(float3 a, float s) { return float3{a.x / s, a.y / s, a.z / s}; }
MV_FN float3 operator-(float3 a) { return float3{-a.x, -a.y, -a.z}; }
MV_FN float3& operator+=(float3& a, float3 b) {
    a = a + b;
    return a;
}
MV_FN float3& operator-=(float3& a, float3 b) {
    a = a - b;
    return a;
}
MV_FN float3& operator*=(float3& a, float s) {
    a = a * s;
    return a;
}

MV_FN float4 operator+(float4 a, float4 b) { return float4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
MV_FN float4 operator-(float4 a, float4 b) { return float4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
MV_FN float4 operator*(float4 a, float4 b) { return float4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
MV_FN float4 operator*(float4 a, float s) { return float4{a.x * s, a.y * s, a.z * s, a.w * s}; }
MV_FN float4 operator*(float s, float4 a) { return float4{s * a.x, s * a.y, s * a.z, s * a.w}; }
MV_FN float4 operator/(float4 a, float s) { return float4{a.x / s, a.y / s, a.z / s, a.w / s}; }
MV_FN float4& operator+=(float4& a, float4 b) {
    a = a + b;
    return a;
}
MV_FN float4& operator*=(float4& a, float s) {
    a = a * s;
    return a;
}

MOLVY_NAMESPACE_END

#endif

MOLVY_NAMESPACE_BEGIN

// clamp as the GPU defines it, min(max(x, lo), hi): a NaN x yields lo.
MV_FN float clamp(float x, float lo, float hi) { return min(max(x, lo), hi); }
MV_FN int clamp(int x, int lo, int hi) { return min(max(x, lo), hi); }

MOLVY_NAMESPACE_END

#endif
