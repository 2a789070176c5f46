// Word Stream: each grid column spells one of the words, one letter per cell, scrolling by whole
// cells as the frame number grows.
#ifndef MOLVY_WORD_STREAM_H
#define MOLVY_WORD_STREAM_H

#include "AtlasSample.h"
#include "CellTail.h"

MOLVY_NAMESPACE_BEGIN

// (cy + phase + scroll) mod wlen in 0 .. wlen - 1 for every sign. The remainders are taken before
// the sum, which then stays far inside the int range: the index is that of the exact sum, even
// where cy + phase + scroll itself would leave it.
MV_FN int wordLetterIndex(int cy, int phase, int scroll, int wlen) {
    int li = (cy % wlen + phase % wlen + scroll % wlen) % wlen;
    return li < 0 ? li + wlen : li;
}

// Whole cells the text has moved by at this frame; ends at the int range once the product leaves it.
MV_FN int wordScroll(MV_CONSTANT const MolvyParams& p) { return floorToInt(float(p.frame) * p.scrollSpeed); }

// The letter (a text code) that cell (cx, cy) shows in this frame.
MV_FN int wordStreamLetter(MV_CONSTANT const MolvyParams& p, MV_DEVICE const int* words, int cx, int cy) {
    int wc = wordsInUse(p);
    // A column's word and phase depend only on the column and the seed.
    int slot = clamp(toInt(rnd(cx, 917, p.seed) * float(wc)), 0, wc - 1);
    int wlen = wordLength(words, slot);
    int phase = toInt(rnd(cx, 331, p.seed) * 97.0f);
    int li = wordLetterIndex(cy, phase, wordScroll(p), wlen);
    return wordLetter(words, slot, li);
}

// The style for a pixel whose sampling cell shows letter.
MV_FN float3 styleWordStreamLetter(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                                   MV_DEVICE const float* atlas, MV_THREAD const FrontValues& f, int letter) {
    return cellTail(p, grid, f, letterCov(p, atlas, letter, f.u, f.v));
}

MV_FN float3 styleWordStream(MV_CONSTANT const MolvyParams& p, MV_DEVICE const float* grid,
                             MV_DEVICE const float* atlas, MV_DEVICE const int* words, MV_THREAD const FrontValues& f) {
    return styleWordStreamLetter(p, grid, atlas, f, wordStreamLetter(p, words, f.cx, f.cy));
}

MOLVY_NAMESPACE_END

#endif
