// Sizes of the character atlas table and of a WordBlock, shared by both renderers.
#ifndef MOLVY_ATLAS_LAYOUT_H
#define MOLVY_ATLAS_LAYOUT_H

enum AtlasLayout {
    kAtlasChars = 94,    // characters in the table
    kAtlasSide = 16,     // texels along each side of a character
    kWordSlots = 8,      // words a WordBlock holds
    kWordSlotInts = 16,  // a slot: the letter count, then up to 15 letter codes
    kWordMaxLetters = 15,
    kTextFirstDigit = 26  // the text pack holds A to Z, then 0 to 9
};

#endif
