#include "workflow/program.h"

#include "common/errors.h"
#include "picture/export.h"
#include "picture/picture_loader.h"
#include "style/border_style.h"
#include "style/color_to_hex.h"
#include "workflow/service_table.h"
#include "writers/preview_page.h"

#include <system_error>

namespace pagimar {

namespace {

constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// The three lines of the background-colour message, joined by CR alone.
constexpr const char* kPickBackgroundMessage =
    "Coloque o cursor em\ralgum lugar da imagem\re pressione Enter";

// Shows the busy cursor for as long as an action runs.
class BusyCursor {
public:
    explicit BusyCursor(Shell& shell) : shell_(shell) { shell_.SetBusy(true); }
    ~BusyCursor() { shell_.SetBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Shell& shell_;
};

} // namespace

Program::Program(Shell& shell) : shell_(shell) {}

std::filesystem::path Program::IniciaForm() {
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    ProgramFolder = ec ? std::string() : current.string();
    WorkingPicture.Clear();
    return ManualPath();
}

std::filesystem::path Program::ManualPath() const {
    return std::filesystem::path(ProgramFolder) / "manual.htm";
}

bool Program::RunAction(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        shell_.ShowError(e.what());
    } catch (...) {
        shell_.ShowError("Erro inesperado.");
    }
    return false;
}

// ---- picture choice ----

void Program::ExtrairImagem() {
    RunAction([this] {
        shell_.SetPreviewEnabled(true);
        std::optional<std::filesystem::path> file = shell_.ChoosePicture();
        if (!file) {
            return;
        }
        shell_.ProcessEvents();
        LoadAndPreview(*file);
    });
}

bool Program::LoadPictureFile(const std::filesystem::path& file) {
    return RunAction([this, &file] {
        shell_.SetPreviewEnabled(true);
        LoadAndPreview(file);
    });
}

void Program::LoadAndPreview(const std::filesystem::path& file) {
    BusyCursor busy(shell_);
    // Decode into a new picture first: a file that cannot be decoded leaves the earlier
    // picture, the folders and the files as they were.
    Bitmap picture;
    try {
        picture = LoadPicture(file);
    } catch (const InvalidPicture& e) {
        throw InvalidPicture(e, file);
    }
    shell_.ProcessEvents();

    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        absolute = file;
    }
    WorkingPicture = std::move(picture);
    std::string folder = absolute.parent_path().string();
    OutputFolder = folder.empty() || folder.back() == kSeparator ? folder : folder + kSeparator;
    ImagesFolder = OutputFolder + "images";
    if (!std::filesystem::is_directory(ImagesFolder, ec)) {
        // A folder that cannot be created shows up as the picture write's error.
        std::filesystem::create_directory(ImagesFolder, ec);
    }
    // The preview writes the pictures itself; exporting here as well would only write the
    // same bytes twice.
    Preview();
}

// ---- preview and save ----

void Program::PreviewBtnClick() {
    RunAction([this] {
        BusyCursor busy(shell_);
        Preview();
    });
}

void Program::Preview() {
    if (WorkingPicture.Empty()) {
        shell_.ShowError(kNoPictureMessage);
        return;
    }
    const TLayoutSettings settings = shell_.ReadSettings();
    auto processEvents = [this] { shell_.ProcessEvents(); };
    EscreveImg(WorkingPicture, settings, style, ImagesFolder, processEvents);
    TipoBorda(settings.BordaTipo, style.BorderStyle);
    CriarPagina(kModePreview, PageInputs{settings, style}, OutputFolder, processEvents);
    shell_.ShowPage(PreviewPagePath(OutputFolder));
}

void Program::SalvarBtnClick() {
    RunAction([this] {
        BusyCursor busy(shell_);
        Save();
    });
}

void Program::Save() {
    const TLayoutSettings settings = shell_.ReadSettings();
    const PageInputs inputs{settings, style};
    LineList lines;
    std::optional<ServiceEntry> service = ServiceForIndex(settings.NomeBlog);
    TemplateFileName = service ? service->templateFileName : "";
    if (!service) {
        shell_.ShowError(kNoServiceMessage);
        return;
    }
    service->writer(inputs, lines);
    const std::filesystem::path templatePath(OutputFolder + TemplateFileName);
    SaveLineList(lines, templatePath);
    CriarPagina(kModeIndex, inputs, OutputFolder, [this] { shell_.ProcessEvents(); });
    shell_.ShowPage(PreviewPagePath(OutputFolder));
    try {
        shell_.OpenInEditor(templatePath);
    } catch (...) {
        // The editor is a separate program; not being able to start it is not reported.
    }
    WorkingPicture.Clear();
    shell_.SetPreviewEnabled(false);
}

// ---- pickers ----

std::optional<TColor> Program::RunColourDialog() {
    // One dialog serves every colour button: it opens on the colour chosen last with any.
    std::optional<TColor> colour = shell_.ChooseColor(colorDialogColor);
    if (colour) {
        colorDialogColor = *colour;
    }
    return colour;
}

void Program::ChooseColourText(std::string& target) {
    RunAction([this, &target] {
        if (std::optional<TColor> colour = RunColourDialog()) {
            target = ColorToHex(*colour);
        }
    });
}

void Program::cortextoClick() {
    ChooseColourText(style.TextHex);
}
void Program::corbarraClick() {
    ChooseColourText(style.ScrollbarHex);
}
void Program::CorLinkClick() {
    ChooseColourText(style.LinkHex);
}
void Program::CorVisClick() {
    ChooseColourText(style.VisitedHex);
}
void Program::FndLnkClick() {
    ChooseColourText(style.HoverHex);
}
void Program::BordaCorBtoClick() {
    ChooseColourText(style.BorderHex);
}

void Program::SombraBtoClick() {
    RunAction([this] {
        if (std::optional<TColor> colour = RunColourDialog()) {
            style.ShadowColor = *colour;
        }
    });
}

void Program::FonteTituloClick() {
    RunAction([this] {
        std::optional<FontChoice> font = shell_.ChooseFont(fontDialogFont);
        if (!font) {
            return;
        }
        fontDialogFont = *font;
        style.TitleColor = font->colour;
        style.TitleFontName = font->faceName;
        style.TitleFontSize = font->pointSize;
    });
}

void Program::corimgClick() {
    RunAction([this] {
        shell_.ShowInformation(kPickBackgroundMessage);
        style.BackgroundHex = ColorToHex(shell_.PixelUnderCursor());
        BusyCursor busy(shell_);
        Preview();
    });
}

} // namespace pagimar
