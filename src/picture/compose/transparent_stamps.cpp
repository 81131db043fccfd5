/*
 * Finds which pixels a group of stamps would change by drawing the group twice, once on a white
 * ground and once on a black one, and comparing the results. StampTransparent first joins the
 * stamps' clipped boxes, then draws on two grounds of that size. RgbaFromBlackAndWhite turns each
 * pair of pixels into colour and alpha, which are then encoded as a PNG. Both grounds must get the
 * same stamps in the same order, since a difference between them is read as transparency.
 */
#include "picture/compose/transparent_stamps.h"

#include "picture/codec/png_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pagimar {

namespace {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
    [[nodiscard]] bool Empty() const { return right <= left || bottom <= top; }
};

// Where StampText puts an unturned stamp's box on the picture, cut at its edges.
Box StampBox(const TextStamp& stamp, int width, int height) {
    const RowSpan rows = StampRows(stamp, width, height);
    if (rows.Empty()) {
        return {};
    }
    Box box;
    // A corner left of column 1 is moved to 1, as in the placement further down; the two must
    // agree or the box would not cover the drawn text.
    box.left = std::max(stamp.x, 1);
    box.top = rows.top;
    box.bottom = rows.bottom;
    const long long wide =
        MeasureText(stamp.text + " ", stamp.fontName, stamp.size, stamp.style.face).width;
    // The sum is made in 64 bits and cut to the picture's width before narrowing. A stamp starting
    // beyond the right edge gets right <= left, so it counts as empty.
    box.right = static_cast<int>(std::min<long long>(box.left + std::max(wide, 0LL), width));
    return box;
}

} // namespace

std::vector<std::uint8_t> RgbaFromBlackAndWhite(const Bitmap& overBlack, const Bitmap& overWhite) {
    if (overBlack.Width() != overWhite.Width() || overBlack.Height() != overWhite.Height()) {
        throw std::invalid_argument("RgbaFromBlackAndWhite: the pictures differ in size");
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(overBlack.Width()) *
                                   static_cast<std::size_t>(overBlack.Height()) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < overBlack.Height(); ++y) {
        const std::uint8_t* black = overBlack.Row(y);
        const std::uint8_t* white = overWhite.Row(y);
        for (int x = 0; x < overBlack.Width(); ++x, black += 3, white += 3, out += 4) {
            int through = 0; // how much of the ground shows, summed over the channels
            for (int c = 0; c < 3; ++c) {
                through += std::clamp(white[c] - black[c], 0, 255);
            }
            // Adding 1 before dividing by 3 rounds to nearest: a sum of 383 gives 128, so alpha is
            // 127.
            const int alpha = 255 - (through + 1) / 3;
            out[3] = static_cast<std::uint8_t>(alpha);
            for (int c = 0; c < 3; ++c) {
                // The bitmap holds blue, green, red; the PNG wants red first.
                const int value = alpha == 0 ? 0 : (black[2 - c] * 255 + alpha / 2) / alpha;
                // Alpha is a mean, so one channel may exceed it: black 130 with alpha 127 gives
                // 261, held to 255.
                out[c] = static_cast<std::uint8_t>(std::min(value, 255));
            }
        }
    }
    return rgba;
}

std::optional<TransparentStamps> StampTransparent(std::span<const TextStamp> stamps,
                                                  int pictureWidth, int pictureHeight) {
    Box all;
    for (const TextStamp& stamp : stamps) {
        if (stamp.rotate && stamp.angle != 0) {
            throw std::invalid_argument("StampTransparent: a turned stamp");
        }
        const Box box = StampBox(stamp, pictureWidth, pictureHeight);
        if (box.Empty()) {
            continue;
        }
        // The first box is taken whole; joining it with the initial zeros would pin left and top
        // to 0.
        if (all.Empty()) {
            all = box;
        } else {
            all = {std::min(all.left, box.left), std::min(all.top, box.top),
                   std::max(all.right, box.right), std::max(all.bottom, box.bottom)};
        }
    }
    if (all.Empty()) {
        return std::nullopt;
    }
    // The grounds hold the union box from their pixel (1, 1) on, so that no stamp is moved by
    // StampText's least corner (1, 1), and end where the picture ends, so that the stamps are
    // cut where the picture cut them.
    const int width = all.right - all.left;
    const int height = all.bottom - all.top;
    Bitmap overWhite(width + 1, height + 1);
    Bitmap overBlack(width + 1, height + 1);
    std::memset(overBlack.Data(), 0, overBlack.RowBytes() * static_cast<std::size_t>(height + 1));
    for (const TextStamp& stamp : stamps) {
        TextStamp moved = stamp;
        // With all.left at 40, a stamp at x 55 lands in column 16.
        moved.x = std::max(stamp.x, 1) - all.left + 1;
        moved.y = std::max(stamp.y, 1) - all.top + 1;
        StampText(overWhite, moved);
        StampText(overBlack, moved);
    }
    Bitmap black(width, height);
    Bitmap white(width, height);
    for (int y = 0; y < height; ++y) {
        // Drops the one-pixel margin: one row down and 3 bytes, one pixel, in.
        std::memcpy(black.Row(y), overBlack.Row(y + 1) + 3, black.RowBytes());
        std::memcpy(white.Row(y), overWhite.Row(y + 1) + 3, white.RowBytes());
    }
    TransparentStamps out;
    out.png = EncodePngRgba(width, height, RgbaFromBlackAndWhite(black, white));
    out.left = all.left;
    out.top = all.top;
    out.width = width;
    out.height = height;
    return out;
}

} // namespace pagimar
