#include "workflow/program.h"

#include "common/errors.h"
#include "common/messages.h"
#include "export/page_model.h"
#include "picture/codec/picture_loader.h"
#include "picture/compose/composed_pictures.h"
#include "picture/reduce.h"
#include "style/border_style.h"
#include "style/color_to_hex.h"
#include "workflow/modern_pictures.h"
#include "workflow/picture_layout.h"
#include "workflow/service_table.h"
#include "writers/preview_page.h"

#include <cerrno>
#include <system_error>

namespace pagimar {

namespace {

constexpr const char* kManualName = "manual.htm";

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

// The folder of a file given by any path, made absolute against the current directory.
std::filesystem::path AbsoluteFolderOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        absolute = file;
    }
    return absolute.parent_path() / "";
}

// The view is always handed an absolute path: a bare "preview.html" would be read by the
// browser as a file at the root of the file system.
std::filesystem::path ForView(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return ec ? file : absolute;
}

} // namespace

Program::Program(Shell& shell) : shell_(shell) {}

void Program::IniciaForm(const std::filesystem::path& installedData) {
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    programFolder_ = ec ? std::filesystem::path() : current;
    installedData_ = installedData;
    TakeWorkingPicture({}, {}, false, kWhiteBackdrop);
}

void Program::TakeWorkingPicture(Bitmap picture, Bitmap twice, bool transparent, TColor backdrop) {
    workingPicture_ = std::move(picture);
    twicePicture_ = std::move(twice);
    pictureTransparent_ = transparent;
    pictureBackdrop_ = backdrop;
    ++pictureVersion_;
}

std::optional<std::filesystem::path> Program::ManualPath() const {
    std::error_code ec;
    for (const std::filesystem::path& folder : {programFolder_, installedData_}) {
        if (folder.empty()) {
            continue;
        }
        std::filesystem::path manual = folder / kManualName;
        if (std::filesystem::is_regular_file(manual, ec)) {
            return manual;
        }
    }
    return std::nullopt;
}

bool Program::RunAction(const std::function<void()>& action) {
    if (!BeginAction()) {
        return false;
    }
    const bool done = RunStep(action);
    EndAction();
    return done;
}

bool Program::BeginAction() {
    if (busy_) {
        return false;
    }
    busy_ = true;
    if (beforeAction_) {
        beforeAction_();
    }
    written_.clear();
    // The action works on the settings the controls show.
    design_.settings = shell_.ReadSettings();
    // What the last action said is old news once another starts.
    shell_.ClearStatus();
    shell_.SetInputEnabled(false);
    return true;
}

bool Program::RunStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (...) {
        shell_.ShowError(MessageForException(std::current_exception()));
        return false;
    }
}

void Program::EndAction() {
    if (!busy_) {
        return;
    }
    shell_.SetInputEnabled(true);
    if (afterAction_) {
        afterAction_();
    }
    busy_ = false;
}

// ---- picture choice ----

bool Program::ExtrairImagem() {
    return RunAction([this] {
        shell_.SetPreviewEnabled(true);
        std::optional<std::filesystem::path> file = shell_.ChoosePicture();
        if (!file) {
            return;
        }
        shell_.ProcessEvents();
        LoadAndPreview(*file, true);
    });
}

void Program::ClearPicture() {
    TakeWorkingPicture({}, {}, false, kWhiteBackdrop);
    composed_.reset();
    design_.picture.clear();
    design_.pictureWidth = 0;
    outputFolder_.clear();
    imagesFolder_.clear();
}

bool Program::LoadPictureFile(const std::filesystem::path& file) {
    return RunAction([this, &file] {
        shell_.SetPreviewEnabled(true);
        LoadAndPreview(file, false);
    });
}

