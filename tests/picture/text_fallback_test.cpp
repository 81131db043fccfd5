// Characters the chosen face lacks: drawn from the face fontconfig finds for them, emoji in
// colour from the colour face. The drawings are held against references made without the
// program: ImageMagick drawing the character from the font file fc-match names, and for an
// emoji the colour face's own picture (as FreeType decodes it from the font) scaled and laid
// over the picture by ImageMagick.

#include "picture/text/font_cache.h"
#include "picture/text/maketext.h"
#include "picture_test_util.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pagimar {
namespace {

using test::Grey;
using test::kGrey;

namespace fs = std::filesystem;

// Every test picture starts grey, so that any ink, black or white, shows.
constexpr const char* kFace = "Arial";

const std::uint8_t* At(const Bitmap& picture, int x, int y) {
    return picture.Row(y) + 3 * static_cast<std::size_t>(x);
}

bool IsGrey(const std::uint8_t* p) {
    return p[0] == kGrey && p[1] == kGrey && p[2] == kGrey;
}

// A pixel of a colour: its channels at least 60 apart (grey, black and white are not).
bool IsColoured(const std::uint8_t* p) {
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) >= 60;
}

std::string Hex(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(cp));
    return text;
}

std::string Utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// What a shell command prints; the test fails when it does not exit 0.
std::string Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"),
                                               pclose);
    std::string out;
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << command;
    return out;
}

// The font file fontconfig's own tool matches for a pattern.
std::string MatchedFile(const std::string& pattern) {
    return Output("fc-match -f '%{file}' " + test::Quote(pattern));
}

// Whether the font file has a glyph for `cp`, as fontconfig lists the faces that have it.
bool FileHas(const std::string& file, char32_t cp) {
    std::istringstream files(Output("fc-list -f '%{file}\\n' ':charset=" + Hex(cp) + "'"));
    for (std::string line; std::getline(files, line);) {
        if (line == file) {
            return true;
        }
    }
    return false;
}

// A character of `candidates` that the face kFace lacks and the face fontconfig matches for
// it has, with that face's file: what the stamp has to take from another face. A colour
// character asks fontconfig for a colour face, as the program does for emoji.
struct Outside {
    char32_t cp = 0;
    std::string file;
};
std::optional<Outside> FindOutside(const std::vector<char32_t>& candidates, bool colour) {
    const std::string own = MatchedFile(kFace);
    for (const char32_t cp : candidates) {
        const std::string pattern = std::string(kFace) + ":scalable=true:charset=" + Hex(cp) +
                                    (colour ? ":color=true" : "");
        const std::string file = MatchedFile(pattern);
        if (!FileHas(own, cp) && file != own && FileHas(file, cp)) {
            return Outside{cp, file};
        }
    }
    return std::nullopt;
}

// The row just below the baseline of a stamp made at (x, y): the bottom of an "H" there.
int BaselineRow(int size) {
    Bitmap picture = Grey(200, 200);
    StampText(picture, {"H", kFace, 0, 10, 10, size, 0, true});
    int bottom = -1;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (!IsGrey(At(picture, x, y))) {
                bottom = y;
            }
        }
    }
    return bottom + 1 - 10;
}

// A drawing made without the program, and the advance its maker gives the character.
struct Reference {
    Bitmap picture;
    double advance = 0;
};

// ImageMagick's drawing of `cp` from `file`, in black, at an em of `em` pixels, its pen at
// (x, baseline), over the grey picture; the advance is where ImageMagick leaves the pen.
Reference ImageMagickText(const fs::path& dir, const std::string& file, char32_t cp, int em, int x,
                          int baseline, int width, int height) {
    const std::string font =
        " -density 72 -pointsize " + std::to_string(em) + " -font " + test::Quote(file) + " ";
    const fs::path out = dir / "reference.ppm";
    test::RunTool("convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                  " xc:'rgb(200,200,200)'" + font + "-fill black -annotate +" + std::to_string(x) +
                  "+" + std::to_string(baseline) + " " + test::Quote(Utf8(cp)) + " -depth 8 " +
                  test::Quote(out));
    Reference reference{test::ReadPnm(out)};
    const std::string metrics = Output("convert -debug annotate xc:" + font + "-annotate +0+0 " +
                                       test::Quote(Utf8(cp)) + " null: 2>&1 | cat");
    const std::size_t origin = metrics.find("origin: ");
    EXPECT_NE(origin, std::string::npos) << metrics;
    if (origin != std::string::npos) {
        reference.advance = std::stod(metrics.substr(origin + 8));
    }
    return reference;
}

