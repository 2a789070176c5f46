// The character atlas: 94 characters of 16 x 16 coverage values, in four packs.
#ifndef MOLVY_ATLAS_H
#define MOLVY_ATLAS_H

#include <cstdint>

#include "passes/AtlasLayout.h"

constexpr int kAtlasCharCount = kAtlasChars;
constexpr int kAtlasCharSize = kAtlasSide;
constexpr int kAtlasPackCount = 4;
constexpr int kWordBlockInts = kWordSlots * kWordSlotInts;

// Character g, row r (0 at the top as drawn), column c is kAtlasData[(g * 16 + r) * 16 + c].
extern const float kAtlasData[kAtlasCharCount * kAtlasCharSize * kAtlasCharSize];
// First character and size of the Letters, Kana, Braille and Alphabet packs (pack values 7 to 10).
extern const int32_t kAtlasOffsets[kAtlasPackCount];
extern const int32_t kAtlasCounts[kAtlasPackCount];
// One word of one letter, A, and empty slots: what the renderers read when given no words.
extern const int32_t kEmptyWords[kWordBlockInts];

#endif
