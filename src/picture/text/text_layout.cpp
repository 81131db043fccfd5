#include "picture/text/text_layout.h"

#include "common/errors.h"
#include "common/messages.h"
#include "common/utf8.h"
#include "picture/text/angles.h"
#include "picture/text/maketext.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <iterator>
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

// Chooses the strike a colour face's pictures are taken from: the smallest at least as large as
// the em (shrinking keeps the most detail), else the largest. Returns the scale from the strike
// to the em, 0 when the face has no strike to select.
double SelectStrike(FT_Face face, FT_F26Dot6 em26) {
    int best = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Pos ppem = face->available_sizes[i].y_ppem;
        if (ppem <= 0) {
            continue;
        }
        if (best < 0) {
            best = i;
            continue;
        }
        const FT_Pos bestPpem = face->available_sizes[best].y_ppem;
        const bool fits = ppem >= em26;
        const bool bestFits = bestPpem >= em26;
        if (fits != bestFits ? fits : (fits ? ppem < bestPpem : ppem > bestPpem)) {
            best = i;
        }
    }
    if (best < 0 || FT_Select_Size(face, best) != 0) {
        return 0;
    }
    return static_cast<double>(em26) / static_cast<double>(face->available_sizes[best].y_ppem);
}

// The characters shown as emoji rather than as text unless U+FE0E follows them: Unicode 15.0's
// Emoji_Presentation ranges (emoji-data.txt), first and last.
constexpr std::pair<char32_t, char32_t> kEmojiPresentation[] = {
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
    {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251},
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C}, {0x1FA80, 0x1FA88},
    {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8},
};

bool IsEmojiPresentation(char32_t cp) {
    const auto* after =
        std::upper_bound(std::begin(kEmojiPresentation), std::end(kEmojiPresentation), cp,
                         [](char32_t c, const auto& range) { return c < range.first; });
    return after != std::begin(kEmojiPresentation) && cp <= std::prev(after)->second;
}

// The variation selectors that ask for the character before them as text or as an emoji.
constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kEmojiSelector = 0xFE0F;

// A variation selector says how to show the character before it; it has no glyph of its own.
bool IsVariationSelector(char32_t cp) {
    return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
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
      primary_(choice.style.empty() ? access.Match(choice.family, choice.bold, choice.italic)
                                    : access.MatchStyle(choice.family, choice.style)),
      sizing_(ComputeSizing(primary_.face, size)) {
    if (!choice.style.empty()) {
        // The faces for characters the style's face lacks are of its weight and slant.
        choice_.bold = primary_.bold;
        choice_.italic = primary_.italic;
    }
    Prepare(primary_);
}

void LineLayout::Append(const std::u32string& text, bool keepOutlines) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Choice choice = Choose(text[i], i + 1 < text.size() ? text[i + 1] : 0);
        if (choice.face != nullptr) {
            AppendGlyph(*choice.face, choice.index, keepOutlines);
        }
    }
}

LineLayout::Choice LineLayout::Choose(char32_t cp, char32_t next) {
    const FT_UInt index = GlyphIndex(primary_.face, cp);
    // U+FE0F after a character asks for it as an emoji. A face that has the selector draws
    // both as it has them; otherwise a colour face draws the character when one has it.
    const bool asEmoji = next == kEmojiSelector && GlyphIndex(primary_.face, next) == 0;
    if (index != 0 && !asEmoji) {
        return {&primary_, index};
    }
    if (index == 0 && IsVariationSelector(cp)) {
        return {}; // said how to show the character before it
    }
    const bool colourFirst = asEmoji || (IsEmojiPresentation(cp) && next != kTextSelector);
    if (const fonts::Face* other = Covering(cp, colourFirst, index != 0)) {
        return {other, GlyphIndex(other->face, cp)};
    }
    return {&primary_, index}; // the face's own glyph, or its missing-glyph box
}

const fonts::Face* LineLayout::Covering(char32_t cp, bool colourFirst, bool colourOnly) {
    const fonts::Face* face =
        access_.MatchCovering(choice_.family, choice_.bold, choice_.italic, cp, colourFirst);
    if (face == nullptr || (colourOnly && !face->colour) || Prepare(*face) == 0) {
        return nullptr;
    }
    return face;
}

double LineLayout::Prepare(const fonts::Face& face) {
    const auto it = std::find_if(sized_.begin(), sized_.end(),
                                 [&](const SizedFace& sized) { return sized.face == face.face; });
    if (it != sized_.end()) {
        return it->scale;
    }
    SizedFace sized{face.face, 1};
    if (face.colour) {
        sized.scale = SelectStrike(face.face, sizing_.em26);
    } else {
        SetEmSize(face.face, sizing_.em26);
    }
    sized_.push_back(sized);
    return sized.scale;
}

void LineLayout::AppendGlyph(const fonts::Face& face, FT_UInt index, bool keepOutlines) {
    if (face.colour) {
        AppendPicture(face, index, keepOutlines);
        return;
    }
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

// A glyph of a colour face: the strike's picture, its advance scaled to the line's em size and
// rounded to whole pixels as an outline's is.
void LineLayout::AppendPicture(const fonts::Face& face, FT_UInt index, bool keepPicture) {
    const double scale = Prepare(face);
    if (FT_Load_Glyph(face.face, index, FT_LOAD_COLOR) != 0) {
        return; // a damaged glyph is left out, as an outline's is
    }
    FT_GlyphSlot slot = face.face->glyph;
    PlacedGlyph placed;
    placed.pen = run_.width;
    if (keepPicture) {
        placed.image = GlyphImage::FromSlot(access_.Library(), slot, scale);
    }
    run_.width +=
        static_cast<long long>(std::floor(static_cast<double>(slot->advance.x) * scale / 64 + 0.5));
    if (placed.image) {
        run_.glyphs.push_back(std::move(placed));
    }
}

} // namespace text

TextExtent MeasureText(std::string_view text, std::string_view fontName, int size,
                       std::string_view faceStyle) {
    fonts::FaceAccess access;
    text::LineLayout line(access, {fontName, false, false, faceStyle}, size);
    line.Append(DecodeUtf8(text), false);
    return {line.run().width, line.sizing().cell};
}

FontFamilyStyles FindFamilyStyles(std::string_view fontName) {
    fonts::FaceAccess access;
    fonts::FamilyStyles found = access.Styles(fontName);
    return {std::move(found.family), std::move(found.styles)};
}

std::string FaceStyleKey(std::string_view faceStyle) {
    return fonts::StyleKey(faceStyle);
}

bool FamilyHasFaceStyle(std::string_view fontName, std::string_view faceStyle) {
    fonts::FaceAccess access;
    return access.HasStyle(fontName, faceStyle);
}

} // namespace pagimar