// The colour face's picture of `cp` as FreeType decodes it from its strike, scaled by
// ImageMagick to an em of `em` pixels and laid over the grey picture with the pen at
// (x, baseline); the advance is the strike's, scaled alike.
Reference ImageMagickEmoji(const fs::path& dir, const std::string& file, char32_t cp, int em, int x,
                           int baseline, int width, int height) {
    FT_Library library = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> keepLibrary(library,
                                                                          FT_Done_FreeType);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    if (face == nullptr) {
        return {};
    }
    std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> keepFace(face, FT_Done_Face);
    EXPECT_GT(face->num_fixed_sizes, 0);
    EXPECT_EQ(FT_Select_Size(face, 0), 0);
    EXPECT_EQ(FT_Load_Char(face, cp, FT_LOAD_COLOR), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    EXPECT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_BGRA);

    // The strike as a PAM with straight (not premultiplied) alpha.
    const fs::path strike = dir / "strike.pam";
    {
        std::ofstream pam(strike, std::ios::binary);
        pam << "P7\nWIDTH " << bitmap.width << "\nHEIGHT " << bitmap.rows
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            const unsigned char* row =
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (unsigned i = 0; i < bitmap.width; ++i) {
                const unsigned char* p = row + 4 * i;
                const int a = p[3];
                const auto straight = [a](int c) {
                    return static_cast<char>(a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a));
                };
                pam << straight(p[2]) << straight(p[1]) << straight(p[0]) << static_cast<char>(a);
            }
        }
    }
    const double scale = em / (face->available_sizes[0].y_ppem / 64.0);
    const double left = x + face->glyph->bitmap_left * scale;
    const double top = baseline - face->glyph->bitmap_top * scale;

    const fs::path out = dir / "reference.ppm";
    std::ostringstream command;
    command << "convert -size " << width << "x" << height << " xc:'rgb(200,200,200)' \\( "
            << test::Quote(strike.string())
            << " -virtual-pixel transparent -define distort:viewport=" << width << "x" << height
            << "+0+0 -distort SRT '0,0 " << scale << " 0 " << left << "," << top
            << "' \\) -composite -depth 8 " << test::Quote(out.string());
    test::RunTool(command.str());
    return {test::ReadPnm(out), face->glyph->advance.x / 64.0 * scale};
}

// How far two drawings are apart over the pixels either one changed: the mean difference of
// a channel, and the part of the pixels that differ by more than 64 in some channel.
struct Distance {
    double meanStep = 0;
    double farPart = 0;
    int pixels = 0;
};
Distance Compare(const Bitmap& a, const Bitmap& b) {
    Distance d;
    long long steps = 0;
    int far = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint8_t* p = At(a, x, y);
            const std::uint8_t* q = At(b, x, y);
            if (IsGrey(p) && IsGrey(q)) {
                continue;
            }
            ++d.pixels;
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                const int step = std::abs(int(p[c]) - int(q[c]));
                steps += step;
                most = std::max(most, step);
            }
            far += most > 64 ? 1 : 0;
        }
    }
    if (d.pixels > 0) {
        d.meanStep = static_cast<double>(steps) / (3.0 * d.pixels);
        d.farPart = static_cast<double>(far) / d.pixels;
    }
    return d;
}

