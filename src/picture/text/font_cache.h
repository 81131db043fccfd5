#pragma once

// The process-wide cache of FreeType faces found through fontconfig. Text stamping (maketext)
// is its only user. A face is looked up and loaded once per process and then kept, so stamping
// the same title again costs no fontconfig match and no font-file parse.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pagimar::fonts {

// A face as fontconfig chose it for a request. `embolden` and `oblique` are set when the
// request asked for bold or italic and fontconfig could only offer a lighter or upright face:
// the glyphs are then made bold or slanted synthetically, as the Windows font mapper does.
// `colour` marks a face of colour pictures at fixed sizes and no outlines (the colour emoji
// face): only ever a face for characters the matched face lacks, never embolded or slanted.
// `bold` and `italic` say what a face of MatchStyle stands for (its own design or the
// synthetic one): the faces for characters it lacks are asked with the same weight and slant.
struct Face {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    bool colour = false;
    bool bold = false;
    bool italic = false;
};

// The style names of a family's faces as fontconfig lists them ("Regular", "Bold Italic",
// "SemiBold", ...), and the family's own name.
struct FamilyStyles {
    std::string family;
    std::vector<std::string> styles;
};

// Exclusive use of the cache and of every face in it while the object lives. FreeType faces
// carry state (the size set on them) and are not safe to share between threads, so one lock
// guards them all; a stamp holds it from measuring to the last glyph drawn.
class FaceAccess {
public:
    FaceAccess();
    FaceAccess(const FaceAccess&) = delete;
    FaceAccess& operator=(const FaceAccess&) = delete;

    // The face fontconfig matches for `family` with the weight and slant asked, only scalable
    // faces considered. A family fontconfig does not know gets its default match (DejaVu Sans on
    // Debian), so a name never fails. Throws Error only when no scalable face is installed at
    // all or its file cannot be opened.
    [[nodiscard]] const Face& Match(std::string_view family, bool bold, bool italic);

    // The face of `family` for a title style (maketext.h's StampStyle): "" or "regular" is
    // Match(family, false, false); "bold", "italic" and "bold-italic" are the family's own
    // face of that weight and slant, fontconfig's match of FC_WEIGHT and FC_SLANT when it is
    // of the family that Match finds for the name, else the regular face made bold or slanted
    // synthetically; any other text is a style name of that family (FC_STYLE, any letter case,
    // spaces and hyphens aside), or, when the family has no such style, the words "bold",
    // "black", "heavy", "italic" and "oblique" in it taken as the four words are.
    [[nodiscard]] const Face& MatchStyle(std::string_view family, std::string_view style);

    // The family Match finds for `family` and the style names of its faces: the normal width
    // first, lightest first, upright before slanted.
    [[nodiscard]] FamilyStyles Styles(std::string_view family);

    // Whether MatchStyle takes `style` for `family` as it is: one of the four words (or
    // empty), or a name one of the family's faces answers to.
    [[nodiscard]] bool HasStyle(std::string_view family, std::string_view style);

    // A face that has a glyph for `codePoint`, preferring `family`, its weight and its slant;
    // nullptr when no installed face has one. Used for characters the matched face lacks.
    // With `colourFirst` a colour face that has the glyph is preferred (emoji shown as
    // emoji); when none has it, the choice is the one without the preference.
    [[nodiscard]] const Face* MatchCovering(std::string_view family, bool bold, bool italic,
                                            char32_t codePoint, bool colourFirst = false);

    [[nodiscard]] FT_Library Library() const;

private:
    std::unique_lock<std::mutex> lock_;
};

// A style name as MatchStyle compares it: lower case, without spaces, hyphens and
// underscores, so that "SemiBold", "Semi Bold" and "semi-bold" are one name, and "Bold-Italic"
// is "bolditalic".
[[nodiscard]] std::string StyleKey(std::string_view style);

// Whether a style key is one of the words MatchStyle knows without looking at the family:
// "" and "regular" (the regular face), "bold", "italic" and "bolditalic".
[[nodiscard]] bool IsStyleWordKey(std::string_view key);

// How many font files have been opened with FT_New_Face since the process started; lets the
// tests see that a second stamp with the same face loads nothing. Takes the cache's lock, so
// it must not be called while this thread holds a FaceAccess.
[[nodiscard]] int FaceLoadCount();

} // namespace pagimar::fonts
