#pragma once

// The process-wide cache of FreeType faces found through fontconfig. Text stamping (maketext)
// is its only user. A face is looked up and loaded once per process and then kept, so stamping
// the same title again costs no fontconfig match and no font-file parse.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string_view>

namespace pagimar::fonts {

// A face as fontconfig chose it for a request. `embolden` and `oblique` are set when the
// request asked for bold or italic and fontconfig could only offer a lighter or upright face:
// the glyphs are then made bold or slanted synthetically, as the Windows font mapper does.
// `colour` marks a face of colour pictures at fixed sizes and no outlines (the colour emoji
// face): only ever a face for characters the matched face lacks, never embolded or slanted.
struct Face {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    bool colour = false;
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

// How many font files have been opened with FT_New_Face since the process started; lets the
// tests see that a second stamp with the same face loads nothing. Takes the cache's lock, so
// it must not be called while this thread holds a FaceAccess.
[[nodiscard]] int FaceLoadCount();

} // namespace pagimar::fonts
