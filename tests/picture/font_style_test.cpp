// The title font's style: bold and italic drawn in the family's own faces, found through
// fontconfig, synthetic only where the family has none; underline and strike-out as bars.
#include "picture/text/font_cache.h"
#include "picture/text/glyph_raster.h"
#include "picture/text/maketext.h"
#include "picture/text/text_layout.h"
#include "picture_test_util.h"

#include <algorithm>
#include <cstdint>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include FT_SYNTHESIS_H

namespace pagimar {
namespace {

using test::Grey;
using test::kGrey;
using test::SamePixels;

constexpr int kSize = 60; // the cell height: large enough for the faces to differ clearly
constexpr int kX = 10;
constexpr int kY = 10;

bool Inked(const Bitmap& picture, int x, int y) {
    const std::uint8_t* p = picture.Row(y) + 3 * x;
    return p[0] != kGrey || p[1] != kGrey || p[2] != kGrey;
}

// The pixels no longer grey: how many and their bounding box (inclusive).
struct Ink {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
};

Ink FindInk(const Bitmap& picture) {
    Ink ink;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (!Inked(picture, x, y)) {
                continue;
            }
            if (ink.count++ == 0) {
                ink.left = ink.right = x;
                ink.top = ink.bottom = y;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// How many pixels of row `y` are inked.
int RowInk(const Bitmap& picture, int y) {
    int count = 0;
    for (int x = 0; x < picture.Width(); ++x) {
        count += Inked(picture, x, y) ? 1 : 0;
    }
    return count;
}

Bitmap Stamped(const std::string& text, const char* face, const StampStyle& style) {
    Bitmap picture = Grey(400, 100);
    TextStamp stamp{text, face, 0, kX, kY, kSize};
    stamp.style = style;
    StampText(picture, stamp);
    return picture;
}

Bitmap Stamped(const std::string& text, const char* face, const char* faceStyle) {
    return Stamped(text, face, StampStyle{faceStyle});
}

// The file fontconfig lists for a family's face of one style name, as installed. A
// configuration of its own, freed again: the library's global one stays behind at exit.
std::string FaceFile(const char* family, const char* style) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(config, pattern, objects);
    std::string file;
    FcChar8* value = nullptr;
    if (set != nullptr && set->nfont == 1 &&
        FcPatternGetString(set->fonts[0], FC_FILE, 0, &value) == FcResultMatch) {
        file = reinterpret_cast<const char*>(value);
    }
    if (set != nullptr) {
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// The stamp drawn by hand from one font file, without any face lookup: its glyphs by their
// code points, made bold or slanted with FreeType's own synthesis when asked, on the stamp's
// baseline, cut to its box (the text and one space by the cell), inked as StampText inks.
Bitmap StampedFromFile(const std::u32string& text, const std::string& file, bool embolden,
                       bool oblique) {
    FT_Library library = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    const text::Sizing sizing = text::ComputeSizing(face, kSize);
    EXPECT_EQ(FT_Set_Char_Size(face, sizing.em26, sizing.em26, 72, 72), 0);
    text::Run run;
    for (const char32_t cp : text + U" ") {
        EXPECT_EQ(
            FT_Load_Glyph(face, FT_Get_Char_Index(face, cp), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP),
            0);
        if (embolden) {
            FT_GlyphSlot_Embolden(face->glyph);
        }
        if (oblique) {
            FT_GlyphSlot_Oblique(face->glyph);
        }
        text::PlacedGlyph placed;
        placed.pen = run.width;
        FT_Glyph glyph = nullptr;
        if (cp != U' ' && FT_Get_Glyph(face->glyph, &glyph) == 0) {
            placed.glyph.reset(glyph);
            run.glyphs.push_back(std::move(placed));
        }
        run.width += (face->glyph->advance.x + 32) >> 6;
    }
    Bitmap box(static_cast<int>(run.width), sizing.cell);
    text::DrawGlyphs(library, box, run, text::Placement(0, 0, sizing.ascent, 0), 0);
    run.glyphs.clear();
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    Bitmap picture = Grey(400, 100);
    for (int y = 0; y < box.Height(); ++y) {
        for (int x = 0; x < box.Width(); ++x) {
            if (box.Row(y)[3 * x + 2] != 255) {
                std::uint8_t* p = picture.Row(kY + y) + 3 * (kX + x);
                p[0] = 0;
                p[1] = 0;
                p[2] = 1; // InkColor(0)
            }
        }
    }
    return picture;
}

const char* const kTitle = "Título";
const std::u32string kTitle32 = U"Título";

// Arial is Liberation Sans, which has a Bold, an Italic and a Bold Italic face of its own: the
// stamp draws exactly what those files draw, not a synthetic bold or slant of the regular one.
TEST(FontStyle, BoldAndItalicAreTheFamilysOwnFaces) {
    const std::string regularFile = FaceFile("Liberation Sans", "Regular");
    const std::string boldFile = FaceFile("Liberation Sans", "Bold");
    const std::string italicFile = FaceFile("Liberation Sans", "Italic");
    const std::string boldItalicFile = FaceFile("Liberation Sans", "Bold Italic");
    ASSERT_NE(boldFile.find("LiberationSans-Bold.ttf"), std::string::npos) << boldFile;
    ASSERT_NE(italicFile.find("LiberationSans-Italic.ttf"), std::string::npos) << italicFile;
    ASSERT_NE(boldItalicFile.find("LiberationSans-BoldItalic.ttf"), std::string::npos);

    const Bitmap regular = Stamped(kTitle, "Arial", "");
    const Bitmap bold = Stamped(kTitle, "Arial", "bold");
    const Bitmap italic = Stamped(kTitle, "Arial", "italic");
    const Bitmap boldItalic = Stamped(kTitle, "Arial", "bold-italic");
    EXPECT_TRUE(SamePixels(regular, StampedFromFile(kTitle32, regularFile, false, false)));
    EXPECT_TRUE(SamePixels(bold, StampedFromFile(kTitle32, boldFile, false, false)));
    EXPECT_TRUE(SamePixels(italic, StampedFromFile(kTitle32, italicFile, false, false)));
    EXPECT_TRUE(SamePixels(boldItalic, StampedFromFile(kTitle32, boldItalicFile, false, false)));
    // Not the regular face made bold or slanted.
    EXPECT_FALSE(SamePixels(bold, StampedFromFile(kTitle32, regularFile, true, false)));
    EXPECT_FALSE(SamePixels(italic, StampedFromFile(kTitle32, regularFile, false, true)));

    // Heavier and wider; the italic leans: its ink starts further right at the top than at
    // the foot of the T.
    const Ink plainInk = FindInk(regular);
    const Ink boldInk = FindInk(bold);
    ASSERT_GT(plainInk.count, 300);
    EXPECT_GT(boldInk.count, plainInk.count * 5 / 4);
    EXPECT_GT(boldInk.Width(), plainInk.Width());
    EXPECT_FALSE(SamePixels(italic, regular));

    // The faces as the cache holds them: the files' own, nothing synthetic.
    fonts::FaceAccess access;
    const fonts::Face& boldFace = access.MatchStyle("Arial", "bold");
    EXPECT_STREQ(boldFace.face->family_name, "Liberation Sans");
    EXPECT_STREQ(boldFace.face->style_name, "Bold");
    EXPECT_FALSE(boldFace.embolden);
    EXPECT_FALSE(boldFace.oblique);
    EXPECT_STREQ(access.MatchStyle("Arial", "bold-italic").face->style_name, "Bold Italic");
}

// Droid Sans Fallback (the CJK face) has a regular face only: bold and italic are that face
// made bold and slanted with FreeType's synthesis, as a font mapper does.
TEST(FontStyle, AFamilyWithoutTheFaceGetsASyntheticOne) {
    const char* family = "Droid Sans Fallback";
    const std::string file = FaceFile(family, "Regular");
    ASSERT_FALSE(file.empty());
    const std::string text = "字体";
    const std::u32string text32 = U"字体";
    const Bitmap regular = Stamped(text, family, "");
    const Bitmap bold = Stamped(text, family, "bold");
    const Bitmap italic = Stamped(text, family, "italic");
    EXPECT_TRUE(SamePixels(regular, StampedFromFile(text32, file, false, false)));
    EXPECT_TRUE(SamePixels(bold, StampedFromFile(text32, file, true, false)));
    EXPECT_TRUE(SamePixels(italic, StampedFromFile(text32, file, false, true)));
    EXPECT_TRUE(SamePixels(Stamped(text, family, "bold-italic"),
                           StampedFromFile(text32, file, true, true)));
    EXPECT_GT(FindInk(bold).count, FindInk(regular).count * 11 / 10);
    EXPECT_FALSE(SamePixels(italic, regular));

    fonts::FaceAccess access;
    const fonts::Face& face = access.MatchStyle(family, "bold");
    EXPECT_TRUE(face.embolden);
    EXPECT_FALSE(face.oblique);
    EXPECT_EQ(face.face, access.Match(family, false, false).face);
}

// A style name of the family picks its face, in any letter case; the words and "regular" are
// what they say; a name the family lacks is drawn as its words say.
TEST(FontStyle, StyleNamesOfTheFamily) {
    const Bitmap boldItalic = Stamped(kTitle, "Arial", "bold-italic");
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Liberation Sans", "Bold Italic"), boldItalic));
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Arial", "bold italic"), boldItalic));
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Arial", "BOLD"), Stamped(kTitle, "Arial", "bold")));
    const Bitmap regular = Stamped(kTitle, "Arial", "");
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Arial", "regular"), regular));
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Arial", "Regular"), regular));
    // DejaVu Sans calls its regular face Book.
    EXPECT_TRUE(
        SamePixels(Stamped(kTitle, "DejaVu Sans", "Book"), Stamped(kTitle, "DejaVu Sans", "")));
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Arial", "SemiBold"), Stamped(kTitle, "Arial", "bold")));
    EXPECT_TRUE(SamePixels(Stamped(kTitle, "Arial", "Light"), regular));

    const FontFamilyStyles styles = FindFamilyStyles("Arial");
    EXPECT_EQ(styles.family, "Liberation Sans");
    EXPECT_EQ(styles.styles,
              (std::vector<std::string>{"Regular", "Italic", "Bold", "Bold Italic"}));
    EXPECT_TRUE(FamilyHasFaceStyle("Arial", "Bold Italic"));
    EXPECT_TRUE(FamilyHasFaceStyle("Arial", "boldItalic"));
    EXPECT_TRUE(FamilyHasFaceStyle("Droid Sans Fallback", "bold"));
    EXPECT_TRUE(FamilyHasFaceStyle("Arial", ""));
    EXPECT_FALSE(FamilyHasFaceStyle("Arial", "SemiBold"));
    EXPECT_FALSE(FamilyHasFaceStyle("Droid Sans Fallback", "Light"));

    // The box is measured in the style's face.
    EXPECT_GT(MeasureText(kTitle, "Arial", kSize, "bold").width,
              MeasureText(kTitle, "Arial", kSize).width);
    EXPECT_EQ(MeasureText(kTitle, "Arial", kSize, "regular").width,
              MeasureText(kTitle, "Arial", kSize).width);
}

// The underline lies below the baseline and the strike-out through the letters, each a bar as
// long as the text, at the face's own heights; the letters stay as they were.
TEST(FontStyle, UnderlineAndStrikeOutAreBarsUnderAndThroughTheText) {
    // No descender: the plain ink ends on the baseline.
    const Bitmap plain = Stamped(kTitle, "Arial", StampStyle{});
    const Bitmap underlined = Stamped(kTitle, "Arial", StampStyle{"", true, false});
    const Bitmap struck = Stamped(kTitle, "Arial", StampStyle{"", false, true});
    const Bitmap both = Stamped(kTitle, "Arial", StampStyle{"bold", true, true});
    const Ink plainInk = FindInk(plain);
    const int textWidth = static_cast<int>(MeasureText(kTitle, "Arial", kSize).width);
    const int baseline = plainInk.bottom; // the last row of the letters

    // Every pixel of the letters is still inked.
    for (const Bitmap* styled : {&underlined, &struck}) {
        for (int y = 0; y < plain.Height(); ++y) {
            for (int x = 0; x < plain.Width(); ++x) {
                ASSERT_TRUE(!Inked(plain, x, y) || Inked(*styled, x, y)) << x << "," << y;
            }
        }
    }
    // The underline: new rows below the baseline, each inked along the whole text, and
    // nothing of it past the text's advance.
    const Ink underInk = FindInk(underlined);
    EXPECT_GT(underInk.bottom, baseline + 2);
    EXPECT_LT(underInk.bottom, kY + kSize);
    int barRows = 0;
    for (int y = baseline + 1; y <= underInk.bottom; ++y) {
        if (RowInk(underlined, y) > 0) {
            EXPECT_EQ(RowInk(underlined, y), textWidth) << y;
            ++barRows;
        }
    }
    EXPECT_GE(barRows, 1);
    EXPECT_LE(barRows, 6);
    EXPECT_EQ(underInk.left, kX);
    EXPECT_EQ(underInk.right, kX + textWidth - 1);

    // The strike-out: rows within the letters' height inked along the whole text, which the
    // plain text never inks so.
    int struckRows = 0;
    for (int y = plainInk.top; y <= baseline; ++y) {
        if (RowInk(struck, y) == textWidth) {
            EXPECT_LT(RowInk(plain, y), textWidth) << y;
            EXPECT_GT(y, plainInk.top + (baseline - plainInk.top) / 3) << y;
            EXPECT_LT(y, baseline - (baseline - plainInk.top) / 6) << y;
            ++struckRows;
        }
    }
    EXPECT_GE(struckRows, 1);
    EXPECT_LE(struckRows, 6);
    EXPECT_EQ(FindInk(struck).bottom, baseline);

    // With a face of its own the bars take its heights and run under its wider text.
    const Ink bothInk = FindInk(both);
    EXPECT_EQ(bothInk.right,
              kX + static_cast<int>(MeasureText(kTitle, "Arial", kSize, "bold").width) - 1);
    EXPECT_GT(bothInk.bottom, baseline + 2);
}

// The default style is the stamp as it always was, turned or not.
TEST(FontStyle, TheDefaultStyleChangesNothing) {
    for (const int angle : {0, 30}) {
        Bitmap a = Grey(300, 200);
        Bitmap b = Grey(300, 200);
        TextStamp stamp{kTitle, "Arial", 0x123456, 40, 80, kSize, angle, true};
        StampText(a, stamp);
        stamp.style = StampStyle{"regular", false, false};
        StampText(b, stamp);
        EXPECT_TRUE(SamePixels(a, b)) << angle;
        stamp.style = StampStyle{"", true, false};
        Bitmap c = Grey(300, 200);
        StampText(c, stamp);
        EXPECT_FALSE(SamePixels(a, c)) << angle;
    }
}

} // namespace
} // namespace pagimar
