#include "picture/text/font_cache.h"

#include "common/errors.h"
#include "common/messages.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace pagimar::fonts {
namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetDeleter>;

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

struct Cache {
    std::mutex mutex;
    // Our own fontconfig configuration rather than the library's global default: it is freed
    // with the cache, so nothing of fontconfig's stays behind at exit (the leak checker of the
    // sanitizer build sees the global one's parse leftovers as leaks).
    ConfigPtr config;
    // Declared before the faces so that it is destroyed after them.
    LibraryPtr library;
    // Every opened font file, by path and face index: two names that fontconfig resolves to
    // the same file share one FT_Face.
    std::map<std::pair<std::string, int>, FacePtr> byFile;
    // What each request resolved to, by request key (family, weight, slant).
    std::map<std::string, Face, std::less<>> byRequest;
    // What each (request, colour preference, code point) resolved to for characters the
    // matched face lacks; a null face records that no installed face has the character.
    std::map<std::pair<std::string, char32_t>, Face> byCoverage;
    int loads = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// fontconfig's pattern and set builders fail only when they cannot allocate.
void Require(FcBool added) {
    if (added != FcTrue) {
        throw std::bad_alloc();
    }
}

std::string RequestKey(std::string_view family, bool bold, bool italic) {
    std::string key(family);
    key += '\n';
    key += bold ? 'b' : '-';
    key += italic ? 'i' : '-';
    return key;
}

// A face of colour pictures at fixed sizes with no outlines, as the colour emoji face is.
bool IsColourBitmapFace(FT_Face face) {
    return !FT_IS_SCALABLE(face) && FT_HAS_FIXED_SIZES(face) && FT_HAS_COLOR(face);
}

// Opens the face `file`/`index` once; later requests for the same file get the same face. Only
// a scalable face is returned, or with `allowColour` also a colour bitmap face; any other face
// gives nullptr.
FT_Face OpenFace(Cache& cache, const std::string& file, int index, bool allowColour) {
    auto key = std::make_pair(file, index);
    auto it = cache.byFile.find(key);
    if (it == cache.byFile.end()) {
        FT_Face raw = nullptr;
        if (FT_New_Face(cache.library.get(), file.c_str(), index, &raw) != 0) {
            return nullptr;
        }
        FacePtr face(raw);
        ++cache.loads;
        // Symbol fonts have no Unicode map; Windows reaches their glyphs through the symbol
        // map. A face with neither map finds no glyph of its own, and every character then
        // comes from a face that covers it.
        if (face->charmap == nullptr) {
            static_cast<void>(FT_Select_Charmap(face.get(), FT_ENCODING_MS_SYMBOL));
        }
        if (!FT_IS_SCALABLE(face) && !IsColourBitmapFace(face.get())) {
            return nullptr;
        }
        it = cache.byFile.emplace(std::move(key), std::move(face)).first;
    }
    FT_Face face = it->second.get();
    if (FT_IS_SCALABLE(face) || (allowColour && IsColourBitmapFace(face))) {
        return face;
    }
    return nullptr;
}

// Asks fontconfig for the best scalable face for the request and opens it. `needs`, when not
// null, is a code point the face must cover; a colour bitmap face (fontconfig counts it
// scalable) is then accepted too, and with `colour` a colour face is asked for. Returns a face
// with a null FT_Face when the match cannot be opened (or does not cover `needs`).
Face MatchAndOpen(Cache& cache, std::string_view family, bool bold, bool italic,
                  const char32_t* needs, bool colour) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        throw std::bad_alloc();
    }
    const std::string familyText(family);
    Require(FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(familyText.c_str())));
    Require(
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR));
    Require(
        FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN));
    Require(FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue));
    if (colour) {
        Require(FcPatternAddBool(pattern.get(), FC_COLOR, FcTrue));
    }
    if (needs != nullptr) {
        CharSetPtr set(FcCharSetCreate());
        if (!set) {
            throw std::bad_alloc();
        }
        Require(FcCharSetAddChar(set.get(), *needs));
        // The pattern keeps a copy of the set.
        Require(FcPatternAddCharSet(pattern.get(), FC_CHARSET, set.get()));
    }
    Require(FcConfigSubstitute(cache.config.get(), pattern.get(), FcMatchPattern));
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(cache.config.get(), pattern.get(), &result));
    Face found;
    if (!match) {
        return found;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return found;
    }
    // The values below are optional in a match: when absent, the defaults they start with hold
    // (the file's first face, no emboldening, an upright face).
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    if (needs != nullptr) {
        FcCharSet* covered = nullptr;
        if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &covered) != FcResultMatch ||
            !FcCharSetHasChar(covered, *needs)) {
            return found;
        }
    }
    FcBool embolden = FcFalse;
    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
    int matchedSlant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &matchedSlant);

    found.face = OpenFace(cache, reinterpret_cast<const char*>(file), index, needs != nullptr);
    if (found.face != nullptr && IsColourBitmapFace(found.face)) {
        found.colour = true; // its pictures are drawn as they are
        return found;
    }
    found.embolden = bold && embolden == FcTrue;
    found.oblique = italic && matchedSlant == FC_SLANT_ROMAN;
    return found;
}

} // namespace

FaceAccess::FaceAccess() : lock_(TheCache().mutex) {
    Cache& cache = TheCache();
    if (!cache.library) {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) {
            throw Error(FontFaultMessage(FontFault::kEngine));
        }
        cache.library.reset(raw);
    }
    if (!cache.config) {
        cache.config.reset(FcInitLoadConfigAndFonts());
        if (!cache.config) {
            throw Error(FontFaultMessage(FontFault::kConfiguration));
        }
    }
}

FT_Library FaceAccess::Library() const {
    return TheCache().library.get();
}

const Face& FaceAccess::Match(std::string_view family, bool bold, bool italic) {
    Cache& cache = TheCache();
    const std::string key = RequestKey(family, bold, italic);
    if (auto it = cache.byRequest.find(key); it != cache.byRequest.end()) {
        return it->second;
    }
    Face face = MatchAndOpen(cache, family, bold, italic, nullptr, false);
    if (face.face == nullptr) {
        // The named face's file cannot be opened: take fontconfig's default match instead.
        face = MatchAndOpen(cache, "", bold, italic, nullptr, false);
    }
    if (face.face == nullptr) {
        throw Error(FontFaultMessage(FontFault::kNoFace, family));
    }
    return cache.byRequest.emplace(key, face).first->second;
}

const Face* FaceAccess::MatchCovering(std::string_view family, bool bold, bool italic,
                                      char32_t codePoint, bool colourFirst) {
    Cache& cache = TheCache();
    std::string request = RequestKey(family, bold, italic);
    if (colourFirst) {
        request += 'c';
    }
    auto key = std::make_pair(std::move(request), codePoint);
    auto it = cache.byCoverage.find(key);
    if (it == cache.byCoverage.end()) {
        const auto covering = [&](bool colour) {
            Face face = MatchAndOpen(cache, family, bold, italic, &codePoint, colour);
            if (face.face != nullptr && FT_Get_Char_Index(face.face, codePoint) == 0) {
                face = Face{};
            }
            return face;
        };
        Face face = covering(colourFirst);
        if (colourFirst && face.face == nullptr) {
            // No colour face has it (fontconfig ranks colour above coverage): take the face
            // that has it.
            face = covering(false);
        }
        it = cache.byCoverage.emplace(std::move(key), face).first;
    }
    return it->second.face != nullptr ? &it->second : nullptr;
}

int FaceLoadCount() {
    FaceAccess access;
    return TheCache().loads;
}

} // namespace pagimar::fonts
