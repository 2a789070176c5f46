/*
 * Maps pack numbers to atlas ranges and fills a record's dependent fields in place.
 */
#include "DerivedFields.h"

#include "Atlas.h"

void atlasPackBounds(int pack, int& atlasOffset, int& atlasCount) {
    if (pack >= kPackFirstAtlas && pack < kPackFirstAtlas + kAtlasPackCount) {
        atlasOffset = kAtlasOffsets[pack - kPackFirstAtlas];
        atlasCount = kAtlasCounts[pack - kPackFirstAtlas];
    } else {
        atlasOffset = 0;
        atlasCount = 1;
    }
}

void deriveRecordFields(MolvyParams& p) {
    p.atlasCell = kAtlasCharSize;
    atlasPackBounds(p.pack, p.atlasOffset, p.atlasCount);
    atlasPackBounds(kPackText, p.textOffset, p.textCount);
    // Overwrites the cell it reads: once Particle Field has replaced it, the record no longer
    // holds the earlier size.
    p.cell = cellForStyle(p.styleMode, p.cell, p.particleSpacing);
}
