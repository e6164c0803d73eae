#pragma once

// Rectangles of the picture's pixels, as the screens draw them and the pointer finds them.

#include "platform/ega.h"

namespace kolumbra {

// A rectangle of the picture's pixels, its edges inclusive.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool holds(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The cells of `characters` characters of text from (row, column) on, rows and columns from 1.
constexpr PixelBox textCells(int row, int column, int characters) {
    const int left = (column - 1) * cellWidth;
    const int top = (row - 1) * cellHeight;
    return {left, top, left + characters * cellWidth - 1, top + cellHeight - 1};
}

}  // namespace kolumbra
