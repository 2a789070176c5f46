// An RGBA float frame of values in [0, 1) from a fixed sequence: detail in every row and column.
#ifndef MOLVY_NOISE_FRAME_H
#define MOLVY_NOISE_FRAME_H

#include <vector>

inline std::vector<float> makeNoiseFrame(int width, int height, unsigned seed = 12345u) {
    std::vector<float> f(static_cast<size_t>(width) * height * 4);
    unsigned s = seed;
    for (float& v : f) {
        s = s * 1664525u + 1013904223u;
        v = float(s >> 8) / 16777216.0f;
    }
    return f;
}

#endif
