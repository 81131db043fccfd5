#pragma once

#include "picture/bitmap.h"
#include "settings/style_state.h"
#include "workflow/shell.h"

#include <filesystem>
#include <functional>
#include <string>

namespace pagimar {

// The state of one running program and its actions. Every action talks to the person
// only through the Shell it was given; errors that escape an action are shown as the
// error box and the state stays usable.
class Program {
public:
    explicit Program(Shell& shell);

    // ---- state ----
    TStyleState style;
    std::string ProgramFolder;
    std::string OutputFolder; // ends with the separator, or empty
    std::string ImagesFolder; // OutputFolder + "images", or empty
    std::string TemplateFileName;
    Bitmap WorkingPicture;
    TColor colorDialogColor = 0;                         // the colour dialog's memory
    FontChoice fontDialogFont{"Arial", 28, 0x00FF0000u}; // the font dialog's memory

    // ---- start-up ----
    // Records the current directory as ProgramFolder; returns the manual's path.
    std::filesystem::path IniciaForm();
    std::filesystem::path ManualPath() const;

    // ---- actions (each catches its own errors and shows them) ----
    void ExtrairImagem();
    void PreviewBtnClick();
    void SalvarBtnClick();
    void cortextoClick();
    void corbarraClick();
    void CorLinkClick();
    void CorVisClick();
    void FndLnkClick();
    void BordaCorBtoClick();
    void SombraBtoClick();
    void FonteTituloClick();
    void corimgClick();

    // Loads a picture file without a dialog (the command line front end). Returns false and
    // shows the error when it fails.
    bool LoadPictureFile(const std::filesystem::path& file);

    // Runs `action`; an error that escapes it is shown through the shell's error box.
    // Returns false when an error was shown.
    bool RunAction(const std::function<void()>& action);

private:
    std::optional<TColor> RunColourDialog();
    void ChooseColourText(std::string& target);
    void LoadAndPreview(const std::filesystem::path& file);
    void Preview();
    void Save();

    Shell& shell_;
};

constexpr const char* kNoPictureMessage = "Selecione a imagem do Template";
constexpr const char* kNoServiceMessage = "Escolha o tipo do seu blog";

} // namespace pagimar
