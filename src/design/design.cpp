#include "design/design.h"

#include <system_error>
#include <tuple>

namespace pagimar {

namespace {

// The bindings name every member, so a field added to either record stops the build here
// until it is compared (and given its key in the design file, design_file.cpp).
auto Tied(const TLayoutSettings& s) {
    const auto& [titulopag, comfundo, NomeBlog, LinkSub, VisSub, TextSize, AltMens, LarMens,
                 AltPerfil, LarPerfil, Infin_Perfil, Infin_Mens, PostsName, PerfilName, BordaTipo,
                 Opaco, HorMen, VerMen, HorPerfil, VerPerfil, HorTit, VerTit] = s;
    return std::tie(titulopag, comfundo, NomeBlog, LinkSub, VisSub, TextSize, AltMens, LarMens,
                    AltPerfil, LarPerfil, Infin_Perfil, Infin_Mens, PostsName, PerfilName,
                    BordaTipo, Opaco, HorMen, VerMen, HorPerfil, VerPerfil, HorTit, VerTit);
}

auto Tied(const TStyleState& s) {
    const auto& [BackgroundHex, TextHex, ScrollbarHex, BorderHex, BorderStyle, LinkHex, VisitedHex,
                 HoverHex, TitleColor, ShadowColor, TitleFontName, TitleFontSize] = s;
    return std::tie(BackgroundHex, TextHex, ScrollbarHex, BorderHex, BorderStyle, LinkHex,
                    VisitedHex, HoverHex, TitleColor, ShadowColor, TitleFontName, TitleFontSize);
}

} // namespace

bool operator==(const Design& a, const Design& b) {
    return Tied(a.settings) == Tied(b.settings) && Tied(a.style) == Tied(b.style) &&
           a.picture == b.picture;
}

bool PictureExists(const Design& design) {
    std::error_code ec;
    return !design.picture.empty() && std::filesystem::is_regular_file(design.picture, ec);
}

} // namespace pagimar
