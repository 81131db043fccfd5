#include "picture/codec/exif_orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pagimar {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::size_t kEntrySize = 12;

// Reads TIFF numbers in the byte order the header gives; every read is checked by the caller
// against the size of the data.
struct TiffReader {
    std::span<const std::uint8_t> data;
    bool little;

    [[nodiscard]] bool Has(std::size_t at, std::size_t count) const {
        return at <= data.size() && data.size() - at >= count;
    }
    [[nodiscard]] unsigned U16(std::size_t at) const {
        const unsigned a = data[at], b = data[at + 1];
        return little ? a | b << 8 : a << 8 | b;
    }
    [[nodiscard]] std::uint32_t U32(std::size_t at) const {
        const std::uint32_t a = data[at], b = data[at + 1], c = data[at + 2], d = data[at + 3];
        return little ? a | b << 8 | c << 16 | d << 24 : a << 24 | b << 16 | c << 8 | d;
    }
};

// The pixel (x, y) of a picture turned by `orientation` (5 to 8) is the pixel
// (SourceX(y), SourceY(x)) of the stored one, which is `width` x `height`.
struct Turn {
    int orientation;
    int width;
    int height;

    [[nodiscard]] int SourceX(int y) const {
        switch (orientation) {
        case 5:
        case 6:
            return y;
        default: // 7, 8
            return width - 1 - y;
        }
    }
    [[nodiscard]] int SourceY(int x) const {
        switch (orientation) {
        case 5:
        case 8:
            return x;
        default: // 6, 7
            return height - 1 - x;
        }
    }
};

void MirrorRows(Bitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int left = 0, right = picture.Width() - 1; left < right; ++left, --right) {
            std::swap_ranges(row + 3 * left, row + 3 * left + 3, row + 3 * right);
        }
    }
}

void MirrorColumns(Bitmap& picture) {
    for (int top = 0, bottom = picture.Height() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(picture.Row(top), picture.Row(top) + picture.RowBytes(),
                         picture.Row(bottom));
    }
}

// Orientations 5 to 8: every output row gathers one column of the stored picture. The work goes
// in square tiles, so that the columns read stay in the cache.
Bitmap Transposed(const Bitmap& stored, int orientation) {
    const Turn turn{orientation, stored.Width(), stored.Height()};
    Bitmap turned;
    turned.ResizeForOverwrite(stored.Height(), stored.Width());
    constexpr int kTile = 32;
    for (int tileY = 0; tileY < turned.Height(); tileY += kTile) {
        const int endY = std::min(tileY + kTile, turned.Height());
        for (int tileX = 0; tileX < turned.Width(); tileX += kTile) {
            const int endX = std::min(tileX + kTile, turned.Width());
            for (int y = tileY; y < endY; ++y) {
                std::uint8_t* out = turned.Row(y);
                const std::size_t sourceX = static_cast<std::size_t>(turn.SourceX(y)) * 3;
                for (int x = tileX; x < endX; ++x) {
                    std::memcpy(out + static_cast<std::size_t>(x) * 3,
                                stored.Row(turn.SourceY(x)) + sourceX, 3);
                }
            }
        }
    }
    return turned;
}

} // namespace

int ExifOrientation(std::span<const std::uint8_t> app1) {
    static constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kExifHeader || std::memcmp(app1.data(), kExifHeader, 6) != 0) {
        return kUpright;
    }
    TiffReader tiff{app1.subspan(sizeof kExifHeader), true};
    if (!tiff.Has(0, 8)) {
        return kUpright;
    }
    if (tiff.data[0] == 'I' && tiff.data[1] == 'I') {
        tiff.little = true;
    } else if (tiff.data[0] == 'M' && tiff.data[1] == 'M') {
        tiff.little = false;
    } else {
        return kUpright;
    }
    if (tiff.U16(2) != 42) {
        return kUpright;
    }
    // Offsets count from the start of the TIFF header.
    const std::size_t directory = tiff.U32(4);
    if (directory < 8 || !tiff.Has(directory, 2)) {
        return kUpright;
    }
    const unsigned entries = tiff.U16(directory);
    std::size_t entry = directory + 2;
    for (unsigned i = 0; i < entries && tiff.Has(entry, kEntrySize); ++i, entry += kEntrySize) {
        if (tiff.U16(entry) != kOrientationTag) {
            continue;
        }
        // One SHORT, held in the first two bytes of the entry's value field.
        if (tiff.U16(entry + 2) != kTypeShort || tiff.U32(entry + 4) != 1) {
            return kUpright;
        }
        const unsigned value = tiff.U16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : kUpright;
    }
    return kUpright;
}

Bitmap TurnUpright(Bitmap picture, int orientation) {
    switch (orientation) {
    case 2:
        MirrorRows(picture);
        return picture;
    case 3:
        MirrorRows(picture);
        MirrorColumns(picture);
        return picture;
    case 4:
        MirrorColumns(picture);
        return picture;
    case 5:
    case 6:
    case 7:
    case 8:
        return Transposed(picture, orientation);
    default:
        return picture;
    }
}

} // namespace pagimar
