#pragma once

#include "common/color.h"
#include "settings/layout_settings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pagimar {

// A font as the title font dialog gives it: face, size in whole points, colour, and its style
// as the style state keeps it (TStyleState's TitleFontStyle, TitleFontUnderline and
// TitleFontStrikeOut).
struct FontChoice {
    std::string faceName;
    int pointSize = 0;
    TColor color = 0;
    std::string style{};
    bool underline = false;
    bool strikeOut = false;
};

// The one way an action reaches the person. The window implements it with Qt, the command
// line front end without dialogs, and the tests with a scripted double.
class Shell {
public:
    virtual ~Shell() = default;

    // Reads every control into one settings record (number fields already clamped).
    virtual TLayoutSettings ReadSettings() = 0;
    // The modal error box: title "Error", the text, one "OK".
    virtual void ShowError(const std::string& text) = 0;
    // A modal information box with one "OK"; returns when it is closed.
    virtual void ShowInformation(const std::string& text) = 0;
    // Sends the browser view to a local file.
    virtual void ShowPage(const std::filesystem::path& file) = 0;
    // Starts the plain-text editor on a file, without waiting for it.
    virtual void OpenInEditor(const std::filesystem::path& file) = 0;
    virtual void SetPreviewEnabled(bool enabled) = 0;
    // Lets the window handle its pending events.
    virtual void ProcessEvents() = 0;
    // The open-picture dialog: an existing file, or nothing when cancelled.
    virtual std::optional<std::filesystem::path> ChoosePicture() = 0;
    // The colour dialog, opened on `initial`, its title naming the `element` coloured ("Cor do
    // Texto"): the chosen colour, or nothing when cancelled.
    virtual std::optional<TColor> ChooseColor(TColor initial, const std::string& element) = 0;
    // The font dialog, opened on `initial`: the chosen font, or nothing when cancelled.
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
    // The colour of the pixel the person points at once the notice is closed; kInvalidColor
    // when it cannot be read, nothing when the person cancels.
    virtual std::optional<TColor> PixelUnderCursor() = 0;
    // Shows or hides the busy cursor while an action works.
    virtual void SetBusy(bool busy) { (void)busy; }
    // Tells the person about something that went partly wrong while the action went on
    // (a picture that decoded only in part).
    virtual void ShowWarning(const std::string& text) { ShowInformation(text); }
    // A picture `width` x `height` too wide for the web was chosen: the width to reduce it to
    // (one of kWebWidths), or 0 to keep it as it is.
    virtual int ChoosePictureWidth(int width, int height) {
        (void)width;
        (void)height;
        return 0;
    }
    // Turns off (and back on) every control that could start another action while one
    // runs; painting goes on.
    virtual void SetInputEnabled(bool enabled) { (void)enabled; }
    // A short line about what an action did (the files a save wrote); not modal.
    virtual void ShowStatus(const std::string& text) { (void)text; }
    // Where an export went: the status line, and a way to open `shown` for the person.
    virtual void ShowExported(const std::string& text, const std::filesystem::path& shown) {
        (void)shown;
        ShowStatus(text);
    }
    // An export would write into `folder` among other files: true when the person says
    // "Exportar", false for "Cancelar". A shell that cannot ask refuses.
    virtual bool ConfirmExportAmongOtherFiles(const std::filesystem::path& folder) {
        (void)folder;
        return false;
    }
    // The last status line is out of date (a new action starts).
    virtual void ClearStatus() {}
};

} // namespace pagimar
