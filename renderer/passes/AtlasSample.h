// Nearest-texel sampling of the character atlas, and the rules by which styles read a WordBlock.
#ifndef MOLVY_ATLAS_SAMPLE_H
#define MOLVY_ATLAS_SAMPLE_H

#include "../MolvyParams.h"
#include "AtlasLayout.h"
#include "Hash.h"
#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

// The texel side of the table as a record's atlasCell asks for it, held inside the table.
MV_FN int atlasSide(int atlasCell) { return clamp(atlasCell, 1, int(kAtlasSide)); }

// The texel column (or row) at uu (or vv) of a character of side texels.
MV_FN int atlasTexel(float uu, int side) { return clamp(toInt(uu * float(side)), 0, side - 1); }

// Texel (col, row) of character gidx, the index held inside the table.
MV_FN float atlasTexelCov(MV_DEVICE const float* atlas, int side, int gidx, int col, int row) {
    int g = clamp(gidx, 0, int(kAtlasChars) - 1);
    return atlas[(g * side + row) * side + col];
}

// Coverage of character gidx at (uu, vv) of a cell, uu across and vv down, normally in [0, 1).
// The texel side and the character index are held inside the table, so a record whose atlas
// fields are out of range reads some texel of the table rather than memory beyond it.
MV_FN float atlasCov(MV_DEVICE const float* atlas, int atlasCell, int gidx, float uu, float vv) {
    int side = atlasSide(atlasCell);
    return atlasTexelCov(atlas, side, gidx, atlasTexel(uu, side), atlasTexel(vv, side));
}

// Atlas character of text code `code`, clamped into the text pack.
MV_FN int textGlyph(MV_CONSTANT const MolvyParams& p, int code) {
    return wrapAdd(p.textOffset, clamp(code, 0, max(p.textCount, 1) - 1));
}

// Atlas character idx of the selected atlas pack, idx clamped into the pack.
MV_FN int packGlyph(MV_CONSTANT const MolvyParams& p, int idx) {
    return wrapAdd(p.atlasOffset, clamp(idx, 0, max(p.atlasCount, 1) - 1));
}

// Slots 0 .. wordsInUse - 1 of the WordBlock are read.
MV_FN int wordsInUse(MV_CONSTANT const MolvyParams& p) { return clamp(p.wordCount, 1, int(kWordSlots)); }

// Letter count of a slot: an empty slot reads as a one-letter word.
MV_FN int wordLength(MV_DEVICE const int* words, int slot) {
    return clamp(words[slot * int(kWordSlotInts)], 1, int(kWordMaxLetters));
}

// Letter i (0 <= i < wordLength) of a slot, as a text code.
MV_FN int wordLetter(MV_DEVICE const int* words, int slot, int i) { return words[slot * int(kWordSlotInts) + 1 + i]; }

// Texel (col, row) of a letter filling the whole cell, glyph its character (textGlyph); a
// negative letter draws nothing.
MV_FN float letterTexelCov(MV_DEVICE const float* atlas, int side, int letter, int glyph, int col, int row) {
    if (letter < 0) return 0.0f;
    return atlasTexelCov(atlas, side, glyph, col, row);
}

// Coverage of a letter filling the whole cell at (u, v).
MV_FN float letterCov(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* atlas, int letter, float u, float v) {
    int side = atlasSide(p.atlasCell);
    return letterTexelCov(atlas, side, letter, textGlyph(p, letter), atlasTexel(u, side), atlasTexel(v, side));
}

MOLVY_NAMESPACE_END

#endif