TEST(TextFallback, CharactersOutsideTheFaceLookLikeTheirFallbackFontDrawnByImageMagick) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::vector<char32_t> candidates;
        bool colour;
        int em;
        // How far from the reference: the mean step and the part of pixels far off.
        double meanStep = 4.0;
        double farPart = 0.02;
    } cases[] = {
        // Symbols Liberation Sans (Arial) lacks and DejaVu Sans has, in order of preference.
        {"a symbol", {0x2605, 0x2713, 0x2192, 0x4E2D, 0x3042}, false, 40},
        // Chinese and Japanese from the CJK face the program depends on, never an empty box.
        // Measured: that face's hinting puts some strokes a pixel off ImageMagick's (a mean
        // step of 9, 4.5 % of the pixels far off, for 5B57); an empty box would be far off
        // on most of them.
        {"a Chinese character", {0x5B57}, false, 40, 12.0, 0.08},
        {"a kana", {0x3072}, false, 40, 12.0, 0.08},
        {"an emoji, shrunk from the strike", {0x1F600}, true, 40},
        {"an emoji, grown from the strike", {0x2615}, true, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Outside> outside = FindOutside(c.candidates, c.colour);
        ASSERT_TRUE(outside) << "every candidate is in " << kFace << " or in no face";
        SCOPED_TRACE(Hex(outside->cp) + " from " + outside->file);

        const int width = c.em * 2;
        const int height = c.em * 2;
        const int x = 10;
        const int y = 10;
        Bitmap stamped = Grey(width, height);
        StampText(stamped, {Utf8(outside->cp), kFace, 0, x, y, -c.em, 0, true});
        const int baseline = y + BaselineRow(-c.em);
        Reference made = c.colour ? ImageMagickEmoji(dir.path(), outside->file, outside->cp, c.em,
                                                     x, baseline, width, height)
                                  : ImageMagickText(dir.path(), outside->file, outside->cp, c.em, x,
                                                    baseline, width, height);
        Bitmap& reference = made.picture;
        if (!c.colour) {
            // The stamp inks every pixel a glyph touches in full: so does the reference.
            for (int ry = 0; ry < height; ++ry) {
                for (int rx = 0; rx < width; ++rx) {
                    std::uint8_t* p = reference.Row(ry) + 3 * rx;
                    if (!IsGrey(p)) {
                        p[0] = p[1] = p[2] = 0;
                    }
                }
            }
        }
        // The text goes on where the reference's pen is left (both round to whole pixels).
        EXPECT_NEAR(static_cast<double>(MeasureText(Utf8(outside->cp), kFace, -c.em).width),
                    made.advance, 0.5);
        const Distance d = Compare(stamped, reference);
        ASSERT_GT(d.pixels, c.em * c.em / 10) << "hardly anything drawn";
        // Measured on this machine: the symbol within a pixel of ImageMagick's, the emoji a
        // step or two apart on average (ImageMagick's resampling filter is not ours).
        EXPECT_LT(d.meanStep, c.meanStep) << "over " << d.pixels << " pixels";
        EXPECT_LT(d.farPart, c.farPart) << "over " << d.pixels << " pixels";
    }
}

// The pixels a stamp changed on the grey picture.
std::vector<bool> Changed(const Bitmap& picture) {
    std::vector<bool> changed(static_cast<std::size_t>(picture.Width()) * picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            changed[static_cast<std::size_t>(y) * picture.Width() + x] = !IsGrey(At(picture, x, y));
        }
    }
    return changed;
}

int CountColoured(const Bitmap& picture) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            count += IsColoured(At(picture, x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The centre of the coloured pixels.
struct Point {
    double x = 0;
    double y = 0;
};
Point ColouredCentre(const Bitmap& picture) {
    Point sum;
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (IsColoured(At(picture, x, y))) {
                sum.x += x + 0.5;
                sum.y += y + 0.5;
                ++count;
            }
        }
    }
    return count == 0 ? Point{} : Point{sum.x / count, sum.y / count};
}

// Whether every changed pixel has the one colour `ink` (blue, green, red).
bool OnlyInk(const Bitmap& picture, const std::uint8_t (&ink)[3]) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* p = At(picture, x, y);
            if (!IsGrey(p) && !std::equal(ink, ink + 3, p)) {
                return false;
            }
        }
    }
    return true;
}

