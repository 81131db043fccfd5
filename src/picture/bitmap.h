#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pagimar {

// A 24-bit raster picture: width x height pixels, three bytes per pixel in the order blue,
// green, red, rows top-down and packed (no padding). A picture of height 0 is empty.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height) { Resize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return height_ == 0; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * 3; }

    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * RowBytes(); }
    const std::uint8_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * RowBytes();
    }
    std::uint8_t* Data() { return pixels_.data(); }
    const std::uint8_t* Data() const { return pixels_.data(); }

    // New size; every pixel becomes white. Negative sizes count as 0.
    void Resize(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(RowBytes() * static_cast<std::size_t>(height_), 0xFF);
    }
    void Clear() { Resize(0, 0); }

    // Copies a whole area: this picture becomes a pixel-for-pixel copy of `other`.
    void CopyFrom(const Bitmap& other) { *this = other; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace pagimar
