#include "picture/text/maketext.h"

#include "common/utf8.h"
#include "picture/text/angles.h"
#include "picture/text/font_cache.h"
#include "picture/text/glyph_raster.h"
#include "picture/text/style_bars.h"
#include "picture/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace pagimar {

using text::ClampToInt;
using text::NormalizeAngle;
using text::Radians;
using text::RoundEven;

FontRecord MakeFontRecord(int height, int angle, bool rotate, const TextFont& font) {
    FontRecord record;
    record.height = height;
    record.escapement = rotate ? NormalizeAngle(angle) * 10 : 0;
    record.weight = font.style == kFontBold ? 700 : 0;
    record.italic = font.style == kFontItalic;
    record.underline = font.style == kFontUnderline;
    record.strikeOut = font.style == kFontStrikeOut;
    record.charset = font.charset;
    record.faceName = font.name;
    return record;
}

TextBox RotatedBox(int width, int height, int angle) {
    TextBox box{width, height, 0, 0};
    const int A = NormalizeAngle(angle);
    const int a = A < 0 ? -A : A;
    const long double W = width;
    const long double H = height;
    if (a <= 90) {
        const long double ra = Radians(a);
        box.width = ClampToInt(RoundEven(W * std::cos(ra) + H * std::sin(ra)));
        box.height = ClampToInt(RoundEven(H * std::cos(ra) + W * std::sin(ra)));
        if (A >= 0) {
            box.originX = 0;
            box.originY = ClampToInt(RoundEven(W * std::sin(Radians(A))));
        } else {
            box.originX = ClampToInt(RoundEven(H * std::cos(Radians(90 - a))));
            box.originY = 0;
        }
    } else {
        const long double rb = Radians(a - 90);
        box.width = ClampToInt(RoundEven(W * std::sin(rb) + H * std::cos(rb)));
        box.height = ClampToInt(RoundEven(H * std::sin(rb) + W * std::cos(rb)));
        if (A > 0) {
            box.originX = ClampToInt(RoundEven(box.width - H * std::cos(rb)));
            box.originY = box.height;
        } else {
            box.originX = box.width;
            box.originY = ClampToInt(RoundEven(H * std::sin(rb)));
        }
    }
    return box;
}

TColor InkColor(TColor color) {
    const int red = std::clamp(RedOf(color), 1, 254);
    return RgbColor(red, GreenOf(color), BlueOf(color));
}

void RotatedTextOut(Bitmap& canvas, std::string_view text, int x, int y, int angle, int height,
                    bool rotate, const TextFont& font) {
    const FontRecord record = MakeFontRecord(height, angle, rotate, font);
    fonts::FaceAccess access;
    text::LineLayout line(access, {record.faceName, record.weight == 700, record.italic},
                          record.height);
    line.Append(DecodeUtf8(text), true);
    const text::Placement placement(x, y, line.sizing().ascent, record.escapement / 10);
    text::DrawGlyphs(access.Library(), canvas, line.run(), placement, font.color);
    text::DrawStyleBars(access.Library(), canvas, placement, line.PrimaryFace(), line.run().width,
                        {record.underline, record.strikeOut}, font.color);
}

namespace {

// A stamp laid out and placed on a picture: its line of text, the turned box and the part of
// the picture the box covers, [left, right) x [top, bottom), empty when it covers nothing.
class PlacedStamp {
public:
    PlacedStamp(const TextStamp& stamp, int width, int height)
        : line_(access_, {stamp.fontName, false, false, stamp.style.face}, stamp.size),
          silhouette_(stamp.colourGlyphs == ColourGlyphs::kSilhouette),
          bars_(text::StyleBars{stamp.style.underline, stamp.style.strikeOut}) {
        // The box: the text plus one space wide, one cell high, in the style's face; the bars
        // run under the text alone.
        line_.Append(DecodeUtf8(stamp.text), true);
        textWidth_ = line_.run().width;
        line_.Append(U" ", false);
        box_ = TextBox{ClampToInt(line_.run().width), line_.sizing().cell, 0, 0};

        // The turned box and where the text's top-left corner lies in it.
        drawAngle_ = stamp.rotate ? NormalizeAngle(stamp.angle) : 0;
        if (stamp.rotate) {
            box_ = RotatedBox(box_.width, box_.height, stamp.angle);
        }
        if (drawAngle_ == 0) {
            box_.originX = 0;
            box_.originY = 0;
        }

        // Where the box lands in the picture.
        left_ = std::max(stamp.x, 1);
        top_ = std::max(stamp.y, 1);
        right_ = static_cast<int>(
            std::min<long long>(static_cast<long long>(left_) + std::max(box_.width, 0), width));
        bottom_ = static_cast<int>(
            std::min<long long>(static_cast<long long>(top_) + std::max(box_.height, 0), height));
    }