Bitmap Stamp(const std::string& text, int size = -40, ColourGlyphs colour = ColourGlyphs::kInColour,
             int angle = 0) {
    Bitmap picture = Grey(260, 200);
    StampText(picture, {text, kFace, RgbColor(20, 40, 60), 20, 70, size, angle, true, colour});
    return picture;
}

TEST(TextFallback, EmojiAreInColourUnlessAskedAsTextOrAsASilhouette) {
    const std::uint8_t ink[3] = {60, 40, 20};
    const Bitmap tofu = Stamp("\U0010FFFD"); // no face has it: the missing-glyph box
    const struct {
        const char* text;
        ColourGlyphs colour;
        bool coloured;
    } cases[] = {
        {"Meu Blog \U0001F600\u2615", ColourGlyphs::kInColour, true},
        {"\U0001F600", ColourGlyphs::kInColour, true},
        // U+2764 is text by default (DejaVu Sans draws it); U+FE0F asks for the emoji.
        {"\u2764\uFE0F", ColourGlyphs::kInColour, true},
        {"\u2764", ColourGlyphs::kInColour, false},
        // U+2615 is an emoji by default; U+FE0E asks for the text glyph.
        {"\u2615\uFE0E", ColourGlyphs::kInColour, false},
        {"\U0001F600\u2615", ColourGlyphs::kSilhouette, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Bitmap stamped = Stamp(c.text, -40, c.colour);
        // Nothing is drawn as the missing-glyph box: the drawing shares few pixels with it.
        const std::vector<bool> drawn = Changed(stamped);
        const std::vector<bool> box = Changed(tofu);
        int both = 0;
        int either = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            both += drawn[i] && box[i] ? 1 : 0;
            either += drawn[i] || box[i] ? 1 : 0;
        }
        EXPECT_LT(both * 2, either);
        if (c.coloured) {
            // At 40 pixels an emoji has hundreds of coloured pixels; text ink has none.
            EXPECT_GT(CountColoured(stamped), 300);
        } else {
            EXPECT_TRUE(OnlyInk(stamped, ink));
        }
    }

    // The shadow's silhouette covers every pixel the emoji itself changes.
    const std::vector<bool> inColour = Changed(Stamp("\U0001F600"));
    const std::vector<bool> silhouette =
        Changed(Stamp("\U0001F600", -40, ColourGlyphs::kSilhouette));
    for (std::size_t i = 0; i < inColour.size(); ++i) {
        ASSERT_TRUE(!inColour[i] || silhouette[i]) << "pixel " << i;
    }

    // RotatedTextOut draws them in colour too.
    Bitmap canvas = Grey(120, 80);
    RotatedTextOut(canvas, "\U0001F600", 10, 10, 0, -40, false, {kFace, 0, 1, 0});
    EXPECT_GT(CountColoured(canvas), 300);
}

TEST(TextFallback, SelectorsTheFaceLacksDrawNothing) {
    const struct {
        const char* text;
        const char* same;
    } cases[] = {
        {"\u2615\uFE0F", "\u2615"},   // the emoji it is anyway
        {"a\uFE0Fb", "ab"},           // no colour face has "a": the face's own
        {"x\uFE0Ey\U000E0100", "xy"}, // text selector; an ideographic one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(test::SamePixels(Stamp(c.text), Stamp(c.same)));
        EXPECT_EQ(MeasureText(c.text, kFace, -40).width, MeasureText(c.same, kFace, -40).width);
    }
}

TEST(TextFallback, TheMeasuredAdvanceIsWhereTheNextCharacterIsDrawn) {
    const std::optional<Outside> symbol = FindOutside({0x2605, 0x2713, 0x2192}, false);
    ASSERT_TRUE(symbol);
    for (const std::string& glyph :
         {Utf8(symbol->cp), std::string("\U0001F600"), std::string("\u2615")}) {
        for (const int size : {-40, 50, -97}) {
            SCOPED_TRACE(glyph + " at " + std::to_string(size));
            // The second copy lies exactly the measured width of the first and a space after it.
            const long long step = MeasureText(glyph + " ", kFace, size).width;
            const int x = 10;
            const int y = 10;
            Bitmap one = Grey(static_cast<int>(3 * step) + 40, 260);
            Bitmap two = one;
            StampText(one, {glyph, kFace, 0, x, y, size});
            StampText(two, {glyph + " " + glyph, kFace, 0, x, y, size});
            int differences = 0;
            int drawn = 0;
            for (int py = 0; py < one.Height(); ++py) {
                for (int px = 0; px < one.Width(); ++px) {
                    const std::uint8_t* expected = At(one, px, py);
                    if (IsGrey(expected) && px >= step) {
                        expected = At(one, static_cast<int>(px - step), py);
                    }
                    drawn += IsGrey(expected) ? 0 : 1;
                    differences += std::equal(expected, expected + 3, At(two, px, py)) ? 0 : 1;
                }
            }
            EXPECT_GT(drawn, 100);
            EXPECT_EQ(differences, 0);
        }
    }
}

