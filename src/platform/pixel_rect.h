#pragma once

#include <algorithm>

namespace kolumbra {

// A rectangle of pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The box around the pixels found changed, grown a run of rows at a time.
class ChangedBox {
  public:
    // Rows top to bottom changed from column left to column right (inclusive).
    void add(int top, int bottom, int left, int right) {
        top_ = std::min(top_, top);
        bottom_ = std::max(bottom_, bottom);
        left_ = std::min(left_, left);
        right_ = std::max(right_, right);
    }
    PixelRect area() const {
        return bottom_ < top_ ? PixelRect{}
                              : PixelRect{left_, top_, right_ - left_ + 1, bottom_ - top_ + 1};
    }

  private:
    int top_ = 1 << 30;
    int bottom_ = -1;
    int left_ = 1 << 30;
    int right_ = -1;
};

}  // namespace kolumbra
