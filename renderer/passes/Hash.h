// The integer hash behind every random choice; unsigned 32-bit so it wraps and matches the GPU.
#ifndef MOLVY_HASH_H
#define MOLVY_HASH_H

#include "Prelude.h"

MOLVY_NAMESPACE_BEGIN

MV_FN float rnd(int a, int b, int c) {
    uint h = (uint(a) * 73856093u) ^ (uint(b) * 19349663u) ^ (uint(c) * 83492791u);
    h = h ^ (h >> 13);
    h = h * 1274126177u;
    h = h ^ (h >> 16);
    return float(h & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Hash arguments are built with wrap-around, never signed overflow.
MV_FN int wrapAdd(int a, int b) { return int(uint(a) + uint(b)); }
MV_FN int wrapMul(int a, int b) { return int(uint(a) * uint(b)); }

MOLVY_NAMESPACE_END

#endif
