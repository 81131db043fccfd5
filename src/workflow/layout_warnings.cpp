#include "workflow/layout_warnings.h"

#include "picture/text/maketext.h"
#include "workflow/picture_layout.h"

#include <limits>

namespace pagimar {

namespace {

struct Box {
    long long left = 0;
    long long top = 0;
    long long right = 0;
    long long bottom = 0;
    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Where a stamp's text lands: from its reference point, as wide and as high as the text's
// character cells.
Box StampBox(const TextStamp& stamp) {
    const TextExtent extent = MeasureText(stamp.text, stamp.fontName, stamp.size, stamp.style.face);
    return {stamp.x, stamp.y, stamp.x + extent.width, stamp.y + extent.height};
}

// A block as the page places it; a block of infinite height grows downwards without end.
Box BlockBox(int left, int top, int width, int height, bool infinite) {
    const long long bottom = infinite ? std::numeric_limits<long long>::max() : top + height;
    return {left, top, static_cast<long long>(left) + width, bottom};
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::vector<std::string> LayoutWarnings(const TLayoutSettings& s, const TStyleState& style,
                                        int pictureWidth, int pictureHeight) {
    // The stamps as the composed picture gets them; the odd ones are the titles themselves,
    // after their shadows (TitleStamps' order).
    const std::vector<TextStamp> stamps = TitleStamps(s, style);
    const TextStamp& posts = stamps[2];
    const TextStamp& profile = stamps[4];
    const TextStamp& page = stamps[6];
    const Box postsBlock = BlockBox(s.HorMen, s.VerMen, s.LarMens, s.AltMens, s.Infin_Mens);
    const Box profileBlock =
        BlockBox(s.HorPerfil, s.VerPerfil, s.LarPerfil, s.AltPerfil, s.Infin_Perfil);

    std::vector<std::string> warnings;
    const auto check = [&](const TextStamp& stamp, const std::string& name, const Box* other,
                           const char* otherName) {
        if (stamp.text.empty()) {
            return;
        }
        const Box box = StampBox(stamp);
        if (box.right > pictureWidth || box.bottom > pictureHeight || box.left < 0 || box.top < 0) {
            warnings.push_back(name + " passa da borda da imagem e fica cortado.");
        }
        if (other != nullptr && box.Meets(*other)) {
            warnings.push_back(name + " fica sobre o bloco " + otherName + ".");
        }
    };
    check(posts, "O título " + Quoted(posts.text), &profileBlock, "do perfil");
    check(profile, "O título " + Quoted(profile.text), &postsBlock, "dos posts");
    check(page, "O título da página " + Quoted(page.text), nullptr, "");
    return warnings;
}

} // namespace pagimar
