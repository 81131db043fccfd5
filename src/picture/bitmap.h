#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace pagimar {

// The allocator of a picture's pixel storage. Large blocks (a layout picture is tens of
// megabytes) are mapped on their own and marked for transparent huge pages, so that touching
// them costs a few dozen page faults instead of thousands; in the export's profile those
// faults were a quarter of the time. Elements made without a value are left uninitialised,
// so that a decoder that writes every pixel does not pay for a fill first.
[[nodiscard]] void* AllocatePixels(std::size_t bytes);
void FreePixels(void* p, std::size_t bytes) noexcept;

template <class T> class PixelAllocator {
public:
    using value_type = T;

    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t n) {
        return static_cast<T*>(AllocatePixels(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreePixels(p, n * sizeof(T)); }

    template <class U> void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U; // default-initialised: no fill
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> friend bool operator==(const PixelAllocator&, const PixelAllocator<U>&) {
        return true;
    }
};

// Bytes in picture storage: a large buffer (a file, an encoded stream, a decoder's rows) gets
// huge pages like the pictures do, and growing it does not fill it first.
using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

// A 24-bit raster picture: width x height pixels, three bytes per pixel in the order blue,
// green, red, rows top-down and packed (no padding). A picture of height 0 is empty.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height) { Resize(width, height); }

    // Copies are whole-area copies made with one memcpy; a moved-from picture is empty.
    Bitmap(const Bitmap& other) { CopyPixels(other); }
    Bitmap& operator=(const Bitmap& other) {
        if (this != &other) {
            CopyPixels(other);
        }
        return *this;
    }
    Bitmap(Bitmap&& other) noexcept
        : width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)),
          pixels_(std::move(other.pixels_)) {}
    Bitmap& operator=(Bitmap&& other) noexcept {
        if (this != &other) {
            width_ = std::exchange(other.width_, 0);
            height_ = std::exchange(other.height_, 0);
            pixels_ = std::move(other.pixels_);
            other.pixels_.clear();
        }
        return *this;
    }

    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] bool Empty() const { return height_ == 0; }
    [[nodiscard]] std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * 3; }

    [[nodiscard]] std::uint8_t* Row(int y) {
        return pixels_.data() + static_cast<std::size_t>(y) * RowBytes();
    }
    [[nodiscard]] const std::uint8_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * RowBytes();
    }
    [[nodiscard]] std::uint8_t* Data() { return pixels_.data(); }
    [[nodiscard]] const std::uint8_t* Data() const { return pixels_.data(); }

    // New size; every pixel becomes white. Negative sizes count as 0.
    void Resize(int width, int height) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.assign(RowBytes() * static_cast<std::size_t>(height_), 0xFF);
    }
    // New size with the pixel values left unspecified, for a caller that writes every pixel
    // (the JPEG decoder). The earlier storage is released first. Negative sizes count as 0.
    void ResizeForOverwrite(int width, int height) {
        Pixels().swap(pixels_);
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pixels_.resize(RowBytes() * static_cast<std::size_t>(height_));
    }
    void Clear() { Resize(0, 0); }

    // Copies a whole area: this picture becomes a pixel-for-pixel copy of `other`.
    void CopyFrom(const Bitmap& other) { *this = other; }

private:
    void CopyPixels(const Bitmap& other) {
        if (pixels_.size() != other.pixels_.size()) {
            ResizeForOverwrite(other.width_, other.height_);
        }
        width_ = other.width_;
        height_ = other.height_;
        if (!other.pixels_.empty()) {
            std::memcpy(pixels_.data(), other.pixels_.data(), other.pixels_.size());
        }
    }

    using Pixels = PixelBytes;

    int width_ = 0;
    int height_ = 0;
    Pixels pixels_;
};

} // namespace pagimar
