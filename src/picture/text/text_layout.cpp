#include "picture/text/text_layout.h"

#include "common/errors.h"
#include "common/messages.h"
#include "common/utf8.h"
#include "picture/text/angles.h"
#include "picture/text/maketext.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <utility>

namespace pagimar {
namespace text {
namespace {

// The face's Windows ascent and descent in font units: the OS/2 usWin values when present,
// else the font's ascender and descender.
struct VerticalUnits {
    long ascent;
    long descent;
};

VerticalUnits WinVerticalUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        return {static_cast<long>(os2->usWinAscent), static_cast<long>(os2->usWinDescent)};
    }
    if (face->ascender - face->descender > 0) {
        return {face->ascender, -static_cast<long>(face->descender)};
    }
    return {face->units_per_EM, 0};
}

void SetEmSize(FT_Face face, FT_F26Dot6 em26) {
    if (FT_Set_Char_Size(face, em26, em26, 72, 72) != 0) {
        throw Error(FontFaultMessage(FontFault::kSize,
                                     face->family_name != nullptr ? face->family_name : ""));
    }
}

FT_UInt GlyphIndex(FT_Face face, char32_t cp) {
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0 && face->charmap != nullptr &&
        face->charmap->encoding == FT_ENCODING_MS_SYMBOL && cp < 0x100) {
        index = FT_Get_Char_Index(face, 0xF000 + cp);
    }
    return index;
}

} // namespace

Sizing ComputeSizing(FT_Face face, int size) {
    const long double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const VerticalUnits v = WinVerticalUnits(face);
    const long double units = static_cast<long double>(v.ascent + v.descent);
    Sizing s;
    if (size >= 0) {
        const int cell = std::min(size == 0 ? kDefaultCellHeight : size, kMaxFontHeight);
        s.cell = cell;
        s.ascent = static_cast<int>(RoundEven(cell * v.ascent / units));
        s.em26 = static_cast<FT_F26Dot6>(RoundEven(cell * 64.0L * upem / units));
    } else {
        const int em = size < -kMaxFontHeight ? kMaxFontHeight : -size;
        s.ascent = static_cast<int>(RoundEven(em * v.ascent / upem));
        s.cell = s.ascent + static_cast<int>(RoundEven(em * v.descent / upem));
        s.em26 = static_cast<FT_F26Dot6>(em) * 64;
    }
    s.ascent = std::clamp(s.ascent, 0, std::max(s.cell, 0));
    s.em26 = std::max<FT_F26Dot6>(s.em26, 1);
    return s;
}

LineLayout::LineLayout(fonts::FaceAccess& access, const FontChoice& choice, int size)
    : access_(access), choice_(choice),
      primary_(access.Match(choice.family, choice.bold, choice.italic)),
      sizing_(ComputeSizing(primary_.face, size)) {
    Prepare(primary_.face);
}

void LineLayout::Append(const std::u32string& text, bool keepOutlines) {
    for (char32_t cp : text) {
        const fonts::Face* face = &primary_;
        FT_UInt index = GlyphIndex(primary_.face, cp);
        if (index == 0) {
            if (const fonts::Face* other =
                    access_.MatchCovering(choice_.family, choice_.bold, choice_.italic, cp)) {
                face = other;
                Prepare(face->face);
                index = GlyphIndex(face->face, cp);
            }
        }
        AppendGlyph(*face, index, keepOutlines);
    }
}

// Sets the em size on a face the first time this line uses it.
void LineLayout::Prepare(FT_Face face) {
    if (std::find(sized_.begin(), sized_.end(), face) == sized_.end()) {
        SetEmSize(face, sizing_.em26);
        sized_.push_back(face);
    }
}

void LineLayout::AppendGlyph(const fonts::Face& face, FT_UInt index, bool keepOutlines) {
    if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return; // a damaged glyph is left out, as a font mapper would
    }
    FT_GlyphSlot slot = face.face->glyph;
    if (face.embolden) {
        FT_GlyphSlot_Embolden(slot);
    }
    if (face.oblique) {
        FT_GlyphSlot_Oblique(slot);
    }
    PlacedGlyph placed;
    placed.pen = run_.width;
    if (keepOutlines && slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        FT_Glyph copy = nullptr;
        if (FT_Get_Glyph(slot, &copy) == 0) {
            placed.glyph.reset(copy);
        }
    }
    run_.width += (slot->advance.x + 32) >> 6;
    if (placed.glyph) {
        run_.glyphs.push_back(std::move(placed));
    }
}

} // namespace text

TextExtent MeasureText(std::string_view text, std::string_view fontName, int size) {
    fonts::FaceAccess access;
    text::LineLayout line(access, {fontName, false, false}, size);
    line.Append(DecodeUtf8(text), false);
    return {line.run().width, line.sizing().cell};
}

} // namespace pagimar
