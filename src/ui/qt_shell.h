#pragma once

#include "workflow/shell.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QMainWindow;

namespace pagimar {

class BrowserView;
class DesignForm;
class StatusLine;

// The Shell of the window: Qt's message boxes and dialogs, the browser view, the text
// editor, the screen pixel and the busy state.
class QtShell : public Shell {
public:
    // Starts a program without waiting for it and reports its end: `finished(ok)` runs on the
    // window's thread once the program has ended (ok: it ran and exited with 0). Returns
    // whether it started.
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& args,
                                              std::function<void(bool ok)> finished)>;

    QtShell(QMainWindow& window, DesignForm& form, BrowserView& view, StatusLine& status);

    void SetProcessStarter(ProcessStarter starter) { startProcess_ = std::move(starter); }

    TLayoutSettings ReadSettings() override;
    void ShowError(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    void ShowPage(const std::filesystem::path& file) override;
    void OpenInEditor(const std::filesystem::path& file) override;
    void SetPreviewEnabled(bool enabled) override;
    void ProcessEvents() override;
    std::optional<std::filesystem::path> ChoosePicture() override;
    int ChoosePictureWidth(int width, int height) override;
    bool ConfirmExportAmongOtherFiles(const std::filesystem::path& folder) override;
    std::optional<TColor> ChooseColor(TColor initial, const std::string& element) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    std::optional<TColor> PixelUnderCursor() override;
    void SetBusy(bool busy) override;
    void SetInputEnabled(bool enabled) override;
    void ShowStatus(const std::string& text) override;
    void ShowExported(const std::string& text, const std::filesystem::path& shown) override;
    void ClearStatus() override;
    StatusLine& Status() { return *status_; }

    // The colour of the screen pixel at (x, y); kInvalidColor when it cannot be read.
    static TColor DesktopColor(int x, int y);

private:
    QMainWindow& window_;
    DesignForm& form_;
    BrowserView& view_;
    StatusLine* status_;
    ProcessStarter startProcess_;
    int busyDepth_ = 0;
    QString lastPicture_;
};

// The program's texts join their lines with CR alone; a Qt label breaks only at LF.
QString DisplayText(const std::string& text);

// The font the title font dialog opens on: the choice's family, size, style (the words as
// weight and italic, a style name as the font's style name) and its underline and strike-out.
QFont TitleDialogFont(const FontChoice& choice);

// Takes the style of a font the dialog gave into `choice`: its regular, bold, italic and bold
// italic faces as the words "", "bold", "italic" and "bold-italic", any other face by its
// style name (the name fontconfig gives it, which the stamp looks for), and its underline and
// strike-out.
void TakeTitleFontStyle(const QFont& font, FontChoice& choice);

} // namespace pagimar
