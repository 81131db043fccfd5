#pragma once

// Internal to text stamping (it brings in FreeType): the Win32 font-height rules and the
// layout of one line of text, glyph by glyph, with characters the face lacks taken from a
// face that has them: emoji from a colour face when one has them, at the em size of the line.

#include "picture/text/font_cache.h"
#include "picture/text/glyph_image.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagimar::text {

// The font height applied to the face: the em size set on it, the character-cell height and
// the ascent (the baseline's distance below the top of the cell), in pixels.
struct Sizing {
    FT_F26Dot6 em26 = 64;
    int cell = 0;
    int ascent = 0;
};

// The sizing of a Win32 font height (maketext.h) for `face`.
[[nodiscard]] Sizing ComputeSizing(FT_Face face, int size);

struct GlyphDeleter {
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphDeleter>;

struct PlacedGlyph {
    GlyphPtr glyph;                  // the glyph's outline in pixels, its origin on the baseline
    std::optional<GlyphImage> image; // or its picture, from a colour face
    long long pen = 0;               // pixels from the reference point along the baseline
};

// Glyphs and their pen positions along the baseline.
struct Run {
    std::vector<PlacedGlyph> glyphs;
    long long width = 0; // sum of the advances, pixels
};

// A face asked for by family and either bold and italic (FaceAccess::Match) or, when `style`
// is neither empty nor "regular", a title style (FaceAccess::MatchStyle, which then decides
// the weight and slant).
struct FontChoice {
    std::string_view family;
    bool bold = false;
    bool italic = false;
    std::string_view style{};
};

// One line of text in the face fontconfig matches for a choice, at one font height. The face
// access must outlive it: the faces it uses stay locked and sized for this line.
class LineLayout {
public:
    LineLayout(fonts::FaceAccess& access, const FontChoice& choice, int size);
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;

    // Lays `text` out after what is already laid out. With `keepOutlines` clear only the
    // advances are taken (measuring, or a margin that is never drawn).
    void Append(const std::u32string& text, bool keepOutlines);

    [[nodiscard]] FT_Face PrimaryFace() const { return primary_.face; }
    [[nodiscard]] const Sizing& sizing() const { return sizing_; }
    [[nodiscard]] Run& run() { return run_; }

private:
    // A face in use on this line and what its pictures are scaled by (1 for outlines).
    struct SizedFace {
        FT_Face face = nullptr;
        double scale = 1;
    };

    // The face that draws `cp`, and the glyph, given the character after it (0 at the end).
    struct Choice {
        const fonts::Face* face = nullptr;
        FT_UInt index = 0;
    };
    [[nodiscard]] Choice Choose(char32_t cp, char32_t next);
    // A face other than the primary one for `cp`, sized for the line; nullptr when none has it
    // (or, with `colourOnly`, no colour face has it). `colourFirst` prefers a colour face.
    [[nodiscard]] const fonts::Face* Covering(char32_t cp, bool colourFirst, bool colourOnly);
    // Sizes a face for the line the first time the line uses it. Returns what its pictures
    // are scaled by: 1 for an outline face, 0 for a colour face that offers no size.
    double Prepare(const fonts::Face& face);
    void AppendGlyph(const fonts::Face& face, FT_UInt index, bool keepOutlines);
    void AppendPicture(const fonts::Face& face, FT_UInt index, bool keepPicture);

    fonts::FaceAccess& access_;
    FontChoice choice_;
    const fonts::Face& primary_;
    Sizing sizing_;
    std::vector<SizedFace> sized_;
    Run run_;
};

} // namespace pagimar::text