void Program::RefuseOutputNames(const std::filesystem::path& picture,
                                const std::filesystem::path& folder) const {
    // Compared as files, not as names: another spelling, a link or a letter case that the
    // file system ignores still names the same file.
    std::vector<std::filesystem::path> outputs = {PreviewPagePath(folder.string())};
    for (int i = 0;; ++i) {
        std::optional<ServiceEntry> service = ServiceForIndex(i);
        if (!service) {
            break;
        }
        outputs.push_back(folder / service->templateFileName);
    }
    outputs.push_back(folder / "images" / kComposedPictureName);
    outputs.push_back(folder / "images" / kStripPictureName);
    for (const std::filesystem::path& output : outputs) {
        std::error_code ec;
        if (std::filesystem::equivalent(picture, output, ec) && !ec) {
            throw Error(PictureIsOutputMessage(picture, output.filename()));
        }
    }
}

PictureRequest Program::RequestPicture(const std::filesystem::path& file) {
    PictureRequest request;
    request.file = file;
    request.folder = AbsoluteFolderOf(file);
    request.images = request.folder / "images";
    RefuseOutputNames(file, request.folder);
    ClaimFolder(request.folder);
    // The first preview's stamps are fixed now: the pictures are composed while it decodes.
    request.settings = shell_.ReadSettings();
    request.stamps = TitleStamps(request.settings, design_.style);
    request.backdrop = PictureBackdrop(design_.style);
    return request;
}

std::optional<PictureRequest> Program::AskForPicture() {
    shell_.SetPreviewEnabled(true);
    std::optional<std::filesystem::path> file = shell_.ChoosePicture();
    if (!file) {
        return std::nullopt;
    }
    return RequestPicture(*file);
}

int Program::AskPictureWidth(const ChosenPicture& chosen) {
    const Bitmap& picture = chosen.loaded.loaded.picture;
    if (chosen.error || !NeedsReduction(picture.Width())) {
        return 0;
    }
    return shell_.ChoosePictureWidth(picture.Width(), picture.Height());
}

void Program::LoadAndPreview(const std::filesystem::path& file, bool offerReduction) {
    BusyCursor busy(shell_);
    // Decode into a new picture first: a file that cannot be decoded leaves the earlier
    // picture, the folders and the files as they were. The first preview's pictures are
    // stamped and encoded on a second thread while the picture decodes; they are written
    // only once the decode has succeeded.
    std::optional<ChosenPicture> chosen = DecodeChosenPicture(RequestPicture(file));
    if (!chosen) {
        return;
    }
    if (chosen->error) {
        std::rethrow_exception(chosen->error);
    }
    shell_.ProcessEvents();
    // A picture too wide for the web: offered smaller when the person chooses it; a design
    // brings back the width chosen then. The pictures are then composed from the reduced one.
    const int width = offerReduction ? AskPictureWidth(*chosen) : pictureWidth_;
    (void)ReduceChosenPicture(*chosen, width);
    ApplyPictureChoice(std::move(*chosen));
}

void Program::ApplyPictureChoice(ChosenPicture chosen) {
    if (chosen.error) {
        std::rethrow_exception(chosen.error);
    }
    const PictureRequest& request = chosen.request;
    const TLayoutSettings& settings = request.settings;
    LoadedPicture& loaded = chosen.loaded.loaded;
    // The first preview: Preview() with the pictures made above. The choice is taken only
    // once its files are written: a folder that refuses them leaves the design on the picture
    // it had.
    EnsureFolder(request.images);
    auto processEvents = [this] { shell_.ProcessEvents(); };
    WrittenPictures pictures =
        WriteEncodedPictures(std::move(chosen.loaded.pictures), request.images, processEvents);
    written_.insert(written_.end(), pictures.files.begin(), pictures.files.end());
    const std::string border = TipoBorda(settings.BordaTipo, design_.style.BorderStyle);
    TStyleState withBorder = design_.style;
    withBorder.BorderStyle = border;
    CriarPagina(PageMode::kPreview, PageInputs{settings, withBorder}, request.folder.string(),
                processEvents);
    written_.push_back(PreviewPagePath(request.folder.string()));

    TakeWorkingPicture(std::move(loaded.picture), std::move(chosen.twice), loaded.transparent,
                       request.backdrop);
    composed_ = std::move(pictures.composed);
    design_.picture = request.file;
    design_.pictureWidth = chosen.reducedTo;
    outputFolder_ = request.folder;
    imagesFolder_ = request.images;
    design_.style.BorderStyle = border;
    // Told once per picture file, not again when an undo or a redo brings it back.
    if (loaded.incomplete && warnedIncomplete_.insert(ForView(request.file)).second) {
        shell_.ShowWarning(IncompletePictureMessage(request.file));
    }
    if (loaded.animated && warnedAnimated_.insert(ForView(request.file)).second) {
        shell_.ShowWarning(AnimatedPictureMessage(request.file));
    }
    shell_.ShowPage(ForView(PreviewPagePath(outputFolder_.string())));
}