TEST(TextFallback, TurnedAndBandedEmojiStayWholeAndWithinTheirRows) {
    const std::string title = "Meu Blog \U0001F600\u2615";
    int upright = 0;
    Point centre;
    int loads = 0;
    for (const int angle : {0, 30, 90, -135}) {
        for (const ColourGlyphs colour : {ColourGlyphs::kInColour, ColourGlyphs::kSilhouette}) {
            SCOPED_TRACE(angle);
            // The turned box lies right of and below (x, y): the picture holds every turn.
            const TextStamp stamp{title, kFace, RgbColor(20, 40, 60), 20, 20, -30, angle,
                                  true,  colour};
            Bitmap whole = Grey(260, 260);
            StampText(whole, stamp);
            if (angle == 0 && colour == ColourGlyphs::kInColour) {
                upright = CountColoured(whole);
                centre = ColouredCentre(whole);
                loads = fonts::FaceLoadCount();
                EXPECT_GT(upright, 300);
            } else if (colour == ColourGlyphs::kInColour) {
                // Turning moves the pictures with the text about its top-left corner (which
                // lies at the turned box's origin); it neither loses nor doubles them.
                const int turned = CountColoured(whole);
                EXPECT_GT(turned, upright * 85 / 100);
                EXPECT_LT(turned, upright * 115 / 100);
                const TextBox box =
                    RotatedBox(static_cast<int>(MeasureText(title + " ", kFace, -30).width),
                               MeasureText(title, kFace, -30).height, angle);
                const double a = angle * 3.14159265358979323846 / 180;
                const double u = centre.x - stamp.x;
                const double v = centre.y - stamp.y;
                const Point moved = ColouredCentre(whole);
                EXPECT_NEAR(moved.x, stamp.x + box.originX + u * std::cos(a) + v * std::sin(a),
                            1.5);
                EXPECT_NEAR(moved.y, stamp.y + box.originY - u * std::sin(a) + v * std::cos(a),
                            1.5);
            }

            // Drawn in bands of seven rows, as the export draws a picture while decoding it,
            // the stamp comes out as drawn whole, and only within the rows StampRows names.
            const RowSpan rows = StampRows(stamp, whole.Width(), whole.Height());
            Bitmap banded = Grey(260, 260);
            for (int top = 0; top < banded.Height(); top += 7) {
                Bitmap band(banded.Width(), std::min(7, banded.Height() - top));
                for (int r = 0; r < band.Height(); ++r) {
                    std::copy_n(banded.Row(top + r), banded.RowBytes(), band.Row(r));
                }
                StampTextOnRows(band, top, banded.Height(), stamp);
                for (int r = 0; r < band.Height(); ++r) {
                    std::copy_n(band.Row(r), banded.RowBytes(), banded.Row(top + r));
                }
            }
            EXPECT_TRUE(test::SamePixels(banded, whole));
            for (int y = 0; y < whole.Height(); ++y) {
                for (int x = 0; x < whole.Width(); ++x) {
                    ASSERT_TRUE(IsGrey(At(whole, x, y)) || (y >= rows.top && y < rows.bottom))
                        << "row " << y;
                }
            }
        }
    }
    // The colour face, once found, is kept.
    EXPECT_EQ(fonts::FaceLoadCount(), loads);
}

} // namespace
} // namespace pagimar
