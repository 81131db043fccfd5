/*
 * Turns the design's settings, style state, composed pictures and publishing texts into one
 * PageModel that writers can render without checking it again. BuildPageModel passes each kind of
 * value through its own filter: CleanUtf8 for texts, Color for colours, BorderWord for the border
 * style and IsWebAddress for addresses. Block then assembles the two content blocks, which share
 * opacity, border and background. Sample contents are fixed texts added at the end. The model's
 * picture2x is not set here and stays null until a caller fills it.
 */
#include "export/page_model.h"

#include "export/markup.h"
#include "settings/text_fonts.h"
#include "style/border_style.h"

#include <cctype>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

namespace pagimar {

namespace {

// The links' families of the old style sheet, written as a real list with a generic family
// last (the old sheet quoted the list as one unknown family name). A design in the classic
// stack keeps them; any other stack sets the links in the blocks' own letters.
constexpr const char* kClassicLinkFamilies = "Times, Arial, Verdana, serif";
// The headings inside the blocks keep this size whatever TextSize the design sets.
constexpr int kHeadingSizePx = 18;

bool IsColorText(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The cast matters: isxdigit is undefined for a negative char, which a byte of an accented
        // letter can be.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// Only `text` is checked; `fallback` goes out as it is apart from the upper case, so it must
// already be a colour. "#ff00aa" gives "#FF00AA".
std::string Color(const std::string& text, const std::string& fallback) {
    std::string out = IsColorText(text) ? text : fallback;
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Only a word of the table reaches a style sheet.
std::string BorderWord(const std::string& word) {
    // The table ends at the first index without a value. Entry 0 has to exist, because it is
    // dereferenced as the fallback.
    for (int i = 0;; ++i) {
        const auto known = BorderStyleWord(i);
        if (!known) {
            return *BorderStyleWord(0);
        }
        if (*known == word) {
            return word;
        }
    }
}

PageBlock Block(const std::string& title, int left, int top, int width, bool infinite, int height,
                int opacity, const std::string& borderStyle, const std::string& borderColor,
                const std::string& background) {
    PageBlock block;
    block.title = CleanUtf8(title);
    block.left = left;
    block.top = top;
    block.width = width;
    // An infinite block ignores `height` and leaves the optional empty, which is how writers know
    // that it grows with its content.
    if (!infinite) {
        block.height = height;
    }
    // Out-of-range settings are clamped: -5 gives 0 and 130 gives 100.
    block.opacityPercent = opacity < 0 ? 0 : (opacity > 100 ? 100 : opacity);
    block.borderStyle = borderStyle;
    block.borderColor = borderColor;
    block.background = background;
    block.scrollbarTrack = background;
    return block;
}

// The sample contents the preview page shows, as data. The old services' counter, music and
// badges have no place in a page of today and are left out.
std::vector<std::string> PostsSample() {
    return {"Aqui é onde vai aparecer o conteúdo. É claro que este texto que você está vendo "
            "agora não irá aparecer na página final. Isto é só um teste para ver a largura e "
            "altura disponíveis para os textos e imagens"};
}

// The order of the push_back calls is the order on the page. A section without a heading, such as
// the second, shows only its lines.
std::vector<SampleSection> ProfileSample() {
    std::vector<SampleSection> sections;
    SampleSection sponsor;
    sponsor.heading = "Patrocinado por";
    sponsor.lines = {"Vuzu Rereda"};
    sponsor.centered = true;
    sections.push_back(sponsor);

    SampleSection about;
    about.lines = {"Nome: escreva seu nome ou apelido", "Cidade: escreva o nome de sua cidade",
                   "Gosto: escreva do que gosta", "Não gosto: escreva do que não gosta"};
    sections.push_back(about);

    // The friends' example blogs lived on services that are gone; the links keep their
    // texts and wait for the person's own addresses.
    SampleSection friends;
    friends.heading = "Blogs Amigos";
    friends.links = {{"Blogger Página Exemplo", "#"},
                     {"Theblog Página Exemplo", "#"},
                     {"Uol Página Exemplo", "#"},
                     {"Weblogger Página Exemplo", "#"}};
    friends.note = "Altere os links dos amigos";
    sections.push_back(friends);

    SampleSection archive;
    archive.heading = "Passado";
    archive.lines = {"Arquivos"};
    archive.centered = true;
    sections.push_back(archive);
    return sections;
}

} // namespace

std::string OpacityText(int percent) {
    if (percent <= 0) {
        return "0";
    }
    if (percent >= 100) {
        return "1";
    }
    // A single digit needs a leading zero, or 5% would read as 0.5 instead of "0.05".
    std::string text = "0." + std::string(percent < 10 ? "0" : "") + std::to_string(percent);
    // Trims "0.80" to "0.8". The loop stops before the point because a percent from 1 to 99 has a
    // digit other than zero.
    while (text.back() == '0') {
        text.pop_back();
    }
    return text;
}

PageModel BuildPageModel(const TLayoutSettings& settings, const TStyleState& style,
                         std::shared_ptr<const ComposedPicture> pictures, BlockTitleImages titles,
                         const PublishingTexts& publishing) {
    // Checked first, since the sizes below are read through this pointer.
    if (!pictures) {
        throw std::invalid_argument("BuildPageModel: no composed pictures");
    }
    // A default-constructed state supplies the fallback for each colour that fails the check.
    const TStyleState defaults;
    PageModel model;
    model.title = CleanUtf8(settings.titulopag);
    // Emptiness is judged after cleaning, so a text of nothing but dropped control characters
    // counts as absent, while one of spaces counts as given. With neither a description nor a
    // title, the model keeps its initial "Blog".
    if (std::string description = CleanUtf8(publishing.Description); !description.empty()) {
        model.description = std::move(description);
    } else if (!model.title.empty()) {
        model.description = model.title;
    }
    if (std::string author = CleanUtf8(publishing.Author); !author.empty()) {
        model.author = std::move(author);
    }
    // Addresses are copied unchanged rather than cleaned; one that fails the test leaves the field
    // empty.
    if (IsWebAddress(publishing.AuthorUri)) {
        model.authorUri = publishing.AuthorUri;
    }
    if (IsWebAddress(publishing.PictureAddress)) {
        model.pictureAddress = publishing.PictureAddress;
        // back() needs a non-empty string, so this relies on IsWebAddress refusing an empty one.
        // The slash lets writers append a file name directly.
        if (model.pictureAddress.back() != '/') {
            model.pictureAddress += '/';
        }
    }

    model.titlePicture = {pictures->Width(), pictures->Height()};
    // Both conditions count: a strip that was composed is still left out when comfundo is off. Its
    // height is set here as 2 pixels, not read from the pictures.
    if (settings.comfundo && pictures->HasStrip()) {
        model.strip = PagePicture{pictures->Width(), 2};
    }
    // Has to follow the last use of `pictures`, which is null after the move.
    model.pictures = std::move(pictures);

    model.colors.background = Color(style.BackgroundHex, defaults.BackgroundHex);
    model.colors.text = Color(style.TextHex, defaults.TextHex);
    model.colors.scrollbar = Color(style.ScrollbarHex, defaults.ScrollbarHex);
    model.colors.link = Color(style.LinkHex, defaults.LinkHex);
    model.colors.visited = Color(style.VisitedHex, defaults.VisitedHex);
    model.colors.hoverBackground = Color(style.HoverHex, defaults.HoverHex);

    const TextFontSpec& font = TextFontOrDefault(style.TextFont);
    // Comparing as string_view compares the characters, not the addresses of two C strings.
    const bool classic = std::string_view(font.name) == kDefaultTextFont;
    model.textFont = {font.families, settings.TextSize, false};
    model.headingFont = {font.families, kHeadingSizePx, true};
    model.linkFont = {classic ? kClassicLinkFamilies : font.families, settings.TextSize, false};
    model.linkUnderline = settings.LinkSub;
    model.visitedUnderline = settings.VisSub;

    const std::string border = BorderWord(style.BorderStyle);
    const std::string borderColor = Color(style.BorderHex, defaults.BorderHex);
    const std::string background = Color(style.BlockHex, defaults.BlockHex);
    model.posts = Block(settings.PostsName, settings.HorMen, settings.VerMen, settings.LarMens,
                        settings.Infin_Mens, settings.AltMens, settings.Opaco, border, borderColor,
                        background);
    model.profile = Block(settings.PerfilName, settings.HorPerfil, settings.VerPerfil,
                          settings.LarPerfil, settings.Infin_Perfil, settings.AltPerfil,
                          settings.Opaco, border, borderColor, background);

    // One body serves both blocks through pointers to the block, its incoming image and its place
    // in the model. The images can be moved out because `titles` was taken by value.
    for (auto [block, image, into] :
         {std::tuple{&model.posts, &titles.posts, &model.postsTitleImage},
          std::tuple{&model.profile, &titles.profile, &model.profileTitleImage}}) {
        // The title tested is the cleaned one in the block. An image without PNG bytes is treated
        // as no image, so writers that find one can count on its bytes.
        if (!block->title.empty() && *image && !(*image)->png.empty()) {
            *into = std::move(*image);
        }
    }

    model.postsSample = PostsSample();
    model.profileSample = ProfileSample();
    return model;
}

} // namespace pagimar
