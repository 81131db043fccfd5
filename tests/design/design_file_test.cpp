/*
 * Checks the design file, a JSON text that holds the settings, the style, the picture and the
 * publishing texts of a design. Unusual() supplies a design with non-default values for the round
 * trips, and Replaced() edits the text of a default design to make faulty, older or newer files.
 * DesignToJson and DesignFromJson work on text alone, WriteDesignFile and ReadDesignFile on the
 * disk. A value that breaks the format's rules raises a DesignError naming the field, while
 * trouble with the file itself raises a FileError with the system's error number.
 */
#include "common/errors.h"
#include "design/design_file.h"
#include "settings/value_text.h"
#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace pagimar {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// DesignToJson and DesignFromJson only use the name to place the picture and in messages.
const std::filesystem::path kFile = "/designs/blog.pagimar";

// Every value away from its default, texts well beyond Latin-1.
Design Unusual() {
    // A value equal to its default would make the equality test below fail for that field. The
    // values must also be acceptable to the reader, since the round trips use them. Several sit
    // right on a limit: TextSize 26 in 6 to 26, NomeBlog 4 in -1 to 4, BordaTipo 8 in -1 to 8,
    // HorMen 3 in 3 to 800, and TitleFontSize 1000 in 0 to 1000.
    Design d;
    TLayoutSettings& s = d.settings;
    s.titulopag = "Diário de Ação ☕ 日本語 😀 \"aspas\" \\ barra";
    s.comfundo = false;
    s.NomeBlog = 4;
    s.LinkSub = true;
    s.VisSub = true;
    s.TextSize = 26;
    s.AltMens = 800;
    s.LarMens = 100;
    s.AltPerfil = 60;
    s.LarPerfil = 600;
    s.Infin_Perfil = false;
    s.Infin_Mens = false;
    s.PostsName = "Notícias";
    s.PerfilName = "Quem sou «eu»";
    s.BordaTipo = 8;
    s.Opaco = 30;
    s.HorMen = 3;
    s.VerMen = 799;
    s.HorPerfil = 800;
    s.VerPerfil = 100;
    s.HorTit = 600;
    s.VerTit = 16;
    TStyleState& st = d.style;
    st.BackgroundHex = "#102030";
    st.TextHex = "#A0B0C0";
    st.ScrollbarHex = "#010203";
    st.BorderHex = "#FEDCBA";
    st.BorderStyle = "outset";
    st.LinkHex = "#00FF00";
    st.VisitedHex = "#ABCDEF";
    st.HoverHex = "#123456";
    st.TitleColor = RgbColor(0x12, 0x34, 0x56);
    st.ShadowColor = RgbColor(0xAB, 0xCD, 0xEF);
    st.TitleFontName = "Fonte Ünicode 字体";
    st.TitleFontSize = 1000;
    st.TitleFontStyle = "Condensed Bold";
    st.TitleFontUnderline = true;
    st.TitleFontStrikeOut = true;
    st.BlockHex = "#202020";
    st.TextFont = "mono";
    // Lies below the folder of kFile, so in the JSON text it becomes a relative path.
    d.picture = "/designs/pictures/layout café.jpg";
    d.pictureWidth = 1200;
    // In order: description, author, author's address and picture address. The quotes, angle
    // brackets and ampersands must come back from the file unchanged.
    d.publishing = {"Um blog sobre <tudo> & \"nada\" 字", "Ana Ünicode", "https://ana.example/",
                    "https://fotos.example/blog/x?a=1&b=2"};
    return d;
}

// The text `from` stands exactly once in `text`; it becomes `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // A text that is missing, or that stands there twice, fails the test. Without this check a
    // change in the file's layout could turn an edit into nothing, and a test would go on with a
    // text it never altered.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string DefaultText() {
    // The starting text for the edits in the tests below. The name matters little here, because a
    // default design has no picture to place.
    return DesignToJson(Design{}, kFile);
}

using test::FileSizeLimit;

