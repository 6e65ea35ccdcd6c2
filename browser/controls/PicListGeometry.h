#pragma once
// Where the parts of a drawn list lie in its box, as its last layout left them: the
// painting draws there, and the mouse is read against it.
#include "core/TextNumber.h"

#include <cmath>
#include <cstdint>
#include <vector>

struct PicListGeometry {
    std::vector<float> colLeft;  // per column, from the box's left edge
    std::vector<float> colWidth; // per column
    float HeaderHeight = 0;      // the sub-header included
    float SubHeaderHeight = 0;   // 0 without a sub-header
    float RowHeight = 0;
    int32_t VisibleRows = 0;      // rows that fit, less one
    float ScrollerUnit = 0;       // the height of an arrow cell of the scroller
    float ShownScrollerWidth = 0; // 0 while the scroller is hidden
    float ThumbTop = 0;
    float ThumbHeight = 0;

    // The column's left edge and width; 0 for a column the list does not have.
    float ColLeft(int c) const { return at(colLeft, c); }
    float ColWidth(int c) const { return at(colWidth, c); }

    // A whole number the way the platform rounds: halves to the even neighbour; what a
    // division by nothing gave counts as 0.
    static int32_t Whole(double value) {
        if (!std::isfinite(value))
            return 0;
        return static_cast<int32_t>(RoundHalfEvenWithin(value, INT32_MIN, INT32_MAX));
    }

private:
    static float at(const std::vector<float>& values, int c) {
        return c >= 0 && c < int(values.size()) ? values[size_t(c)] : 0;
    }
};
