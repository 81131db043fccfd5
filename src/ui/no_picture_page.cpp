/*
 * Builds a self-contained HTML page as one string from the layout settings and the style state.
 * NoPicturePage first makes the CSS that both blocks share, then appends the head, the notice, the
 * title and the blocks in that order. Texts pass through Text and colours through Css on the way
 * in; positions and sizes go in as plain integers.
 */
#include "ui/no_picture_page.h"

#include "style/color_to_hex.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace pagimar {

namespace {

// Escaping makes a name with an angle bracket or an ampersand show as typed instead of being read
// as markup.
QString Text(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

// Colour texts come from the pickers and the design file; anything else is not put in CSS.
QString Css(const std::string& hex, const char* fallback) {
    const QString color = QString::fromStdString(hex);
    // Built once, on the first call. Shorthand fails it: "#FFF" has three digits, not six, so the
    // fallback is used.
    static const QRegularExpression kHex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return kHex.match(color).hasMatch() ? color : QString::fromLatin1(fallback);
}

QString Block(const char* id, const std::string& name, int left, int top, int width, int height,
              bool endless, const QString& common) {
    // The last three values go in through one arg call, which fills %5 to %7 in a single pass, so
    // a block name holding "%1" stays as it is. An endless block gets no height and grows with its
    // content; otherwise 300 gives "height:300px;".
    return QStringLiteral("<div id=\"%1\" style=\"left:%2px;top:%3px;width:%4px;%5%6\">"
                          "<h2>%7</h2><p>Texto de exemplo.</p></div>\n")
        .arg(QString::fromLatin1(id))
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(endless ? QString() : QStringLiteral("height:%1px;").arg(height), common, Text(name));
}

} // namespace

QString NoPicturePage(const TLayoutSettings& settings, const TStyleState& style) {
    // Opacity is clamped before the division: 45 gives 0.45, 130 gives 1 and -5 gives 0. A text
    // size of 0 or less becomes 1px.
    const QString common =
        QStringLiteral("position:absolute;box-sizing:border-box;overflow:hidden;padding:4px;"
                       "border:1px solid %1;color:%2;background:#FFFFFF;opacity:%3;font-size:%4px")
            .arg(Css(style.BorderHex, "#C0C0C0"), Css(style.TextHex, "#000000"))
            .arg(std::clamp(settings.Opaco, 0, 100) / 100.0)
            .arg(std::max(settings.TextSize, 1));
    const std::string title = ColorToHex(style.TitleColor);
    QStringList page;
    page << QStringLiteral("<!DOCTYPE html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\">")
         << QStringLiteral("<title>Sem imagem do layout</title><style>")
         << QStringLiteral("body{margin:0;font-family:Arial,sans-serif;background:%1;}")
                .arg(Css(style.BackgroundHex, "#FFFFFF"))
         << QStringLiteral("#aviso{position:fixed;left:0;right:0;bottom:0;z-index:2;padding:8px;"
                           "background:#FFF8C4;color:#000;border-top:1px solid #C8B400;"
                           "font:13px Arial,sans-serif;text-align:center}")
         << QStringLiteral("#titulo{position:absolute;margin:0;color:%1;font-size:28px}")
                .arg(Css(title, "#0000FF"))
         << QStringLiteral("h2{margin:0 0 4px;font-size:1.1em}</style></head><body>")
         << QStringLiteral("<p id=\"aviso\">Este projeto não tem imagem do layout. Escolha a "
                           "imagem no botão ao lado de \"Imagem do Layout\" para ver a "
                           "página.</p>")
         << QStringLiteral("<h1 id=\"titulo\" style=\"left:%1px;top:%2px\">%3</h1>")
                .arg(settings.HorTit)
                .arg(settings.VerTit)
                .arg(Text(settings.titulopag))
         << Block("postagem", settings.PostsName, settings.HorMen, settings.VerMen,
                  settings.LarMens, settings.AltMens, settings.Infin_Mens, common)
         << Block("perfil", settings.PerfilName, settings.HorPerfil, settings.VerPerfil,
                  settings.LarPerfil, settings.AltPerfil, settings.Infin_Perfil, common)
         << QStringLiteral("</body></html>");
    // Placeholders are filled piece by piece before this join, so a percent sign in the title
    // cannot disturb another piece.
    return page.join(QLatin1Char('\n'));
}

} // namespace pagimar
