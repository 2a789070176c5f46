// The record fields that no single parameter feeds: the rules that derive them, shared by the
// render setup and molvy-frame.
#ifndef MOLVY_DERIVED_FIELDS_H
#define MOLVY_DERIVED_FIELDS_H

#include "MolvyParams.h"

// atlasOffset and atlasCount for a pack value: its atlas pack for Letters to Alphabet, else 0 and 1.
void atlasPackBounds(int pack, int& atlasOffset, int& atlasCount);

// The cell size the renderers use: Particle Field lays its grid out at the particle spacing.
inline int cellForStyle(int styleMode, int cell, int particleSpacing) {
    return styleMode == kStyleParticleField ? particleSpacing : cell;
}

// The fields that follow from others or from the atlas: atlasCell, atlasOffset and atlasCount from
// pack, textOffset and textCount from the text pack, cell in Particle Field.
void deriveRecordFields(MolvyParams& p);

#endif
