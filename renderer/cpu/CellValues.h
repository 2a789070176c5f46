// A value of each sampled cell (or block of pixels), made once for a cell row and kept while
// rows of pixels sample that cell row: one slot per grid column, holding the value of the cell
// row it was last made for.
#ifndef MOLVY_CELL_VALUES_H
#define MOLVY_CELL_VALUES_H

#include <cstddef>
#include <vector>

template <typename Value>
class CellValues {
public:
    explicit CellValues(int gridW) : values_(std::size_t(gridW)), madeFor_(std::size_t(gridW), -1) {}

    // The value of cell (cx, cy), with cx in [0, gridW) and cy >= 0.
    template <typename Make>
    const Value& get(int cx, int cy, Make make) {
        if (madeFor_[cx] != cy) {
            values_[cx] = make();
            madeFor_[cx] = cy;
        }
        return values_[cx];
    }

private:
    std::vector<Value> values_;
    std::vector<int> madeFor_;
};

#endif