void Program::ClaimFolder(const std::filesystem::path& folder) const {
    if (folderClaim_) {
        folderClaim_(folder);
    }
}

void Program::EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        return;
    }
    if (!std::filesystem::create_directory(folder, ec) || ec) {
        throw FileError(FileAction::kCreateFolder, folder, ec ? ec.value() : EEXIST);
    }
}

void Program::ExportPictures(const TLayoutSettings& settings) {
    // Until this export has written both pictures, images/ holds no known composition.
    composed_.reset();
    EnsureFolder(imagesFolder_);
    WrittenPictures pictures = EscreveImg(workingPicture_, settings, design_.style, imagesFolder_,
                                          [this] { shell_.ProcessEvents(); });
    written_.insert(written_.end(), pictures.files.begin(), pictures.files.end());
    composed_ = std::move(pictures.composed);
}

// ---- preview and save ----

bool Program::PreviewBtnClick() {
    return RunAction([this] {
        BusyCursor busy(shell_);
        Preview();
    });
}

void Program::Preview() {
    if (workingPicture_.Empty()) {
        throw Refusal(kNoPictureMessage);
    }
    ClaimFolder(outputFolder_);
    const TLayoutSettings settings = shell_.ReadSettings();
    auto processEvents = [this] { shell_.ProcessEvents(); };
    ExportPictures(settings);
    design_.style.BorderStyle = TipoBorda(settings.BordaTipo, design_.style.BorderStyle);
    CriarPagina(PageMode::kPreview, PageInputs{settings, design_.style}, outputFolder_.string(),
                processEvents);
    written_.push_back(PreviewPagePath(outputFolder_.string()));
    shell_.ShowPage(ForView(PreviewPagePath(outputFolder_.string())));
}

bool Program::SalvarBtnClick() {
    return RunAction([this] {
        BusyCursor busy(shell_);
        Save();
    });
}

void Program::Save() {
    const TLayoutSettings settings = shell_.ReadSettings();
    const PageInputs inputs{settings, design_.style};
    LineList lines;
    std::optional<ServiceEntry> service = ServiceForIndex(settings.NomeBlog);
    templateFileName_ = service ? service->templateFileName : "";
    if (!service) {
        throw Refusal(kNoServiceMessage);
    }
    ClaimFolder(AbsoluteFolderOf(outputFolder_ / templateFileName_));
    // The template must point at pictures that match it: with a picture loaded, the
    // pictures are composed afresh from the settings the template is written with. A
    // failed export stops the save before anything else is written.
    if (!workingPicture_.Empty()) {
        ExportPictures(settings);
    }
    service->writer(inputs, lines);
    const std::filesystem::path templatePath = outputFolder_ / templateFileName_;
    SaveLineList(lines, templatePath);
    written_.push_back(templatePath);
    CriarPagina(PageMode::kIndex, inputs, outputFolder_.string(),
                [this] { shell_.ProcessEvents(); });
    written_.push_back(PreviewPagePath(outputFolder_.string()));
    shell_.ShowPage(ForView(PreviewPagePath(outputFolder_.string())));
    shell_.ShowStatus(SavedStatusMessage(
        ForView(templatePath), imagesFolder_.empty() ? imagesFolder_ : ForView(imagesFolder_)));
    shell_.OpenInEditor(ForView(templatePath));
    // The picture stays chosen: the preview, the automatic preview and the exports go on
    // with it after a save.
}

