// Placeholder until the atlas generator's table is committed: every character empty.
#include "Atlas.h"

const float kAtlasData[kAtlasCharCount * kAtlasCharSize * kAtlasCharSize] = {};
