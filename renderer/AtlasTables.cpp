/*
 * Defines the pack ranges, end to end up to 48 + 46 = 94.
 */
#include "Atlas.h"

const int32_t kAtlasOffsets[kAtlasPackCount] = {0, 16, 32, 48};
const int32_t kAtlasCounts[kAtlasPackCount] = {16, 16, 16, 46};
const int32_t kEmptyWords[kWordBlockInts] = {1};
