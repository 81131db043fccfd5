// The design values sorted by what a change of them must redo: the table holds every value
// once, and a change of a page value leaves every composed picture as it was, while a change
// of a picture value changes one.
#include "picture/compose/composed_pictures.h"
#include "workflow/design_groups.h"
#include "workflow/modern_pictures.h"
#include "workflow/picture_layout.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace pagimar {
namespace {

// A design whose every value differs from the default one, its titles still on the picture.
Design Unusual() {
    Design d;
    TLayoutSettings& s = d.settings;
    s.titulopag = "Outro Blog";
    s.PostsName = "Notas";
    s.PerfilName = "Sobre";
    s.comfundo = false;
    s.LinkSub = true;
    s.VisSub = true;
    s.Infin_Perfil = false;
    s.Infin_Mens = false;
    s.NomeBlog = 2;
    s.BordaTipo = 4;
    s.TextSize = 16;
    s.AltMens = 200;
    s.LarMens = 300;
    s.AltPerfil = 150;
    s.LarPerfil = 180;
    s.Opaco = 40;
    s.HorMen = 30;
    s.VerMen = 250;
    s.HorPerfil = 400;
    s.VerPerfil = 150;
    s.HorTit = 40;
    s.VerTit = 30;
    TStyleState& st = d.style;
    st.BackgroundHex = "#102030";
    st.TextHex = "#A0B0C0";
    st.ScrollbarHex = "#010203";
    st.BorderHex = "#FEDCBA";
    st.BorderStyle = "outset";
    st.LinkHex = "#00FF00";
    st.VisitedHex = "#ABCDEF";
    st.HoverHex = "#123456";
    st.TitleColor = 0x00563412;
    st.ShadowColor = 0x00EFCDAB;
    st.TitleFontName = "DejaVu Serif";
    st.TitleFontSize = 40;
    st.TitleFontStyle = "bold";
    st.TitleFontUnderline = true;
    st.TitleFontStrikeOut = true;
    st.BlockHex = "#202020";
    st.TextFont = "mono";
    d.picture = "/outra/imagem.jpg";
    d.pictureWidth = 1000;
    d.publishing = {"Descrição", "Ana", "https://ana.example/", "https://fotos.example/"};
    return d;
}

TEST(DesignGroups, EveryValueOnceAndTheTableReachesIt) {
    const Design unusual = Unusual();
    std::set<std::string> names;
    for (const DesignValue& value : DesignValues()) {
        EXPECT_TRUE(names.insert(value.name).second) << value.name << " twice";
        EXPECT_TRUE(value.same(Design{}, Design{})) << value.name;
        EXPECT_FALSE(value.same(Design{}, unusual)) << value.name;
        // Taking one value changes that value and no other.
        Design one;
        value.take(one, unusual);
        EXPECT_TRUE(value.same(one, unusual)) << value.name;
        for (const DesignValue& other : DesignValues()) {
            if (&other != &value) {
                EXPECT_TRUE(other.same(one, Design{})) << value.name << " moved " << other.name;
            }
        }
    }
    // Each field of Design once: taking them all gives the unusual design whole.
    Design all;
    for (const DesignValue& value : DesignValues()) {
        value.take(all, unusual);
    }
    EXPECT_TRUE(all == unusual);
}

// The composed pictures, classic and modern, a design makes on one picture.
std::string Pictures(const Bitmap& working, const Design& d) {
    const auto classic =
        ComposePictures(working, TitleStamps(d.settings, d.style), d.settings.comfundo);
    const ModernPictures modern = MakeModernPictures(working, d.settings, d.style);
    std::string bytes(classic->PictureBytes());
    bytes += classic->StripBytes();
    bytes += modern.composed->PictureBytes();
    for (const auto* title : {&modern.titles.posts, &modern.titles.profile}) {
        bytes += *title ? (*title)->png + std::to_string((*title)->left) + "," +
                              std::to_string((*title)->top)
                        : std::string("-");
    }
    return bytes;
}

TEST(DesignGroups, PageValuesLeaveThePicturesAsTheyWere) {
    Bitmap working(800, 600);
    for (int y = 0; y < working.Height(); ++y) {
        for (int x = 0; x < working.Width(); ++x) {
            std::uint8_t* p = working.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 128;
        }
    }
    const Design unusual = Unusual();
    Design base;
    base.style.TitleFontName = "DejaVu Sans";
    base.style.TitleFontSize = 30;
    const std::string basePictures = Pictures(working, base);
    for (const DesignValue& value : DesignValues()) {
        // The picture file and its width decide which pixels come in, not how they are
        // composed; a change of them is always a picture change.
        if (value.name == "picture" || value.name == "pictureWidth") {
            EXPECT_EQ(value.group, DesignValueGroup::kPicture) << value.name;
            continue;
        }
        Design changed = base;
        value.take(changed, unusual);
        const bool same = Pictures(working, changed) == basePictures;
        EXPECT_EQ(same, value.group == DesignValueGroup::kPage) << value.name;
        EXPECT_EQ(SamePictures(base, changed), value.group == DesignValueGroup::kPage)
            << value.name;
    }
}

} // namespace
} // namespace pagimar
