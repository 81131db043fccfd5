#include "picture/text/font_cache.h"

#include "common/errors.h"
#include "common/messages.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
    // What each style request resolved to, by family and style key (MatchStyle).
    std::map<std::pair<std::string, std::string>, Face> byStyle;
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

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// The request for a face as fontconfig wants it, its substitutions done: the family, weight
// and slant, scalable faces only. `needs`, when not null, is a code point the face must cover;
// with `colour` a colour face is asked for.
PatternPtr RequestPattern(Cache& cache, std::string_view family, int weight, int slant,
                          const char32_t* needs, bool colour) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        throw std::bad_alloc();
    }
    const std::string familyText(family);
    Require(FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(familyText.c_str())));
    Require(FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight));
    Require(FcPatternAddInteger(pattern.get(), FC_SLANT, slant));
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
    return pattern;
}

// Asks fontconfig for the best scalable face for the request and opens it. `needs`, when not
// null, is a code point the face must cover; a colour bitmap face (fontconfig counts it
// scalable) is then accepted too, and with `colour` a colour face is asked for. Returns a face
// with a null FT_Face when the match cannot be opened (or does not cover `needs`).
Face MatchAndOpen(Cache& cache, std::string_view family, bool bold, bool italic,
                  const char32_t* needs, bool colour) {
    PatternPtr pattern = RequestPattern(cache, family, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                        italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, needs, colour);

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
    found.bold = bold;
    found.italic = italic;
    return found;
}

// Every text value of `object` in a pattern, in its order.
std::vector<std::string> Strings(const FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
        values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

// Family names as fontconfig compares them: letter case and spaces aside.
bool SameName(std::string_view a, std::string_view b) {
    const auto key = [](std::string_view name) {
        std::string k;
        for (const char c : name) {
            if (c != ' ') {
                k += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        return k;
    };
    return key(a) == key(b);
}

bool HasFamily(const FcPattern* pattern, const std::string& family) {
    for (const std::string& name : Strings(pattern, FC_FAMILY)) {
        if (SameName(name, family)) {
            return true;
        }
    }
    return false;
}

// The family Match finds for a name: fontconfig's regular match for it, named as the name is
// when the face has that name among its families ("DejaVu Sans Condensed"), else by its first
// family ("Arial" finds "Liberation Sans"). Empty when nothing matches.
std::string FamilyOf(Cache& cache, std::string_view family) {
    PatternPtr pattern =
        RequestPattern(cache, family, FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, nullptr, false);
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(cache.config.get(), pattern.get(), &result));
    if (!match) {
        return {};
    }
    const std::vector<std::string> families = Strings(match.get(), FC_FAMILY);
    for (const std::string& name : families) {
        if (SameName(name, family)) {
            return name;
        }
    }
    return families.empty() ? std::string() : families.front();
}

// One face of a family as fontconfig lists it.
struct ListedFace {
    std::string file;
    int index = 0;
    std::vector<std::string> styles; // its style names, the first its own
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

// The scalable faces of `family` (a variable font's named instances, not the font itself),
// the normal width first, then lightest first, upright before slanted, then by file.
std::vector<ListedFace> ListFamily(Cache& cache, const std::string& family) {
    std::vector<ListedFace> faces;
    if (family.empty()) {
        return faces;
    }
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        throw std::bad_alloc();
    }
    Require(FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str())));
    Require(FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue));
    ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, FC_WEIGHT, FC_SLANT,
                                          FC_WIDTH, FC_VARIABLE, static_cast<char*>(nullptr)));
    if (!objects) {
        throw std::bad_alloc();
    }
    FontSetPtr set(FcFontList(cache.config.get(), pattern.get(), objects.get()));
    if (!set) {
        return faces;
    }
    for (int i = 0; i < set->nfont; ++i) {
        const FcPattern* font = set->fonts[i];
        FcBool variable = FcFalse;
        FcPatternGetBool(font, FC_VARIABLE, 0, &variable);
        FcChar8* file = nullptr;
        if (variable == FcTrue || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            file == nullptr) {
            continue;
        }
        ListedFace face;
        face.file = reinterpret_cast<const char*>(file);
        face.styles = Strings(font, FC_STYLE);
        // Absent values keep the defaults they start with.
        FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &face.weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &face.slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &face.width);
        if (!face.styles.empty()) {
            faces.push_back(std::move(face));
        }
    }
    std::sort(faces.begin(), faces.end(), [](const ListedFace& a, const ListedFace& b) {
        const auto key = [](const ListedFace& f) {
            return std::make_tuple(f.width != FC_WIDTH_NORMAL, f.width, f.weight, f.slant,
                                   std::cref(f.file), f.index);
        };
        return key(a) < key(b);
    });
    return faces;
}

// A weight that counts as bold: semibold and heavier, as Windows takes 600 and up.
bool IsBoldWeight(int weight) {
    return weight >= FC_WEIGHT_DEMIBOLD;
}

