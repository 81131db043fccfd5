#pragma once

#include "design/design.h"
#include "ui/block_drag.h"
#include "ui/contrast_panel.h"
#include "ui/live_preview.h"
#include "ui/qt_shell.h"
#include "workflow/program.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <memory>
#include <string>

namespace pagimar {

class BrowserView;
class DesignDocument;
class FolderLocks;
class StatusLine;
class DesignForm;
class PictureChooser;
class TRuler;

// The text of the About box: six lines joined by CR alone.
std::string AboutText();

// The one main window: the design form's pages, the ruler and the browser view, with the
// program's actions wired to the form's buttons and the menu.
class TZuzodored : public QMainWindow {
    Q_OBJECT

public:
    explicit TZuzodored(QWidget* parent = nullptr);
    // Stops the preview and contrast workers and waits for their threads, then lets the
    // program go.
    ~TZuzodored() override;

    Program& program() { return *program_; }
    QtShell& shell() { return *shell_; }
    DesignForm* form() const { return form_; }
    BrowserView* webBrowser() const { return webBrowser_; }
    TRuler* ruler() const { return ruler_; }
    TLayoutSettings ReadSettings() const;
    DesignDocument* document() const { return document_; }
    // The design the window shows: the controls, the style state and the picture.
    Design CurrentDesign() const;
    // Puts a design into the window: every control, the style, the dialogs' memories and the
    // picture (loaded and previewed when it exists).
    void ApplyDesign(const Design& design);
    // The status line under the view.
    StatusLine* statusLine() const { return statusLine_; }
    // The picture choice of "ImgTopo", whose slow part runs off the window's thread.
    PictureChooser* pictureChooser() const { return pictureChooser_; }
    // Opens a design file as "Abrir projeto..." does, reporting errors in a box; false when
    // it was refused.
    bool OpenDesign(const std::filesystem::path& file);
    // Opens the design file among the program's arguments (a double click in the file
    // manager passes it); the first argument is the program itself.
    void OpenFromCommandLine(const QStringList& arguments);
    // The editor is started through this; the default starts it as a watched child.
    void SetProcessStarter(QtShell::ProcessStarter starter);

    // ---- the window's own operations ----
    void IniciaForm();
    void SairClick();
    void SairBtnClick();
    void SobreClick();
    void Manual1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each colour button shows the colour it chose.
    void ShowColorSwatches();
    void BuildMenu();
    void BuildProjectMenu(QMenu* arquivo);
    void BuildEditMenu();
    void UpdateProjectState();
    void NovoClick();
    void AbrirProjetoClick();
    bool SalvarProjetoClick();
    bool SalvarProjetoComoClick();
    void RecuperarClick();
    void DescartarRecuperacaoClick();
    void OfferRecovery();
    void ShowRecoveryOffer();
    // With unsaved changes, asks "Salvar as alterações em NAME?"; false when the person
    // cancels (or the save fails), so that nothing is thrown away.
    bool MaybeKeepChanges();
    void BuildExportMenu(QMenu* arquivo);
    void ExportClick(ExportKind kind);
    // "Dados de publicação...": the publishing texts, one undo step.
    void PublishingClick();
    void WireButtons();
    void WirePictureChoice();
    void FollowViewScroll();
    // The ruler's hair line follows the mouse over the view and hides when it leaves.
    void FollowMouseWithHairLine();
    void WatchViewInput();
    // Preview as you change, dragging blocks in the view, the contrast check.
    void WireLivePreview();

    DesignForm* form_ = nullptr;
    TRuler* ruler_ = nullptr;
    BrowserView* webBrowser_ = nullptr;
    std::unique_ptr<QtShell> shell_;
    std::unique_ptr<Program> program_;
    // The folders this window writes into, held against the program's other windows.
    std::unique_ptr<FolderLocks> folderLocks_;
    bool placed_ = false;
    // Whether the mouse is over the page (between its moves there and its leaving).
    bool mouseOverView_ = false;
    DesignDocument* document_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    PictureChooser* pictureChooser_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* recoverAction_ = nullptr;

    // ---- live preview (WireLivePreview) ----
public:
    LivePreview* livePreview() const { return livePreview_; }
    BlockDrag* blockDrag() const { return blockDrag_; }
    ContrastPanel* contrastPanel() const { return contrastPanel_; }

private:
    LivePreview* livePreview_ = nullptr;
    BlockDrag* blockDrag_ = nullptr;
    ContrastPanel* contrastPanel_ = nullptr;
    // ---- end of live preview ----

    // ---- the view's width (main_window_view.cpp) ----
public:
    // "Celular": the ruler and the view are kPhoneWidth pixels wide, centred, with grey
    // beside them; "Computador": they take the window's width. Kept for the next start.
    static constexpr int kPhoneWidth = 390;
    static const char* WidthKey();
    bool PhoneWidth() const { return phoneWidth_; }
    void SetPhoneWidth(bool phone);

private:
    void BuildViewMenu(QMenu* exibir);
    QWidget* viewColumn_ = nullptr;
    QHBoxLayout* viewRow_ = nullptr;
    bool phoneWidth_ = false;
};

} // namespace pagimar
