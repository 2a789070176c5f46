// The per-pixel values the front of the main pass hands to every style.
#ifndef MOLVY_FRONT_VALUES_H
#define MOLVY_FRONT_VALUES_H

#include "Prelude.h"

MOLVY_NAMESPACE_BEGIN

struct FrontValues {
    int x, y;     // the output pixel
    float4 orig;  // the pass input at (x, y)
    int cell;     // max(cell, 1)
    int nlev;     // clamp(nlevels, 2, 64)
    int gridW, gridH;
    int cxOut, cyOut;  // the output pixel's own cell
    float dx, dy;      // displacement of the sampling position
    float fl;          // flicker and pulse factor
    int gx, gy;        // the sampling pixel, inside the frame
    int cx, cy;        // its cell
    float3 cellAvg;    // mean colour of cell (cx, cy)
    float val;         // the cell's value, 0..1
    float bq;          // val posterized to nlev levels
    float u, v;        // the sampling pixel's centre inside its cell
    float aa;          // antialiasing half-width in cell units
    float3 bg;         // background colour
};

MOLVY_NAMESPACE_END

#endif