TEST(Design, EqualityNoticesEveryField) {
    // Each step copies one field of the unusual design into a default one.
    std::vector<std::pair<std::string, std::function<void(Design&, const Design&)>>> fields;
    // The field tables pair a name with a pointer to the member, so one lambda serves a whole
    // table. It holds `spec` by reference, which means the tables must outlive `fields`.
    for (const auto& spec : TextFields()) {
        fields.emplace_back(spec.name, [&spec](Design& d, const Design& u) {
            d.settings.*spec.field = u.settings.*spec.field;
        });
    }
    for (const auto& spec : FlagFields()) {
        fields.emplace_back(spec.name, [&spec](Design& d, const Design& u) {
            d.settings.*spec.field = u.settings.*spec.field;
        });
    }
    for (const auto& spec : NumberFields()) {
        fields.emplace_back(spec.name, [&spec](Design& d, const Design& u) {
            d.settings.*spec.field = u.settings.*spec.field;
        });
    }
    for (const auto& spec : StyleColorTextFields()) {
        fields.emplace_back(spec.name, [&spec](Design& d, const Design& u) {
            d.style.*spec.field = u.style.*spec.field;
        });
    }
    // From here come the values that are not taken from a table, listed by hand; a new one needs
    // its own entry and a higher count below. NomeBlog and BordaTipo complete the 22 settings,
    // next to 3 texts, 5 flags and 12 numbers.
    fields.emplace_back(
        "NomeBlog", [](Design& d, const Design& u) { d.settings.NomeBlog = u.settings.NomeBlog; });
    fields.emplace_back("BordaTipo", [](Design& d, const Design& u) {
        d.settings.BordaTipo = u.settings.BordaTipo;
    });
    fields.emplace_back("BorderStyle", [](Design& d, const Design& u) {
        d.style.BorderStyle = u.style.BorderStyle;
    });
    fields.emplace_back(
        "TitleColor", [](Design& d, const Design& u) { d.style.TitleColor = u.style.TitleColor; });
    fields.emplace_back("ShadowColor", [](Design& d, const Design& u) {
        d.style.ShadowColor = u.style.ShadowColor;
    });
    fields.emplace_back("TitleFontName", [](Design& d, const Design& u) {
        d.style.TitleFontName = u.style.TitleFontName;
    });
    fields.emplace_back("TitleFontSize", [](Design& d, const Design& u) {
        d.style.TitleFontSize = u.style.TitleFontSize;
    });
    fields.emplace_back("TitleFontStyle", [](Design& d, const Design& u) {
        d.style.TitleFontStyle = u.style.TitleFontStyle;
    });
    fields.emplace_back("TitleFontUnderline", [](Design& d, const Design& u) {
        d.style.TitleFontUnderline = u.style.TitleFontUnderline;
    });
    fields.emplace_back("TitleFontStrikeOut", [](Design& d, const Design& u) {
        d.style.TitleFontStrikeOut = u.style.TitleFontStrikeOut;
    });
    // Added by hand, apart from the seven colour texts of the table above. Those seven and the ten
    // style entries written out here make the 17 style values.
    fields.emplace_back("BlockHex",
                        [](Design& d, const Design& u) { d.style.BlockHex = u.style.BlockHex; });
    fields.emplace_back("TextFont",
                        [](Design& d, const Design& u) { d.style.TextFont = u.style.TextFont; });
    fields.emplace_back("picture", [](Design& d, const Design& u) { d.picture = u.picture; });
    fields.emplace_back("pictureWidth",
                        [](Design& d, const Design& u) { d.pictureWidth = u.pictureWidth; });
    for (const auto& spec : PublishingTextFields()) {
        fields.emplace_back(spec.name, [&spec](Design& d, const Design& u) {
            d.publishing.*spec.field = u.publishing.*spec.field;
        });
    }
    // 22 settings, 17 style values, the picture and its width, 4 publishing texts: the round
    // trips below then cover them all.
    ASSERT_EQ(fields.size(), 45u);

    const Design unusual = Unusual();
    for (const auto& [name, copy] : fields) {
        // Starts from the defaults for each field, so the design differs in exactly one value and
        // a failure names the field the comparison overlooks.
        Design changed;
        copy(changed, unusual);
        EXPECT_FALSE(changed == Design{}) << name;
        // Guards against a comparison that passes the line above by calling everything different.
        EXPECT_TRUE(changed == changed) << name;
    }
}

