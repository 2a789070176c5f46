// Scan Lines over rows: where a column and a row fall between cell centres is made once per
// column and once per run of a row, the four lumas once per pair of centres, the foreground
// once per sampled cell and cell row.
#include <vector>

#include "Atlas.h"
#include "CellValues.h"
#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

void scanLinesRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    const FrontFrame fr = frontFrame(p);
    std::vector<GridAxis> column(std::size_t(p.width));
    for (int gx = 0; gx < p.width; ++gx) column[gx] = gridAxis(float(gx), fr.cell);
    LastValue<GridAxis> row;
    LastValue<GridLumas, KeyPair> lumas;
    CellValues<float3> fg(gridCells(p.width, cellSize(p)));
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const GridAxis& ax = column[f.gx];
        const GridAxis& ay = row.get(f.gy, [&] { return gridAxis(float(f.gy), f.cell); });
        const GridLumas& l =
            lumas.get(KeyPair{ax.c0, ay.c0}, [&] { return gridLumas(in.grid, ax.c0, ay.c0, f.gridW, f.gridH); });
        const float cov = scanLinesCoverage(p, kAtlasData, f, gridLumaMix(l, ax.t, ay.t));
        const float3& ink =
            fg.get(f.cx, f.cy, [&] { return pickFg(p, in.grid, f.cellAvg, f.cx, f.cy, f.gridW, f.cell, f.bq); });
        return mainPassBack(p, f, scanLinesMix(f, cov, ink));
    });
}

MOLVY_NAMESPACE_END