// ---- modern exports ----

bool Program::ExportDesign(ExportKind kind, const std::filesystem::path& target) {
    bool declined = false;
    const bool done = RunAction([this, kind, &target, &declined] {
        if (workingPicture_.Empty()) {
            throw Refusal(kNoPictureMessage);
        }
        // Asked before anything is written, the pictures included.
        if (ExportNeedsAsking(kind, target) &&
            !shell_.ConfirmExportAmongOtherFiles(ForView(target))) {
            declined = true;
            return;
        }
        const OutputKind& output = OutputKindOf(kind);
        ClaimFolder(output.writesFolder ? target : AbsoluteFolderOf(target));
        BusyCursor busy(shell_);
        TLayoutSettings settings = shell_.ReadSettings();
        ExportPictures(settings);
        // The exports carry the border chosen now; the old templates keep theirs until the
        // next preview.
        TStyleState current = design_.style;
        current.BorderStyle = TipoBorda(settings.BordaTipo, design_.style.BorderStyle);
        // The modern pages' own pictures, made in memory: the title picture without the block
        // titles, which travel with their blocks as pictures of their own. The export reads
        // nothing back from disk.
        ModernPictures modern =
            MakeModernPictures(workingPicture_, settings, current, &twicePicture_);
        PageModel model = BuildPageModel(settings, current, std::move(modern.composed),
                                         std::move(modern.titles), design_.publishing);
        model.picture2x = std::move(modern.composed2x);
        std::vector<std::filesystem::path> files = output.write(model, target);
        written_.insert(written_.end(), files.begin(), files.end());
        if (kind == ExportKind::kBlogger) {
            // The pictures travel inside the theme; a heavy one is told what helps.
            std::error_code ec;
            const std::uintmax_t bytes = std::filesystem::file_size(target, ec);
            if (!ec && bytes > kHeavyBloggerThemeBytes) {
                shell_.ShowWarning(HeavyBloggerThemeMessage(ForView(target), bytes));
            }
        }
        // The view keeps showing the design; the status line says where the export went.
        shell_.ShowExported(ExportedStatusMessage(ForView(target)),
                            *output.entryFile != '\0' ? ForView(target / output.entryFile)
                                                      : ForView(target));
    });
    return done && !declined;
}

// ---- the design ----

void Program::SetStyle(const TStyleState& style) {
    design_.style = style;
    try {
        FollowBackdrop();
    } catch (...) {
        shell_.ShowError(MessageForException(std::current_exception()));
    }
}

void Program::FollowBackdrop() {
    const TColor backdrop = PictureBackdrop(design_.style);
    if (workingPicture_.Empty() || !pictureTransparent_ || backdrop == pictureBackdrop_) {
        return;
    }
    // Decoded again rather than kept with its alpha: the picture is then the one a fresh load
    // over this colour makes, reduced the same way, byte for byte.
    LoadedPicture loaded;
    try {
        loaded = LoadPictureChecked(design_.picture, nullptr, backdrop);
    } catch (const InvalidPicture& e) {
        throw InvalidPicture(e, design_.picture);
    }
    if (std::optional<ReducedPicture> reduced =
            ReduceToWidth(loaded.picture, design_.pictureWidth)) {
        TakeWorkingPicture(std::move(reduced->picture), std::move(reduced->twice),
                           loaded.transparent, backdrop);
    } else {
        TakeWorkingPicture(std::move(loaded.picture), {}, loaded.transparent, backdrop);
    }
    // images/ holds the pictures over the old colour until the next preview or export.
    composed_.reset();
}