// The face for bold and italic as asked: the family's own face when fontconfig's match of
// the weight and slant is of the family and no heavier or more slanted than asked; what it
// lacks of them is made synthetically. `regular` is the face Match found for the name.
Face WeightAndSlantFace(Cache& cache, std::string_view family, const Face& regular, bool bold,
                        bool italic) {
    Face face = regular;
    face.embolden = bold;
    face.oblique = italic;
    face.bold = bold;
    face.italic = italic;
    const std::string resolved = FamilyOf(cache, family);
    PatternPtr pattern = RequestPattern(cache, family, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                        italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, nullptr, false);
    // Sorted rather than matched: the first is the match, with the weight and slant the face
    // has, before the configuration's synthetic rules write over them.
    FcResult result = FcResultNoMatch;
    FontSetPtr sorted(FcFontSort(cache.config.get(), pattern.get(), FcTrue, nullptr, &result));
    if (!sorted || sorted->nfont == 0 || resolved.empty()) {
        return face;
    }
    const FcPattern* best = sorted->fonts[0];
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int index = 0;
    FcChar8* file = nullptr;
    FcPatternGetInteger(best, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(best, FC_SLANT, 0, &slant);
    FcPatternGetInteger(best, FC_INDEX, 0, &index);
    if (!HasFamily(best, resolved) ||
        FcPatternGetString(best, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return face;
    }
    const bool ownBold = IsBoldWeight(weight);
    const bool ownItalic = slant != FC_SLANT_ROMAN;
    if ((ownBold && !bold) || (ownItalic && !italic) || (!ownBold && !ownItalic)) {
        return face; // heavier or more slanted than asked, or nothing of it: the regular one
    }
    FT_Face opened = OpenFace(cache, reinterpret_cast<const char*>(file), index, false);
    if (opened == nullptr) {
        return face;
    }
    face.face = opened;
    face.embolden = bold && !ownBold;
    face.oblique = italic && !ownItalic;
    return face;
}

bool Contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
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

std::string StyleKey(std::string_view style) {
    std::string key;
    for (const char c : style) {
        if (c == ' ' || c == '-' || c == '_') {
            continue;
        }
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

bool IsStyleWordKey(std::string_view key) {
    return key.empty() || key == "regular" || key == "bold" || key == "italic" ||
           key == "bolditalic";
}

const Face& FaceAccess::MatchStyle(std::string_view family, std::string_view style) {
    const std::string key = StyleKey(style);
    if (key.empty() || key == "regular") {
        return Match(family, false, false);
    }
    Cache& cache = TheCache();
    auto request = std::make_pair(std::string(family), key);
    if (auto it = cache.byStyle.find(request); it != cache.byStyle.end()) {
        return it->second;
    }
    const Face& regular = Match(family, false, false);
    std::optional<Face> face;
    if (key == "bold" || key == "italic" || key == "bolditalic") {
        face = WeightAndSlantFace(cache, family, regular, key != "italic", key != "bold");
    } else {
        // A style name of the family: a face whose own name it is before one that also
        // answers to it ("Condensed Bold" is "Bold" too).
        const ListedFace* named = nullptr;
        const std::vector<ListedFace> faces = ListFamily(cache, FamilyOf(cache, family));
        for (const bool ownName : {true, false}) {
            for (const ListedFace& listed : faces) {
                const std::size_t from = ownName ? 0 : 1;
                const std::size_t to = ownName ? 1 : listed.styles.size();
                for (std::size_t i = from; named == nullptr && i < to; ++i) {
                    if (StyleKey(listed.styles[i]) == key) {
                        named = &listed;
                    }
                }
            }
        }
        if (named != nullptr) {
            if (FT_Face opened = OpenFace(cache, named->file, named->index, false)) {
                face = Face{opened,
                            false,
                            false,
                            false,
                            IsBoldWeight(named->weight),
                            named->slant != FC_SLANT_ROMAN};
            }
        }
        if (!face) {
            // Not a style of this family (a design from a machine with other fonts): the
            // weight and slant its words say.
            const bool bold =
                Contains(key, "bold") || Contains(key, "black") || Contains(key, "heavy");
            const bool italic = Contains(key, "italic") || Contains(key, "oblique");
            face =
                bold || italic ? WeightAndSlantFace(cache, family, regular, bold, italic) : regular;
        }
    }
    return cache.byStyle.emplace(std::move(request), *face).first->second;
}

FamilyStyles FaceAccess::Styles(std::string_view family) {
    Cache& cache = TheCache();
    FamilyStyles styles;
    styles.family = FamilyOf(cache, family);
    for (const ListedFace& face : ListFamily(cache, styles.family)) {
        const std::string& name = face.styles.front();
        if (std::none_of(styles.styles.begin(), styles.styles.end(), [&](const std::string& seen) {
                return StyleKey(seen) == StyleKey(name);
            })) {
            styles.styles.push_back(name);
        }
    }
    return styles;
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

bool FaceAccess::HasStyle(std::string_view family, std::string_view style) {
    const std::string key = StyleKey(style);
    if (IsStyleWordKey(key)) {
        return true;
    }
    Cache& cache = TheCache();
    for (const ListedFace& face : ListFamily(cache, FamilyOf(cache, family))) {
        for (const std::string& name : face.styles) {
            if (StyleKey(name) == key) {
                return true;
            }
        }
    }
    return false;
}

int FaceLoadCount() {
    FaceAccess access;
    return TheCache().loads;
}

} // namespace pagimar::fonts
