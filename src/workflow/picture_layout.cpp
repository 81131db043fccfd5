#include "workflow/picture_layout.h"

#include "picture/codec/over_backdrop.h"
#include "settings/value_text.h"

namespace pagimar {

namespace {

constexpr int kBlockTitleSize = 50;
constexpr const char* kMarkFontName = "Arial";
constexpr int kMarkSize = 20;
// A shadow draws colour glyphs (emoji) as their silhouette in the shadow's colour: in colour
// they would show as a second emoji beside the first.
constexpr ColourGlyphs kShadow = ColourGlyphs::kSilhouette;

} // namespace

TColor PictureBackdrop(const TStyleState& style) {
    return ReadColorText(style.BackgroundHex).value_or(kWhiteBackdrop);
}

std::vector<TextStamp> TitleStamps(const TLayoutSettings& s, const TStyleState& style) {
    const TColor title = style.TitleColor;
    const TColor shadow = style.ShadowColor;
    const std::string& face = style.TitleFontName;
    const int pageSize = style.TitleFontSize;
    std::vector<TextStamp> stamps = {
        {"", kMarkFontName, title, 0, 0, kMarkSize},
        {s.PostsName, face, shadow, s.HorMen, s.VerMen - 42, kBlockTitleSize, 0, true, kShadow},
        {s.PostsName, face, title, s.HorMen + 4, s.VerMen - 45, kBlockTitleSize},
        {s.PerfilName, face, shadow, s.HorPerfil, s.VerPerfil - 42, kBlockTitleSize, 0, true,
         kShadow},
        {s.PerfilName, face, title, s.HorPerfil + 4, s.VerPerfil - 45, kBlockTitleSize},
        {s.titulopag, face, shadow, s.HorTit - 5, s.VerTit + 5, pageSize, 0, true, kShadow},
        {s.titulopag, face, title, s.HorTit, s.VerTit, pageSize},
    };
    // Every title and its shadow in the title font's style; the mark keeps none.
    const StampStyle titleStyle{style.TitleFontStyle, style.TitleFontUnderline,
                                style.TitleFontStrikeOut};
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        stamps[i].style = titleStyle;
    }
    return stamps;
}

WrittenPictures EscreveImg(const Bitmap& working, const TLayoutSettings& settings,
                           const TStyleState& style, const std::filesystem::path& imagesFolder,
                           const std::function<void()>& processEvents) {
    const std::vector<TextStamp> stamps = TitleStamps(settings, style);
    return WriteComposedPictures(working, stamps, settings.comfundo, imagesFolder, processEvents);
}

} // namespace pagimar