bool Program::SetTextColor(const std::string& hex) {
    if (design_.style.TextHex == hex) {
        return false;
    }
    design_.style.TextHex = hex;
    return true;
}

void Program::ApplyDesign(const Design& design) {
    design_.settings = design.settings;
    design_.publishing = design.publishing;
    pictureWidth_ = design.pictureWidth;
    // The font dialog opens on the design's own title font.
    fontDialogFont_ = FontChoice{design.style.TitleFontName,
                                 design.style.TitleFontSize > 0 ? design.style.TitleFontSize
                                                                : fontDialogFont_.pointSize,
                                 design.style.TitleColor,
                                 design.style.TitleFontStyle,
                                 design.style.TitleFontUnderline,
                                 design.style.TitleFontStrikeOut};
    if (design.picture == design_.picture && design.pictureWidth == design_.pictureWidth) {
        SetStyle(design.style);
        return;
    }
    design_.style = design.style;
    if (design.picture.empty()) {
        ClearPicture();
        return;
    }
    if (!PictureExists(design)) {
        // The settings still load; the person can choose the picture again.
        ClearPicture();
        shell_.ShowWarning(DesignPictureMissingMessage(design.picture));
        return;
    }
    (void)LoadPictureFile(design.picture);
}

// ---- pickers ----

std::optional<TColor> Program::RunColorDialog(const char* element) {
    // One dialog serves every colour button: it opens on the colour chosen last with any.
    std::optional<TColor> color = shell_.ChooseColor(colorDialogColor_, element);
    if (color) {
        colorDialogColor_ = *color;
    }
    return color;
}

bool Program::ChooseColorText(std::string& target, const char* element) {
    return RunAction([this, &target, element] {
        if (std::optional<TColor> color = RunColorDialog(element)) {
            target = ColorToHex(*color);
        }
    });
}

bool Program::cortextoClick() {
    return ChooseColorText(design_.style.TextHex, "Cor do Texto");
}
bool Program::corbarraClick() {
    return ChooseColorText(design_.style.ScrollbarHex, "Cor da Barra de Rolagem");
}
bool Program::CorLinkClick() {
    return ChooseColorText(design_.style.LinkHex, "Cor dos Links");
}
bool Program::CorVisClick() {
    return ChooseColorText(design_.style.VisitedHex, "Cor Visitado");
}
bool Program::FndLnkClick() {
    return ChooseColorText(design_.style.HoverHex, "Fundo Pairado");
}
bool Program::BordaCorBtoClick() {
    return ChooseColorText(design_.style.BorderHex, "Cor da Borda");
}

bool Program::CorBlocosClick() {
    return ChooseColorText(design_.style.BlockHex, "Cor dos blocos");
}

bool Program::SombraBtoClick() {
    return RunAction([this] {
        if (std::optional<TColor> color = RunColorDialog("Cor da Sombra")) {
            design_.style.ShadowColor = *color;
        }
    });
}

bool Program::FonteTituloClick() {
    return RunAction([this] {
        std::optional<FontChoice> font = shell_.ChooseFont(fontDialogFont_);
        if (!font) {
            return;
        }
        fontDialogFont_ = *font;
        design_.style.TitleColor = font->color;
        design_.style.TitleFontName = font->faceName;
        design_.style.TitleFontSize = font->pointSize;
        design_.style.TitleFontStyle = font->style;
        design_.style.TitleFontUnderline = font->underline;
        design_.style.TitleFontStrikeOut = font->strikeOut;
    });
}

bool Program::corimgClick() {
    return RunAction([this] {
        shell_.ShowInformation(kPickBackgroundMessage);
        const std::optional<TColor> pixel = shell_.PixelUnderCursor();
        if (!pixel) {
            return;
        }
        design_.style.BackgroundHex = ColorToHex(*pixel);
        BusyCursor busy(shell_);
        FollowBackdrop();
        Preview();
    });
}

} // namespace pagimar
