#include "cli/cli.h"

#include "cli/headless_shell.h"
#include "cli/options.h"
#include "workflow/program.h"
#include "workflow/service_table.h"
#include "writers/preview_page.h"

#include <iostream>

namespace pagimar::cli {

namespace {

const char* const kHelp = R"(
Writes the pictures and pages of a blog layout next to a layout picture, as the window does
after a picture choice: images/1image.jpg, images/1image_fnd.jpg and preview.html.
With --service it then saves that service's template (blig.txt, blogger.txt, theblog.txt,
uol.txt or weblogger.txt) and rewrites preview.html without measuring marks.

Options:
  --set NAME=VALUE   set one design value before the run (may be repeated)
                       numbers: TextSize AltMens LarMens AltPerfil LarPerfil Opaco HorMen
                                VerMen HorPerfil VerPerfil HorTit VerTit (within their limits)
                       flags (0/1/true/false): comfundo LinkSub VisSub Infin_Perfil Infin_Mens
                       texts (UTF-8): titulopag PostsName PerfilName TitleFontName
                       BordaTipo: 0-8 (Nenhuma, Pontos, Tracejada, Linha, Linha Dupla, Sulco,
                                  Cume, Inserido, OutSet)
                       colours (#RRGGBB): BackgroundHex TextHex ScrollbarHex BorderHex LinkHex
                                  VisitedHex HoverHex TitleColor ShadowColor
                       TitleFontSize: 0-1000 (0 = default height)
  --service NAME     Blig, Blogger, Theblog, Uol or Weblogger (any letter case)
  --help             show this text

Exit status: 0 on success, 1 when the run fails, 2 for a bad command line.
)";

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = ParseOptions(args);
    } catch (const UsageError& e) {
        err << "pagimar-cli: " << e.text << "\n" << kUsage << "\n";
        return kExitUsage;
    }
    if (options.help) {
        out << kUsage << "\n" << kHelp;
        return kExitOk;
    }

    HeadlessShell shell(options.settings);
    Program program(shell);
    program.style = options.style;
    program.IniciaForm();

    auto failed = [&] {
        if (shell.Errors().empty()) {
            return false;
        }
        err << "pagimar-cli: " << OneLine(shell.Errors().front()) << "\n";
        return true;
    };

    program.LoadPictureFile(options.picture);
    if (failed()) {
        return kExitFailed;
    }
    out << program.ImagesFolder << "/1image.jpg\n";
    if (options.settings.comfundo) {
        out << program.ImagesFolder << "/1image_fnd.jpg\n";
    }
    if (options.service >= 0) {
        shell.Settings().NomeBlog = options.service;
        program.SalvarBtnClick();
        if (failed()) {
            return kExitFailed;
        }
        out << program.OutputFolder << program.TemplateFileName << "\n";
    }
    out << PreviewPagePath(program.OutputFolder).string() << "\n";
    return kExitOk;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Run(args, std::cout, std::cerr);
}

} // namespace pagimar::cli
