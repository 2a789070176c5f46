// The character atlas: 94 characters of 16 x 16 coverage values, in four packs.
#ifndef MOLVY_ATLAS_H
#define MOLVY_ATLAS_H

#include <cstdint>

#include "MolvyParams.h"
#include "passes/AtlasLayout.h"

constexpr int kAtlasCharCount = kAtlasChars;
constexpr int kAtlasCharSize = kAtlasSide;
constexpr int kAtlasPackCount = kPackAlphabet - kPackFirstAtlas + 1;
// The text pack's place in kAtlasOffsets and kAtlasCounts.
constexpr int kAtlasTextPack = kPackText - kPackFirstAtlas;
constexpr int kWordBlockInts = kWordSlots * kWordSlotInts;

// Character g, row r (0 at the top as drawn), column c is kAtlasData[(g * 16 + r) * 16 + c].
extern const float kAtlasData[kAtlasCharCount * kAtlasCharSize * kAtlasCharSize];
// First character and size of the Letters, Kana, Braille and Alphabet packs, the pack values from
// kPackFirstAtlas on: pack k is at k - kPackFirstAtlas.
extern const int32_t kAtlasOffsets[kAtlasPackCount];
extern const int32_t kAtlasCounts[kAtlasPackCount];
// One word of one letter, A, and empty slots: what the renderers read when given no words.
extern const int32_t kEmptyWords[kWordBlockInts];

#endif
