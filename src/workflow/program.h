#pragma once

#include "design/design.h"
#include "picture/bitmap.h"
#include "picture/codec/over_backdrop.h"
#include "picture/compose/composed_picture.h"
#include "settings/style_state.h"
#include "workflow/output_kinds.h"
#include "workflow/picture_choice.h"
#include "workflow/shell.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pagimar {

// The state of one running program and its actions. Every action talks to the person
// only through the Shell it was given; errors that escape an action are shown as the
// error box and the state stays usable.
//
// One action at a time: an action that is started while another one runs (a click handled
// in the pending-events pass of a long preview, say) is refused and does nothing, so the
// files on disk are always those of the last action that completed.

class Program {
public:
    explicit Program(Shell& shell);

    // ---- the design: the program holds it, the window changes it only through these ----
    // The settings as the controls last showed them, the style and the picture.
    const Design& CurrentDesign() const { return design_; }
    const TStyleState& Style() const { return design_.style; }
    TColor ColorDialogColor() const { return colorDialogColor_; }
    const FontChoice& FontDialogFont() const { return fontDialogFont_; }
    // The controls show these settings now.
    void SetSettings(const TLayoutSettings& settings) { design_.settings = settings; }
    // A new background colour lays a transparent picture over it again.
    void SetStyle(const TStyleState& style);
    void SetPublishing(const PublishingTexts& publishing) { design_.publishing = publishing; }
    // "Sugerir cor": the text takes this colour. False when it has it already.
    bool SetTextColor(const std::string& hex);
    // A background preview wrote its files: the border it took from BordaTipo is kept as the
    // preview action keeps it, and its composed pictures are the ones images/ holds now.
    void KeepPreview(const std::string& borderStyle,
                     std::shared_ptr<const ComposedPicture> composed) {
        design_.style.BorderStyle = borderStyle;
        composed_ = std::move(composed);
    }
    // Puts a whole design in place (open, new, undo, recovery): its settings and style, the
    // font dialog's memory on its title font, and its picture, loaded and previewed; a missing
    // picture is told and cleared.
    void ApplyDesign(const Design& design);

    // Counts the working pictures: another count, another picture (also when its storage and
    // size are those of an earlier one).
    std::uint64_t PictureVersion() const { return pictureVersion_; }

    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    // The chosen picture's folder, or empty before the first picture choice.
    const std::filesystem::path& OutputFolder() const { return outputFolder_; }
    // OutputFolder / "images", or empty.
    const std::filesystem::path& ImagesFolder() const { return imagesFolder_; }
    // The template file of the last save, or empty.
    const std::string& TemplateFileName() const { return templateFileName_; }
    const Bitmap& WorkingPicture() const { return workingPicture_; }
    // The composed pictures images/ holds, as the last picture choice, preview, save or export
    // wrote them; null while no picture is chosen, or when the last attempt to write them
    // failed.
    const std::shared_ptr<const ComposedPicture>& Composed() const { return composed_; }
    // The layout picture file of the last picture choice, or empty.
    const std::filesystem::path& PictureFile() const { return design_.picture; }
    // Every file the last action wrote, in the order written.
    const std::vector<std::filesystem::path>& WrittenFiles() const { return written_; }
    // Whether an action is running now.
    bool Busy() const { return busy_; }

    // ---- start-up ----
    // Records the current directory as ProgramFolder. `installedData` is the folder the
    // installed program keeps its manual in, looked in when the current folder has none.
    void IniciaForm(const std::filesystem::path& installedData = {});
    // The manual: "manual.htm" in ProgramFolder, else in the installed data folder; nothing
    // when neither has it.
    std::optional<std::filesystem::path> ManualPath() const;

    // ---- actions: each catches its own errors, shows them and returns whether it did
    // its work ----
    // The picture choice in one call; the window runs the same steps with the slow ones off
    // its thread (picture_choice.h).
    bool ExtrairImagem();
    bool PreviewBtnClick();
    bool SalvarBtnClick();
    bool cortextoClick();
    bool corbarraClick();
    bool CorLinkClick();
    bool CorVisClick();
    bool FndLnkClick();
    bool BordaCorBtoClick();
    bool SombraBtoClick();
    bool FonteTituloClick();
    bool corimgClick();
    // "Cor dos blocos": the blocks' background in the modern pages.
    bool CorBlocosClick();

    // Writes the design for a service of today: a standards page into a folder, a Blogger
    // theme or a WordPress theme into a file. The pictures are composed afresh first, as a
    // preview would; refused while no picture is loaded. A Hugo theme into a folder that holds
    // other files is written only when the person says so. True when the export was written.
    bool ExportDesign(ExportKind kind, const std::filesystem::path& target);

    // Forgets the layout picture (a design without one): the state of a fresh start.
    void ClearPicture();

    // Loads a picture file without a dialog (the command line front end), reduced to the width
    // of SetPictureWidth when it is wider.
    bool LoadPictureFile(const std::filesystem::path& file);
    // The width a picture loaded without a dialog is reduced to; 0 keeps it as it is.
    void SetPictureWidth(int width) { pictureWidth_ = width; }

