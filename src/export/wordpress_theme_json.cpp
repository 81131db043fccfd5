#include "export/wordpress_theme_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pagimar::wordpress {

namespace {

using Json = nlohmann::ordered_json;

std::string PresetVar(const char* kind, const std::string& slug) {
    return "var(--wp--preset--" + std::string(kind) + "--" + slug + ")";
}

std::string ColorVar(const std::string& slug) {
    return PresetVar("color", slug);
}

// "#RRGGBB" at an opacity as "#RRGGBBAA", the colour itself when opaque. It is what the site
// editor's colour picker writes for a translucent colour, and a value WordPress's filter of
// styles keeps (it drops rgba() and other functions from what a person saves).
std::string HexWithAlpha(const std::string& color, int opacityPercent) {
    if (opacityPercent >= 100) {
        return color;
    }
    constexpr const char* kDigits = "0123456789ABCDEF";
    const int alpha = (std::max(opacityPercent, 0) * 255 + 50) / 100;
    return color + kDigits[alpha / 16] + kDigits[alpha % 16];
}

// Each block's colours; its scrollbar's track is its background unless the model says
// otherwise. The background and the track are presets at the block's opacity, so that only
// they let the picture through.
BlockTokens AddBlock(std::vector<Preset>& palette, const std::string& prefix,
                     const std::string& what, const PageBlock& block) {
    palette.push_back({prefix + "-fundo", "Fundo do bloco " + what,
                       HexWithAlpha(block.background, block.opacityPercent)});
    palette.push_back({prefix + "-borda", "Borda do bloco " + what, block.borderColor});
    BlockTokens t{ColorVar(prefix + "-fundo"), ColorVar(prefix + "-borda"),
                  ColorVar(prefix + "-fundo")};
    if (block.scrollbarTrack != block.background) {
        palette.push_back({prefix + "-trilho", "Trilho da barra de rolagem do bloco " + what,
                           HexWithAlpha(block.scrollbarTrack, block.opacityPercent)});
        t.scrollbarTrack = ColorVar(prefix + "-trilho");
    }
    return t;
}

Json PresetList(const std::vector<Preset>& presets, const char* valueKey) {
    Json list = Json::array();
    for (const Preset& p : presets) {
        list.push_back({{"slug", p.slug}, {"name", p.name}, {valueKey, p.value}});
    }
    return list;
}

} // namespace

ThemePresets MakeThemePresets(const PageModel& m, const std::vector<std::string>& pictureColors) {
    ThemePresets d;
    d.palette = {
        {"fundo", "Fundo da página", m.colors.background},
        {"texto", "Texto", m.colors.text},
        {"link", "Links", m.colors.link},
        {"link-visitado", "Links visitados", m.colors.visited},
        {"link-destaque", "Fundo do link sob o ponteiro", m.colors.hoverBackground},
        {"barra-de-rolagem", "Barras de rolagem", m.colors.scrollbar},
    };
    d.tokens.posts = AddBlock(d.palette, "posts", "dos posts", m.posts);
    d.tokens.profile = AddBlock(d.palette, "perfil", "do perfil", m.profile);
    for (std::size_t i = 0; i < pictureColors.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        d.palette.push_back({"imagem-" + n, "Cor da imagem " + n, pictureColors[i]});
    }

    // The links get presets of their own only where they differ from the text, so that the
    // site editor changes the text's letters and the links' together when the design has
    // them alike.
    d.families = {{"texto", "Texto", m.textFont.families}};
    d.linkFamily = "texto";
    if (m.linkFont.families != m.textFont.families) {
        d.families.push_back({"links", "Links", m.linkFont.families});
        d.linkFamily = "links";
    }
    d.sizes = {{"texto", "Texto", std::to_string(m.textFont.sizePx) + "px"},
               {"subtitulo", "Subtítulos", std::to_string(m.headingFont.sizePx) + "px"}};
    d.linkSize = "texto";
    if (m.linkFont.sizePx != m.textFont.sizePx) {
        d.sizes.push_back({"links", "Links", std::to_string(m.linkFont.sizePx) + "px"});
        d.linkSize = "links";
    }

    const auto font = [](const PageFont& f, const std::string& size, const std::string& family) {
        return std::string("normal ") + (f.bold ? "bold " : "normal ") +
               PresetVar("font-size", size) + " " + PresetVar("font-family", family);
    };
    CssTokens& t = d.tokens;
    t.background = ColorVar("fundo");
    t.text = ColorVar("texto");
    t.scrollbar = ColorVar("barra-de-rolagem");
    t.link = ColorVar("link");
    t.visited = ColorVar("link-visitado");
    t.hoverBackground = ColorVar("link-destaque");
    t.textFont = font(m.textFont, "texto", "texto");
    t.headingFont = font(m.headingFont, "subtitulo", "texto");
    t.linkFont = font(m.linkFont, d.linkSize, d.linkFamily);
    return d;
}

std::string ThemeJson(const PageModel& m, const ThemePresets& d) {
    Json settings = {
        {"appearanceTools", false},
        {"useRootPaddingAwareAlignments", false},
        {"color",
         {{"custom", true},
          {"customGradient", false},
          {"defaultPalette", false},
          {"defaultGradients", false},
          {"defaultDuotone", false},
          {"palette", PresetList(d.palette, "color")}}},
        {"typography",
         {{"customFontSize", true},
          {"dropCap", false},
          {"fontFamilies", PresetList(d.families, "fontFamily")},
          {"fontSizes", PresetList(d.sizes, "size")}}},
        // The editor lays posts out as wide as the posts block, and wide things as the picture.
        {"layout",
         {{"contentSize", std::to_string(m.posts.width) + "px"},
          {"wideSize", std::to_string(m.titlePicture.width) + "px"}}},
    };
    Json link = {
        {"color", {{"text", ColorVar("link")}}},
        {"typography",
         {{"fontFamily", PresetVar("font-family", d.linkFamily)},
          {"fontSize", PresetVar("font-size", d.linkSize)},
          {"textDecoration", m.linkUnderline ? "underline" : "none"}}},
        {":visited", {{"color", {{"text", ColorVar("link-visitado")}}}}},
        {":hover", {{"color", {{"background", ColorVar("link-destaque")}}}}},
    };
    Json heading = {
        {"color", {{"text", ColorVar("texto")}}},
        {"typography",
         {{"fontFamily", PresetVar("font-family", "texto")},
          {"fontSize", PresetVar("font-size", "subtitulo")},
          {"fontWeight", m.headingFont.bold ? "bold" : "normal"}}},
    };
    Json styles = {
        {"color", {{"background", ColorVar("fundo")}, {"text", ColorVar("texto")}}},
        {"typography",
         {{"fontFamily", PresetVar("font-family", "texto")},
          {"fontSize", PresetVar("font-size", "texto")}}},
        {"spacing",
         {{"padding", {{"top", "0px"}, {"right", "0px"}, {"bottom", "0px"}, {"left", "0px"}}}}},
        {"elements", {{"link", link}, {"heading", heading}}},
    };
    Json json = {
        {"$schema", "https://schemas.wp.org/wp/6.1/theme.json"},
        {"version", 2},
        {"settings", settings},
        {"styles", styles},
        {"templateParts",
         {{{"name", "titulo"}, {"title", "Imagem do título"}, {"area", "header"}},
          {{"name", "perfil"},
           {"title", m.profile.title.empty() ? std::string("Perfil") : m.profile.title},
           {"area", "uncategorized"}}}},
    };
    return json.dump(1, '\t') + "\n";
}

} // namespace pagimar::wordpress
