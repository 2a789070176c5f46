// The atlas texel that each pixel place of a cell samples: a pixel's u (or v) is cellOffsetUV of
// its place in the cell, so atlasTexel of it is looked up by the place instead of worked out.
#ifndef MOLVY_CELL_TEXELS_H
#define MOLVY_CELL_TEXELS_H

#include <algorithm>
#include <vector>

#include "passes/MainPass.h"

MOLVY_NAMESPACE_BEGIN

class CellTexels {
public:
    CellTexels(const MolvyParams& p, const FrontFrame& fr)
        : side_(atlasSide(p.atlasCell)), texel_(std::size_t(std::min(fr.cell, std::max(p.width, p.height)))) {
        for (int o = 0; o < int(texel_.size()); ++o) texel_[o] = atlasTexel(cellOffsetUV(o, fr.cellF), side_);
    }

    int side() const { return side_; }
    int column(const FrontValues& f) const { return texel_[f.gx - f.cx * f.cell]; }
    int row(const FrontValues& f) const { return texel_[f.gy - f.cy * f.cell]; }

private:
    int side_;
    std::vector<int> texel_;
};

MOLVY_NAMESPACE_END

#endif
