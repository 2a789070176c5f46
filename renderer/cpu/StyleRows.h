// The main pass of each style over rows [y0, y1) of the frame on the CPU, with the effect on:
// every pixel as mainPassStyled makes it, with what neighbouring pixels share made once.
// input is the pass input, grid the filled cell grid, out the destination frame.
#ifndef MOLVY_STYLE_ROWS_H
#define MOLVY_STYLE_ROWS_H

#include "MolvyParams.h"
#include "passes/ParticleField.h"

MOLVY_NAMESPACE_BEGIN

// What a style reads besides the record: the pass input, the cell grid, the words and, for
// Particle Field, the emitter state of every cell (particleEmitterState), row by row.
struct StyleRowsInputs {
    const float* input;
    const float* grid;
    const int* words;
    const ParticleEmitterState* emitters;
};

typedef void (*StyleRowsFn)(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);

void classicGridRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);
void wordStreamRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);
void mosaicRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);
void scanLinesRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);
void hologramRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);
void spectralCrtRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);
void particleFieldRows(const MolvyParams& p, const StyleRowsInputs& in, float* out, int y0, int y1);

// The rows of style styleMode; like mainPassStyled, every number past the table draws Classic Grid.
inline StyleRowsFn styleRows(int styleMode) {
    static const StyleRowsFn kRows[] = {classicGridRows, wordStreamRows,  mosaicRows,       scanLinesRows,
                                        hologramRows,    spectralCrtRows, particleFieldRows};
    static_assert(sizeof kRows / sizeof kRows[0] == kStyleParticleField + 1, "one entry per style, in order");
    return styleMode > kStyleClassicGrid && styleMode <= kStyleParticleField ? kRows[styleMode] : classicGridRows;
}

MOLVY_NAMESPACE_END

#endif
