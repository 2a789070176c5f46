// Indexes into the text pack of the atlas, held inside the pack and the atlas for any record.
#ifndef MOLVY_TEXT_PACK_H
#define MOLVY_TEXT_PACK_H

#include "../MolvyParams.h"
#include "Hash.h"

enum { kAtlasGlyphs = 94 };

// A text code clamped into the pack: 0 .. textCount - 1, a pack of at least one character.
MV_FN int textPackIndex(MV_CONSTANT const MolvyParams& p, int code) {
    return clamp(code, 0, max(p.textCount, 1) - 1);
}

// The atlas character of a text code; a record whose pack lies outside the atlas reads its ends.
MV_FN int textGlyph(MV_CONSTANT const MolvyParams& p, int code) {
    return clamp(wrapAdd(p.textOffset, code), 0, kAtlasGlyphs - 1);
}

#endif
