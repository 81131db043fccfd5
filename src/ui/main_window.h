#pragma once

#include "workflow/program.h"
#include "workflow/shell.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pagimar {

class BrowserView;
class NumberFieldEdit;

// The text of the About box: six lines joined by CR alone.
std::string AboutText();

// The one main window. It owns every control of the design settings, the browser view and
// the ruler strip, and it is the Shell through which the program's actions reach the user.
class TZuzodored : public QMainWindow, public Shell {
    Q_OBJECT

public:
    // Starts a program detached from this one; true when it started.
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& args)>;

    explicit TZuzodored(QWidget* parent = nullptr);
    ~TZuzodored() override;

    Program& program() { return program_; }
    BrowserView* webBrowser() const { return webBrowser_; }
    // The editor is started through this; the default is QProcess::startDetached.
    void SetProcessStarter(ProcessStarter starter) { startProcess_ = std::move(starter); }

    // ---- Shell ----
    TLayoutSettings ReadSettings() override;
    void ShowError(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    void ShowPage(const std::filesystem::path& file) override;
    void OpenInEditor(const std::filesystem::path& file) override;
    void SetPreviewEnabled(bool enabled) override;
    void ProcessEvents() override;
    std::optional<std::filesystem::path> ChoosePicture() override;
    std::optional<TColor> ChooseColor(TColor initial) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    TColor PixelUnderCursor() override;
    void SetBusy(bool busy) override;

    // ---- the window's own operations ----
    void IniciaForm();
    void SairClick();
    void SairBtnClick();
    void SobreClick();
    void Manual1Click();
    // The colour of the screen pixel at (x, y); kInvalidColor when it cannot be read.
    static TColor DesktopColor(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenu();
    void BuildPages(QTabWidget* pages);
    QWidget* BuildConfiguracao();
    QWidget* BuildLinksTextos();
    QWidget* BuildDimensao();
    QWidget* BuildBordas();
    QWidget* BuildPosicao();

    // Control factories: each control gets its name as object name and its place in the page.
    QPushButton* AddButton(QWidget* page, const char* name, const QString& caption, QRect place);
    QCheckBox* AddCheckBox(QWidget* page, const char* name, const QString& caption, QRect place);
    QLineEdit* AddTextField(QWidget* page, const char* name, QRect place);
    NumberFieldEdit* AddNumberField(QWidget* page, const char* name, QRect place);
    QComboBox* AddChoiceBox(QWidget* page, const char* name, const char* prompt,
                            std::span<const char* const> items, QRect place);
    void AddLabel(QWidget* page, const char* name, const QString& caption, QPoint place);
    // Runs an action from a button: the button takes the focus first, so that a number
    // field being edited is put within its limits before the action reads it.
    void Wire(QPushButton* button, void (Program::*action)());

    Program program_;
    ProcessStarter startProcess_;
    int busyDepth_ = 0;
    bool placed_ = false;
    QString lastPicture_;

    QTabWidget* tabela_ = nullptr;
    QWidget* ruler_ = nullptr;
    BrowserView* webBrowser_ = nullptr;
    QPushButton* previewBtn_ = nullptr;
    QComboBox* nomeBlog_ = nullptr;
    QComboBox* bordaTipo_ = nullptr;
    std::map<std::string, NumberFieldEdit*> numberFields_;
    std::map<std::string, QCheckBox*> flagFields_;
    std::map<std::string, QLineEdit*> textFields_;
};

} // namespace pagimar