    // Runs before every action, on the window's thread: lets a background preview finish or
    // stop first, so that no two runs ever write the same files at once.
    void SetBeforeAction(std::function<void()> hook) { beforeAction_ = std::move(hook); }
    // Runs after every action that was not refused, on the window's thread, once its files
    // are written (or it failed): what the files now show is known at once, before any later
    // change of the fields.
    void SetAfterAction(std::function<void()> hook) { afterAction_ = std::move(hook); }

    // Runs before an action writes into a folder (the picture's, an export's), with that
    // folder: throws a Refusal when the folder may not be written now (another window writes
    // there), and the action writes nothing.
    void SetFolderClaim(std::function<void(const std::filesystem::path&)> claim) {
        folderClaim_ = std::move(claim);
    }

    // Runs `action` as one action: refused while another runs; an error that escapes it is
    // shown through the shell's error box. Returns false when refused or when it failed.
    bool RunAction(const std::function<void()>& action);

    // ---- an action that lasts past one call (the window's picture choice, whose slow step
    // runs off the window's thread): RunAction cut in three ----
    // What RunAction does before the action; false, doing nothing, while another runs.
    bool BeginAction();
    // Runs one step of the action begun; an error that escapes it is shown as RunAction shows
    // it. Returns whether it succeeded.
    bool RunStep(const std::function<void()>& step);
    // What RunAction does after the action; the program is free again.
    void EndAction();

    // ---- the picture choice in steps (picture_choice.h) ----
    // The open dialog and the checks made before anything is read: the request for the slow
    // steps, or nothing when the person cancelled. Throws when the picture may not be used
    // there (it is one of the program's own outputs, another window writes into its folder).
    std::optional<PictureRequest> AskForPicture();
    // The width a decoded picture too wide for the web is to be reduced to, asked of the
    // person; 0 keeps it as it is.
    int AskPictureWidth(const ChosenPicture& chosen);
    // Writes the first preview of a decoded picture and takes it as the design's picture.
    // Throws the error the steps met, or one met writing; the design then keeps the picture
    // it had.
    void ApplyPictureChoice(ChosenPicture chosen);

private:
    // `element` names what the colour is for, in the dialog's title.
    std::optional<TColor> RunColorDialog(const char* element);
    bool ChooseColorText(std::string& target, const char* element);
    // `offerReduction`: a picture chosen now, offered smaller when too wide; otherwise the width
    // of SetPictureWidth (or of the design put in place) is taken.
    void LoadAndPreview(const std::filesystem::path& file, bool offerReduction);
    PictureRequest RequestPicture(const std::filesystem::path& file);
    void RefuseOutputNames(const std::filesystem::path& picture,
                           const std::filesystem::path& folder) const;
    static void EnsureFolder(const std::filesystem::path& folder);
    void ClaimFolder(const std::filesystem::path& folder) const;
    void ExportPictures(const TLayoutSettings& settings);
    // The working picture from now on (empty when none), with its twice-as-wide copy, whether
    // it shows its backdrop somewhere and which: a new picture version.
    void TakeWorkingPicture(Bitmap picture, Bitmap twice, bool transparent, TColor backdrop);
    // A transparent picture is laid over the design's background colour: decoded again over a
    // new one. Throws what LoadPictureChecked throws; the picture stays as it was then.
    void FollowBackdrop();
    void Preview();
    void Save();

    Shell& shell_;
    std::filesystem::path programFolder_;
    std::filesystem::path installedData_;
    std::filesystem::path outputFolder_;
    std::filesystem::path imagesFolder_;
    std::string templateFileName_;
    Bitmap workingPicture_;
    // The layout picture at twice the working picture's width, when it was reduced from one at
    // least that wide: the source of the modern pages' 2x title picture. Empty otherwise.
    Bitmap twicePicture_;
    // Whether the working picture shows its backdrop somewhere, and which one it shows.
    bool pictureTransparent_ = false;
    TColor pictureBackdrop_ = kWhiteBackdrop;
    std::uint64_t pictureVersion_ = 0;
    std::shared_ptr<const ComposedPicture> composed_;
    int pictureWidth_ = 0; // for the next picture loaded without a dialog
    Design design_;
    TColor colorDialogColor_ = 0;                         // the colour dialog's memory
    FontChoice fontDialogFont_{"Arial", 28, 0x00FF0000u}; // the font dialog's memory
    std::vector<std::filesystem::path> written_;
    bool busy_ = false;
    std::function<void()> beforeAction_;
    std::function<void()> afterAction_;
    std::function<void(const std::filesystem::path&)> folderClaim_;
    std::set<std::filesystem::path> warnedIncomplete_;
    std::set<std::filesystem::path> warnedAnimated_;
};

constexpr const char* kNoPictureMessage = "Selecione a imagem do Template";
constexpr const char* kNoServiceMessage = "Escolha o tipo do seu blog";

} // namespace pagimar