// The whole text is compared, so a renamed key, another order or a changed indent fails. NomeBlog
// and BordaTipo are written as null while nothing is chosen. The keys for the title font's style,
// underline and strike-out do not appear, because a default design leaves them unset.
TEST(DesignFile, DefaultDesignIsWrittenInAFixedForm) {
    // The file format other programs and later versions read: key names, order and layout.
    EXPECT_EQ(DefaultText(), R"({
    "format": "pagimar-design",
    "version": 1,
    "picture": "",
    "pictureWidth": 0,
    "settings": {
        "titulopag": "Meu Blog",
        "PostsName": "Posts",
        "PerfilName": "Perfil",
        "comfundo": true,
        "LinkSub": false,
        "VisSub": false,
        "Infin_Perfil": true,
        "Infin_Mens": true,
        "NomeBlog": null,
        "BordaTipo": null,
        "TextSize": 12,
        "AltMens": 240,
        "LarMens": 480,
        "AltPerfil": 240,
        "LarPerfil": 200,
        "Opaco": 80,
        "HorMen": 10,
        "VerMen": 300,
        "HorPerfil": 540,
        "VerPerfil": 200,
        "HorTit": 15,
        "VerTit": 15
    },
    "style": {
        "BackgroundHex": "#FFFFFF",
        "TextHex": "#000000",
        "ScrollbarHex": "#C0C0C0",
        "BorderHex": "#C0C0C0",
        "LinkHex": "#0000CC",
        "VisitedHex": "#551A8B",
        "HoverHex": "#FFFFFF",
        "BorderStyle": "none",
        "TitleColor": "#0000FF",
        "ShadowColor": "#000000",
        "TitleFontName": "Arial",
        "TitleFontSize": 0,
        "BlockHex": "#FFFFFF",
        "TextFont": "classica"
    },
    "publishing": {
        "Description": "",
        "Author": "",
        "AuthorUri": "",
        "PictureAddress": ""
    }
}
)");
    // Red first, as people write colours, whatever the colour value's byte order.
    Design red;
    // The three parts differ, so swapped ones would show: with red and blue exchanged the text
    // would be "#0010FF" instead of "#FF1000".
    red.style.TitleColor = RgbColor(0xFF, 0x10, 0x00);
    EXPECT_NE(DesignToJson(red, kFile).find(R"("TitleColor": "#FF1000")"), std::string::npos);
}

TEST(DesignFile, RoundTripKeepsEveryValue) {
    TempDir dir;
    TempDir elsewhere;
    const std::filesystem::path file = dir / "blog.pagimar";

    Design inside = Unusual();
    // Moved below the folder of the file being written. Reading joins the relative path to that
    // folder again, and the result must equal this absolute path.
    inside.picture = dir.path() / "pictures" / "layout café.jpg";
    WriteDesignFile(inside, file);
    const std::string text = ReadFileBytes(file);
    // Stored relative, so the folder can move; texts as plain UTF-8, not escaped.
    EXPECT_NE(text.find(R"("picture": "pictures/layout café.jpg")"), std::string::npos) << text;
    EXPECT_NE(text.find("日本語 😀"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    DesignReadResult read = ReadDesignFile(file);
    EXPECT_TRUE(read.design == inside);
    EXPECT_TRUE(read.warnings.empty());

    Design outside = Unusual();
    // Lies in another temporary folder, outside the one with the design file, so the full path is
    // stored instead of a relative one.
    outside.picture = elsewhere.path() / "layout.gif";
    WriteDesignFile(outside, file);
    EXPECT_NE(ReadFileBytes(file).find("\"picture\": \"" + outside.picture.string() + "\""),
              std::string::npos);
    EXPECT_TRUE(ReadDesignFile(file).design == outside);

    // A sibling folder whose name begins like the design's folder is still outside it.
    Design sibling;
    // If the design's folder were /tmp/a, this picture would be in /tmp/a-other. Comparing the
    // paths as plain text would find the first at the start of the second and store a wrong
    // relative path; whole path parts must be compared.
    sibling.picture = dir.path().string() + "-other/layout.jpg";
    WriteDesignFile(sibling, file);
    EXPECT_TRUE(ReadDesignFile(file).design == sibling);
    EXPECT_NE(ReadFileBytes(file).find("\"picture\": \"" + sibling.picture.string() + "\""),
              std::string::npos);

    WriteDesignFile(Design{}, file);
    EXPECT_TRUE(ReadDesignFile(file).design == Design{});
}

TEST(DesignFile, PictureComesBackAbsolute) {
    // Puts a raw JSON value in the place of the empty picture, so the callers pass the quotes
    // themselves and can also pass null.
    const auto pictureOf = [](const std::string& value, const std::filesystem::path& file) {
        return DesignFromJson(Replaced(DefaultText(), R"("picture": "")", R"("picture": )" + value),
                              file)
            .design.picture;
    };
    EXPECT_EQ(pictureOf(R"("layout.jpg")", kFile), "/designs/layout.jpg");
    // The path is tidied as text: "a/.." cancels out and "./" goes away, which leaves
    // sub/layout.jpg below /designs.
    EXPECT_EQ(pictureOf(R"("./a/../sub/layout.jpg")", kFile), "/designs/sub/layout.jpg");
    // One step up from /designs is the root. A picture may therefore lie outside the design's
    // folder even when its path is relative.
    EXPECT_EQ(pictureOf(R"("../layout.jpg")", kFile), "/layout.jpg");
    EXPECT_EQ(pictureOf(R"("/elsewhere/layout.jpg")", kFile), "/elsewhere/layout.jpg");
    // No picture stays an empty path. Joining the empty text to the folder would instead turn it
    // into the folder's own path.
    EXPECT_EQ(pictureOf(R"("")", kFile), "");
    EXPECT_EQ(pictureOf("null", kFile), "");
    // A design file named relative to the current folder.
    EXPECT_EQ(pictureOf(R"("layout.jpg")", "blog.pagimar"),
              std::filesystem::current_path() / "layout.jpg");
}

TEST(DesignFile, ColorTextsAreReadInEitherCaseAndKeptUpperCase) {
    std::string text =
        Replaced(DefaultText(), R"("TextHex": "#000000")", R"("TextHex": "#a0b1ff")");
    // TextHex is kept as text and TitleColor as a number, so the two take different ways through
    // the reader and both need a lower-case example.
    text = Replaced(text, R"("TitleColor": "#0000FF")", R"("TitleColor": "#ff8000")");
    const Design d = DesignFromJson(text, kFile).design;
    EXPECT_EQ(d.style.TextHex, "#A0B1FF");
    EXPECT_EQ(d.style.TitleColor, RgbColor(0xFF, 0x80, 0x00));
}

TEST(DesignFile, RefusesBrokenFilesNamingTheField) {
    // Each row makes one edit to the default file, and `from` must stand there exactly once. Rows
    // that spoil a whole group, such as "settings", move its contents under the key "x" so that
    // the text stays valid JSON and the check of the group itself is reached.
    const struct {
        const char* what;
        const char* from; // a text of the default design's file ...
        const char* to;   // ... replaced by this; both empty: the whole file is `to2`
        // The field's name with its group in front, such as "settings.TextSize". It is empty when
        // the text is not valid JSON, since then no field can be named.
        const char* field;
        const char* fragment;
    } cases[] = {
        {"not JSON", "\"version\": 1,", "\"version\": 1", "", "não é JSON válido (erro na linha 4"},
        {"text after the end", "\n}\n", "\n}\n}", "",
         "não é JSON válido (erro na linha 53, coluna 1)"},
        {"number beyond any", "\"TextSize\": 12", "\"TextSize\": 1e999", "", "não é JSON válido"},
        {"raw control byte", "\"Meu Blog\"", "\"Meu\tBlog\"", "", "não é JSON válido"},
        {"broken UTF-8", "\"Meu Blog\"", "\"Meu \xC3 Blog\"", "", "não é JSON válido"},
        {"other format", "\"pagimar-design\"", "\"other-design\"", "format", "\"format\""},
        {"format missing", "\"format\": \"pagimar-design\",", "", "format",
         "não é um arquivo de design"},
        {"version missing", "\"version\": 1,", "", "version", "falta o campo \"version\""},
        {"version as text", "\"version\": 1", "\"version\": \"1\"", "version", "número inteiro"},
        {"version zero", "\"version\": 1", "\"version\": 0", "version", "vale 0"},
        {"picture missing", "\"picture\": \"\",", "", "picture", "falta o campo \"picture\""},
        {"picture width past the widest offered", "\"pictureWidth\": 0", "\"pictureWidth\": 1601",
         "pictureWidth", "fora dos limites de 0 a 1600"},
        {"publishing not a group", "\"publishing\": {", "\"publishing\": 3, \"x\": {", "publishing",
         "grupo de valores"},
        {"author address not a web address", "\"AuthorUri\": \"\"",
         "\"AuthorUri\": \"javascript:alert(1)\"", "publishing.AuthorUri",
         "deve ser um endereço que comece com http:// ou https://"},
        {"picture address with a quote", "\"PictureAddress\": \"\"",
         "\"PictureAddress\": \"https://a.example/\\\"x\"", "publishing.PictureAddress",
         "sem espaços nem aspas"},
        {"description with a line break", "\"Description\": \"\"", "\"Description\": \"a\\nb\"",
         "publishing.Description", "caractere de controle"},
        {"picture width as text", "\"pictureWidth\": 0", "\"pictureWidth\": \"1200\"",
         "pictureWidth", "número inteiro"},
        {"picture a number", "\"picture\": \"\"", "\"picture\": 7", "picture",
         "texto entre aspas ou null"},
        {"picture with a line break", "\"picture\": \"\"", "\"picture\": \"a\\nb.jpg\"", "picture",
         "caractere de controle"},
        {"settings not an object", "\"settings\": {", "\"settings\": 1, \"x\": {", "settings",
         "entre chaves"},
        {"setting missing", "\"TextSize\": 12,", "", "settings.TextSize",
         "falta o campo \"settings.TextSize\""},
        {"setting given twice", "\"TextSize\": 12,", "\"TextSize\": 12, \"TextSize\": 14,",
         "settings.TextSize", "mais de uma vez"},
        {"number over its limits", "\"TextSize\": 12", "\"TextSize\": 28", "settings.TextSize",
         "vale 28, fora dos limites de 6 a 26"},
        {"number under its limits", "\"HorMen\": 10", "\"HorMen\": -5", "settings.HorMen",
         "vale -5, fora dos limites de 3 a 800"},
        {"number beyond 64 bits", "\"VerTit\": 15", "\"VerTit\": 18446744073709551615",
         "settings.VerTit", "vale 18446744073709551615"},
        {"number with a fraction", "\"AltMens\": 240", "\"AltMens\": 240.0", "settings.AltMens",
         "número inteiro"},
        {"number as text", "\"LarMens\": 480", "\"LarMens\": \"480\"", "settings.LarMens",
         "número inteiro"},
        {"flag as a number", "\"comfundo\": true", "\"comfundo\": 1", "settings.comfundo",
         "true ou false"},
        {"text as a number", "\"PostsName\": \"Posts\"", "\"PostsName\": 5", "settings.PostsName",
         "texto entre aspas"},
        {"text with a tab", "\"Meu Blog\"", "\"Meu\\tBlog\"", "settings.titulopag",
         "caractere de controle"},
        {"text with a NUL", "\"Perfil\"", "\"Per\\u0000fil\"", "settings.PerfilName",
         "caractere de controle"},
        {"service past the list", "\"NomeBlog\": null", "\"NomeBlog\": 5", "settings.NomeBlog",
         "fora dos limites de -1 a 4"},
        {"border past the list", "\"BordaTipo\": null", "\"BordaTipo\": 9", "settings.BordaTipo",
         "fora dos limites de -1 a 8"},
        {"border by name", "\"BordaTipo\": null", "\"BordaTipo\": \"Linha\"", "settings.BordaTipo",
         "número inteiro ou null"},
        {"style missing", "\"style\": {", "\"estilo\": {", "style", "falta o campo \"style\""},
        {"colour too short", "\"TextHex\": \"#000000\"", "\"TextHex\": \"#00000\"", "style.TextHex",
         "\"#RRGGBB\""},
        {"colour by name", "\"LinkHex\": \"#0000CC\"", "\"LinkHex\": \"blue\"", "style.LinkHex",
         "\"#RRGGBB\""},
        {"colour with a sign", "\"HoverHex\": \"#FFFFFF\"", "\"HoverHex\": \"#-1FFFF\"",
         "style.HoverHex", "\"#RRGGBB\""},
        {"title colour as a number", "\"TitleColor\": \"#0000FF\"", "\"TitleColor\": 255",
         "style.TitleColor", "\"#RRGGBB\""},
        {"shadow colour not hex", "\"ShadowColor\": \"#000000\"", "\"ShadowColor\": \"#00000G\"",
         "style.ShadowColor", "\"#RRGGBB\""},
        {"unknown border style", "\"BorderStyle\": \"none\"", "\"BorderStyle\": \"wavy\"",
         "style.BorderStyle", "estilo de borda"},
        {"border style in capitals", "\"BorderStyle\": \"none\"", "\"BorderStyle\": \"NONE\"",
         "style.BorderStyle", "estilo de borda"},
        {"font size too large", "\"TitleFontSize\": 0", "\"TitleFontSize\": 1001",
         "style.TitleFontSize", "fora dos limites de 0 a 1000"},
        {"font name with a bell", "\"Arial\"", "\"Ar\\u0007ial\"", "style.TitleFontName",
         "caractere de controle"},
        {"block colour by name", "\"BlockHex\": \"#FFFFFF\"", "\"BlockHex\": \"white\"",
         "style.BlockHex", "\"#RRGGBB\""},
        {"text font not in the list", "\"TextFont\": \"classica\"", "\"TextFont\": \"Comic Sans\"",
         "style.TextFont", "classica, sistema, serifa ou mono"},
        {"text font as CSS", "\"TextFont\": \"classica\"", "\"TextFont\": \"serif; color: red\"",
         "style.TextFont", "fonte do texto"},
        {"font style as a number", "\"TitleFontSize\": 0",
         "\"TitleFontSize\": 0, \"TitleFontStyle\": 700", "style.TitleFontStyle",
         "texto entre aspas"},
        {"font style with a line break", "\"TitleFontSize\": 0",
         "\"TitleFontSize\": 0, \"TitleFontStyle\": \"Bold\\nItalic\"", "style.TitleFontStyle",
         "caractere de controle"},
        {"underline as a number", "\"TitleFontSize\": 0",
         "\"TitleFontSize\": 0, \"TitleFontUnderline\": 1", "style.TitleFontUnderline",
         "true ou false"},
        {"strike-out as text", "\"TitleFontSize\": 0",
         "\"TitleFontSize\": 0, \"TitleFontStrikeOut\": \"true\"", "style.TitleFontStrikeOut",
         "true ou false"},
    };
    for (const auto& c : cases) {
        // Adds the row's description to a failure inside the loop, which would otherwise not say
        // which edit caused it.
        SCOPED_TRACE(c.what);
        const std::string text = Replaced(DefaultText(), c.from, c.to);
        try {
            (void)DesignFromJson(text, kFile);
            ADD_FAILURE() << "accepted";
        } catch (const DesignError& e) {
            const std::string message = e.what();
            // Compared exactly, unlike the message, so a fault reported for a neighbouring field
            // or without its group fails.
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_NE(message.find("\"" + kFile.string() + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
            // Faults in the JSON text have no field, so for them only the file's name and the
            // fragment are checked.
            if (*c.field != '\0') {
                EXPECT_NE(message.find(std::string("\"") + c.field + "\""), std::string::npos)
                    << message;
            }
        }
    }

    // The empty text is not JSON at all; the other three are valid JSON without being an object.
    // They must be refused with the file's name, before a field is looked up in them.
    for (const char* notAnObject : {"", "[]", "\"pagimar-design\"", "null"}) {
        try {
            (void)DesignFromJson(notAnObject, kFile);
            ADD_FAILURE() << "accepted " << notAnObject;
        } catch (const DesignError& e) {
            EXPECT_NE(std::string(e.what()).find(kFile.string()), std::string::npos);
        }
    }
}

TEST(DesignFile, UnknownKeysAreIgnoredWithAWarningEach) {
    // The unknown value is itself a list with an object inside. It counts as one unknown field:
    // its contents must not add warnings of their own.
    std::string text =
        Replaced(DefaultText(), "\"version\": 1,", "\"version\": 1, \"notes\": [1, {\"a\": 2}],");
    text = Replaced(text, "\"TextSize\": 12,", "\"TextSize\": 12, \"Sombra\": true,");
    text = Replaced(text, "\"TitleFontSize\": 0", "\"TitleFontSize\": 0, \"TitleFontBold\": true");
    const DesignReadResult read = DesignFromJson(text, kFile);
    EXPECT_TRUE(read.design == Design{});
    // One warning for each unknown key: one at the top level, one in the settings and one in the
    // style. Stopping here on a wrong count keeps the indexing below within the list.
    ASSERT_EQ(read.warnings.size(), 3u);
    EXPECT_EQ(read.warnings[0], "O arquivo de design \"/designs/blog.pagimar\" tem o campo "
                                "desconhecido \"notes\", que foi ignorado.");
    // Inside a group the warning gives the group's name as well, so the key can be found in the
    // file.
    EXPECT_NE(read.warnings[1].find("\"settings.Sombra\""), std::string::npos);
    EXPECT_NE(read.warnings[2].find("\"style.TitleFontBold\""), std::string::npos);
}

// The block colour and the text font came later, in the same version: a file written before
// them reads with their defaults and no warning.
TEST(DesignFile, FileFromBeforeTheModernValuesReadsWithTheirDefaults) {
    std::string text =
        Replaced(DesignToJson(Unusual(), kFile), ",\n        \"BlockHex\": \"#202020\"", "");
    // The removed piece begins with the comma of the line before it. TextFont is the last value of
    // its group, and taking out its own line alone would leave a comma before the closing brace.
    text = Replaced(text, ",\n        \"TextFont\": \"mono\"", "");
    // Here the comma goes with the line itself, because other values follow it.
    text = Replaced(text, "\n    \"pictureWidth\": 1200,", "");
    // Points at the comma before the group, so cutting there leaves "style" as the last value of
    // the file.
    const std::size_t publishing = text.find(",\n    \"publishing\"");
    ASSERT_NE(publishing, std::string::npos);
    // Copied before the group is cut off. It keeps the other three publishing texts and lacks only
    // the author among them; the block colour, text font and picture width are already gone here
    // too.
    const std::string withSomePublishing =
        Replaced(text, ",\n        \"Author\": \"Ana Ünicode\"", "");
    // Closes the outer object again, whose brace was cut away together with the group.
    text = text.substr(0, publishing) + "\n}\n";
    EXPECT_NE(text.find("\"version\": 1,"), std::string::npos);
    const DesignReadResult read = DesignFromJson(text, kFile);
    EXPECT_TRUE(read.warnings.empty());
    Design expected = Unusual();
    // These four are the defaults that must stand in for the missing values; everything else must
    // still be as in Unusual().
    expected.style.BlockHex = "#FFFFFF";
    expected.style.TextFont = "classica";
    expected.pictureWidth = 0;
    expected.publishing = {};
    EXPECT_TRUE(read.design == expected);

    // Each publishing text on its own: one left out stays empty.
    const DesignReadResult some = DesignFromJson(withSomePublishing, kFile);
    EXPECT_TRUE(some.warnings.empty());
    EXPECT_EQ(some.design.publishing.Author, "");
    // The author is missing, yet the address next to it is read, so the group is not dropped as a
    // whole.
    EXPECT_EQ(some.design.publishing.AuthorUri, Unusual().publishing.AuthorUri);
}

// The title font's style came later, in the same version, and is written only when set: a
// design without one keeps the file it always had (DefaultDesignIsWrittenInAFixedForm), and a
// file without it reads as the regular face, neither underlined nor struck out.
TEST(DesignFile, TitleFontStyleIsWrittenOnlyWhenSetAndReadsAsRegularWithout) {
    const std::string text = DesignToJson(Unusual(), kFile);
    // The three keys come directly after the font size, in this order and each on its own line.
    // The removals below depend on that layout.
    EXPECT_NE(
        text.find("\"TitleFontSize\": 1000,\n        \"TitleFontStyle\": \"Condensed Bold\",\n"
                  "        \"TitleFontUnderline\": true,\n        \"TitleFontStrikeOut\": true,\n"),
        std::string::npos)
        << text;
    std::string old = Replaced(text, ",\n        \"TitleFontStyle\": \"Condensed Bold\"", "");
    old = Replaced(old, ",\n        \"TitleFontUnderline\": true", "");
    old = Replaced(old, ",\n        \"TitleFontStrikeOut\": true", "");
    const DesignReadResult read = DesignFromJson(old, kFile);
    EXPECT_TRUE(read.warnings.empty());
    Design expected = Unusual();
    expected.style.TitleFontStyle = "";
    expected.style.TitleFontUnderline = false;
    expected.style.TitleFontStrikeOut = false;
    EXPECT_TRUE(read.design == expected);
    // The other direction: writing the design with the three values unset gives the older text
    // again, byte for byte.
    EXPECT_EQ(DesignToJson(expected, kFile), old);

    // Each on its own; false and "regular" as a person may write them read as they say.
    Design one;
    one.style.TitleFontUnderline = true;
    const std::string underlined = DesignToJson(one, kFile);
    // The three values are written independently: setting the underline must not bring the other
    // two keys along.
    EXPECT_EQ(underlined.find("TitleFontStyle"), std::string::npos);
    EXPECT_EQ(underlined.find("TitleFontStrikeOut"), std::string::npos);
    EXPECT_TRUE(DesignFromJson(underlined, kFile).design == one);
    const DesignReadResult written = DesignFromJson(
        Replaced(DefaultText(), "\"TitleFontSize\": 0",
                 "\"TitleFontSize\": 0, \"TitleFontStyle\": \"regular\", \"TitleFontUnderline\": "
                 "false, \"TitleFontStrikeOut\": false"),
        kFile);
    EXPECT_TRUE(written.warnings.empty());
    // The word is kept as written. It is not turned into the empty text that stands for a missing
    // style.
    EXPECT_EQ(written.design.style.TitleFontStyle, "regular");
    EXPECT_FALSE(written.design.style.TitleFontUnderline);
    EXPECT_FALSE(written.design.style.TitleFontStrikeOut);
}

TEST(DesignFile, NewerVersionIsRefusedNamingTheVersion) {
    // A later format may have changed anything else; the version alone decides.
    std::string text = Replaced(DefaultText(), "\"version\": 1", "\"version\": 2");
    // A text in the place of a number would be refused in version 1. The error must still be about
    // the version, so the version has to be checked before the other values are read.
    text = Replaced(text, "\"TextSize\": 12", "\"TextSize\": \"grande\"");
    try {
        (void)DesignFromJson(text, kFile);
        FAIL() << "accepted";
    } catch (const DesignError& e) {
        EXPECT_EQ(e.Field(), "version");
        EXPECT_STREQ(e.what(), "O arquivo de design \"/designs/blog.pagimar\" foi recusado: o "
                               "campo \"version\" diz que ele é da versão 2 do formato, mais "
                               "nova que a versão 1 que este programa lê; atualize o programa.");
    }
}

// Writing applies the reader's rules first, so a bad value raises a DesignError and the disk is
// left alone.
TEST(DesignFile, RefusesToWriteWhatItCouldNotReadBack) {
    TempDir dir;
    const std::filesystem::path file = dir / "blog.pagimar";
    WriteDesignFile(Unusual(), file);
    // Kept to compare at the end, after all the refused writes have been tried on the same file.
    const std::string earlier = ReadFileBytes(file);

    // Each row spoils one value. "caf\xE9" ends in a lone byte that is not valid UTF-8, 27 and 5
    // are one past their limits of 26 and 4, and 0x80000005 has a bit above the three colour
    // bytes, so "#RRGGBB" cannot express it.
    const struct {
        const char* field;
        std::function<void(Design&)> spoil;
    } cases[] = {
        {"settings.titulopag", [](Design& d) { d.settings.titulopag = "linha\r\nquebrada"; }},
        {"settings.PostsName", [](Design& d) { d.settings.PostsName = "caf\xE9"; }},
        {"picture", [&](Design& d) { d.picture = dir.path() / "caf\xE9.jpg"; }},
        {"settings.TextSize", [](Design& d) { d.settings.TextSize = 27; }},
        {"settings.NomeBlog", [](Design& d) { d.settings.NomeBlog = 5; }},
        {"style.BorderStyle", [](Design& d) { d.style.BorderStyle = ""; }},
        {"style.LinkHex", [](Design& d) { d.style.LinkHex = "#12345"; }},
        {"style.TitleColor", [](Design& d) { d.style.TitleColor = 0x80000005; }},
        {"style.TitleFontStyle", [](Design& d) { d.style.TitleFontStyle = "Bold\tItalic"; }},
        {"settings.PerfilName",
         [](Design& d) { d.settings.PerfilName = std::string(kMostTextCharacters + 1, 'x'); }},
        {"publishing.Author",
         [](Design& d) {
             // The loop includes the limit itself, so it adds one character more than allowed.
             // Each "é" takes two bytes.
             for (std::size_t i = 0; i <= kMostTextCharacters; ++i) {
                 d.publishing.Author += "é";
             }
         }},
    };
    for (const auto& c : cases) {
        // A fresh valid design for each row, so the one spoiled field is the only thing that can
        // be refused.
        Design d = Unusual();
        c.spoil(d);
        try {
            WriteDesignFile(d, file);
            ADD_FAILURE() << c.field << " written";
        } catch (const DesignError& e) {
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_NE(std::string(e.what()).find("O design não foi gravado em \"" + file.string() +
                                                 "\": o campo \"" + c.field),
                      std::string::npos)
                << e.what();
        }
    }
    // None of the refused writes may have touched the file, so the check has to come before the
    // file is replaced.
    EXPECT_EQ(ReadFileBytes(file), earlier);
}

TEST(DesignFile, FailedWriteLeavesTheEarlierFile) {
    TempDir dir;
    const std::filesystem::path file = dir / "blog.pagimar";
    WriteDesignFile(Design{}, file);
    const std::string earlier = ReadFileBytes(file);
    Design big;
    // Exactly the longest title allowed: it passes the check of the fields, so the failure below
    // must come from the disk and be a FileError.
    big.settings.titulopag = std::string(kMostTextCharacters, 'x');
    {
        // The inner block lifts the limit again before the file is read back and compared.
        FileSizeLimit limit(1024);
        EXPECT_THROW(WriteDesignFile(big, file), FileError);
    }
    EXPECT_EQ(ReadFileBytes(file), earlier);
    // The one entry is the design file, so the failed write left no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(DesignFile, FileThatCannotBeReadIsAFileError) {
    TempDir dir;
    const struct {
        std::filesystem::path file;
        // On Linux a folder can be opened for reading, and it is the read itself that fails with
        // EISDIR. Errors from opening and from reading must both be reported.
        int err;
    } cases[] = {{dir / "missing.pagimar", ENOENT}, {dir.path(), EISDIR}};
    for (const auto& c : cases) {
        try {
            (void)ReadDesignFile(c.file);
            ADD_FAILURE() << c.file << " read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Action(), FileAction::kRead);
            EXPECT_EQ(e.SystemError(), c.err);
        }
    }
}

TEST(Design, PictureExistsOnlyForAnExistingFile) {
    TempDir dir;
    Design d;
    // No picture chosen: the empty path must give false, not an error.
    EXPECT_FALSE(PictureExists(d));
    d.picture = dir / "layout.jpg";
    EXPECT_FALSE(PictureExists(d));
    WriteFileBytes(d.picture, "x");
    EXPECT_TRUE(PictureExists(d));
    d.picture = dir.path();
    // The path exists, but it is a folder, so a check for mere existence would not be enough.
    EXPECT_FALSE(PictureExists(d));
}

} // namespace
} // namespace pagimar
