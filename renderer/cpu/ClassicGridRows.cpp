// Classic Grid over rows: a shape's coverage depends only on the level and the pixel's place in
// its cell, so it is looked up in a table made once per range; the ink and the level once per
// sampled cell and cell row.
#include <cstring>
#include <vector>

#include "Atlas.h"
#include "CellValues.h"
#include "FrontRows.h"
#include "StyleRows.h"

MOLVY_NAMESPACE_BEGIN

namespace {

// classicGridCoverage for every level, row and column of a cell.
class CoverageTable {
public:
    // Larger tables (huge cells) would cost more than they spare.
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 16;

    CoverageTable(const MolvyParams& p, const FrontFrame& fr)
        : levels_(fr.nlev), cols_(std::min(fr.cell, p.width)), rows_(std::min(fr.cell, p.height)) {
        if (std::size_t(levels_) * std::size_t(cols_) * std::size_t(rows_) > kMaxEntries) return;
        level_.resize(std::size_t(levels_));
        cov_.resize(std::size_t(levels_) * std::size_t(cols_) * std::size_t(rows_));
        float* c = cov_.data();
        for (int k = 0; k < levels_; ++k) {
            level_[k] = float(k) / (float(levels_) - 1.0f);
            for (int ly = 0; ly < rows_; ++ly)
                for (int lx = 0; lx < cols_; ++lx)
                    *c++ = classicGridCoverage(p, kAtlasData, level_[k], cellOffsetUV(lx, fr.cellF),
                                               cellOffsetUV(ly, fr.cellF), fr.aa);
        }
    }

    // The table's coverages of the level of f, row by row of the cell, or null where the
    // table has no entry for it.
    const float* level(const FrontValues& f) const {
        if (cov_.empty()) return nullptr;
        const int k = toInt(f.bq * (float(levels_) - 1.0f) + 0.5f);
        if (k < 0 || k >= levels_ || std::memcmp(&level_[k], &f.bq, sizeof f.bq) != 0) return nullptr;
        return cov_.data() + std::size_t(k) * rows_ * cols_;
    }

    // The coverage of f, whose level's coverages are at (level of f).
    float at(const MolvyParams& p, const float* level, const FrontValues& f) const {
        if (!level) return classicGridCoverage(p, kAtlasData, f.bq, f.u, f.v, f.aa);
        return level[(f.gy - f.cy * f.cell) * cols_ + (f.gx - f.cx * f.cell)];
    }

private:
    int levels_, cols_, rows_;
    std::vector<float> level_;
    std::vector<float> cov_;
};

}  // namespace

void classicGridRows(const MolvyParams& record, const StyleRowsInputs& in, float* out, int y0, int y1) {
    const MolvyParams p = record;  // a copy, which no store to out can change
    const CoverageTable table(p, frontFrame(p));
    struct CellInk {
        float3 ink;
        const float* level;
    };
    CellValues<CellInk> cell(gridCells(p.width, cellSize(p)));
    forEachFrontRows(p, in, out, y0, y1, [&](const FrontValues& f) {
        const CellInk& c = cell.get(f.cx, f.cy, [&] { return CellInk{cellTailInk(p, in.grid, f), table.level(f)}; });
        return mainPassBack(p, f, cellTailWithInk(p, in.grid, f, table.at(p, c.level, f), c.ink));
    });
}

MOLVY_NAMESPACE_END