    [[nodiscard]] bool Empty() const { return right_ <= left_ || bottom_ <= top_; }
    [[nodiscard]] RowSpan Rows() const { return Empty() ? RowSpan{} : RowSpan{top_, bottom_}; }

    // Draws the stamp in `ink` into `rows`, which hold the picture's rows from `firstRow` on.
    void Draw(Bitmap& rows, int firstRow, TColor ink) {
        // Only the box's part of the picture is rendered: the temporary picture is the clipped
        // box, never larger than the text's box.
        Bitmap temporary(right_ - left_, bottom_ - top_);
        const text::Placement placement(box_.originX, box_.originY, line_.sizing().ascent,
                                        drawAngle_);
        text::DrawGlyphs(access_.Library(), temporary, line_.run(), placement, ink,
                         silhouette_ ? text::ColourPictures::kSilhouette
                                     : text::ColourPictures::kLeaveOut);
        text::DrawStyleBars(access_.Library(), temporary, placement, line_.PrimaryFace(),
                            textWidth_, bars_, ink);

        // Every pixel that is not background becomes ink in the target, row by row.
        const auto blue = static_cast<std::uint8_t>(BlueOf(ink));
        const auto green = static_cast<std::uint8_t>(GreenOf(ink));
        const auto red = static_cast<std::uint8_t>(RedOf(ink));
        const int from = std::max(top_, firstRow);
        const int to = std::min(bottom_, firstRow + rows.Height());
        for (int row = from; row < to; ++row) {
            const std::uint8_t* in = temporary.Row(row - top_);
            std::uint8_t* out = rows.Row(row - firstRow) + 3 * static_cast<std::size_t>(left_);
            for (int column = 0; column < right_ - left_; ++column) {
                if (in[3 * column + 2] != 255) {
                    out[3 * column] = blue;
                    out[3 * column + 1] = green;
                    out[3 * column + 2] = red;
                }
            }
        }
        if (!silhouette_) {
            BlendColourGlyphs(rows, firstRow, placement, from, to);
        }
    }

private:
    // Lays the colour glyphs over the picture's rows [from, to), cut to the box as the ink is.
    void BlendColourGlyphs(Bitmap& rows, int firstRow, const text::Placement& placement, int from,
                           int to) {
        for (const text::PlacedGlyph& placed : line_.run().glyphs) {
            if (!placed.image || placed.image->Mask()) {
                continue; // drawn with the ink
            }
            text::ForEachImagePixel(*placed.image, placement, placed.pen, right_ - left_,
                                    bottom_ - top_, [&](int x, int y, const std::uint8_t* bgra) {
                                        const int row = top_ + y;
                                        if (row >= from && row < to) {
                                            text::BlendOver(
                                                rows.Row(row - firstRow) +
                                                    3 * (static_cast<std::size_t>(left_) + x),
                                                bgra);
                                        }
                                    });
        }
    }

    fonts::FaceAccess access_;
    text::LineLayout line_;
    bool silhouette_ = false;
    text::StyleBars bars_;
    long long textWidth_ = 0;
    TextBox box_;
    int drawAngle_ = 0;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

} // namespace

void StampText(Bitmap& target, const TextStamp& stamp) {
    StampTextOnRows(target, 0, target.Height(), stamp);
}

RowSpan StampRows(const TextStamp& stamp, int width, int height) {
    if (stamp.text.empty()) {
        return {};
    }
    return PlacedStamp(stamp, width, height).Rows();
}

void StampTextOnRows(Bitmap& rows, int firstRow, int pictureHeight, const TextStamp& stamp) {
    if (stamp.text.empty()) {
        return; // the temporary picture would hold white only
    }
    PlacedStamp placed(stamp, rows.Width(), pictureHeight);
    if (!placed.Empty()) {
        placed.Draw(rows, firstRow, InkColor(stamp.color));
    }
}

} // namespace pagimar
