#include "ui/main_window.h"

#include "common/errors.h"
#include "common/version.h"
#include "ruler/ruler.h"
#include "style/color_to_hex.h"
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/design_form.h"
#include "ui/export_folder.h"
#include "ui/folder_lock.h"
#include "ui/picture_chooser.h"
#include "ui/publishing_dialog.h"
#include "ui/status_line.h"
#include "workflow/layout_warnings.h"
#include "writers/addresses.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// Resources of a static library are registered only when asked for by name.
static void InitResources() {
    Q_INIT_RESOURCE(pagimar);
}

namespace pagimar {

namespace {

constexpr QPoint kWindowPlace(1, 0);
constexpr QSize kWindowOuterSize(835, 624);
// Small enough for a small screen, large enough that every control of the pages shows.
constexpr QSize kWindowMinimumSize(600, 300);
constexpr int kPagesHeight = 81;

QString Caption() {
    return QStringLiteral("Pagimar ") + QString::fromLatin1(kVersion);
}

// The folder the installed program keeps its data in: <prefix>/share/pagimar beside
// <prefix>/bin.
std::filesystem::path InstalledDataFolder() {
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../share/pagimar");
    return std::filesystem::path(QDir::cleanPath(folder).toStdString());
}

} // namespace

std::string AboutText() {
    using namespace addresses;
    return std::string() + "\r" + "Pagimar " + kVersion + "\r" + "Desenvolvido por " +
           DeveloperName + "\r" + MakerSiteUrl + "\r" + MakerTemplatesSiteUrl + "\r" +
           "email: " + MakerEmailAddress;
}

TZuzodored::TZuzodored(QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setObjectName(QStringLiteral("Zuzodored"));
    setWindowTitle(Caption());
    setWindowIcon(QIcon(QStringLiteral(":/pagimar/pagimar.png")));
    // The controls were placed for a small sans-serif face, 11 pixels high.
    QFont face(QStringLiteral("Arial"));
    face.setPixelSize(11);
    setFont(face);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    form_ = new DesignForm(central);
    form_->setFixedHeight(kPagesHeight);
    column->addWidget(form_);

    // The ruler and the view stand together in one column, as wide as the window or as a
    // phone, centred over grey.
    auto* viewArea = new QWidget(central);
    viewArea->setObjectName(QStringLiteral("AreaDaVisualizacao"));
    viewArea->setAutoFillBackground(true);
    QPalette grey = viewArea->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewArea->setPalette(grey);
    viewRow_ = new QHBoxLayout(viewArea);
    viewRow_->setContentsMargins(0, 0, 0, 0);
    viewRow_->setSpacing(0);
    viewColumn_ = new QWidget(viewArea);
    viewColumn_->setObjectName(QStringLiteral("ColunaDaVisualizacao"));
    viewColumn_->setAutoFillBackground(true);
    // The grey is the area's own: set again explicitly, the window colour stays the column's
    // and the ruler's (a palette handed down is inherited role by role).
    QPalette plain = viewColumn_->palette();
    plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    viewColumn_->setPalette(plain);
    auto* viewColumn = new QVBoxLayout(viewColumn_);
    viewColumn->setContentsMargins(0, 0, 0, 0);
    viewColumn->setSpacing(0);
    viewRow_->addStretch(0);
    viewRow_->addWidget(viewColumn_, 1);
    viewRow_->addStretch(0);
    column->addWidget(viewArea, 1);

    // Pixels at 100 %, so the numbers line up with the preview page's pixels below.
    ruler_ = new TRuler(viewColumn_);
    ConfigureWindowRuler(*ruler_);
    ruler_->setObjectName(QStringLiteral("Ruler"));
    viewColumn->addWidget(ruler_);

    webBrowser_ = new BrowserView(viewColumn_);
    webBrowser_->setObjectName(QStringLiteral("WebBrowser"));
    viewColumn->addWidget(webBrowser_, 1);

    setCentralWidget(central);
    statusBar()->setSizeGripEnabled(true);
    statusLine_ = new StatusLine(statusBar());
    statusBar()->addWidget(statusLine_, 1);
    setMinimumSize(kWindowMinimumSize);
    move(kWindowPlace);
    resize(kWindowOuterSize);

    shell_ = std::make_unique<QtShell>(*this, *form_, *webBrowser_, *statusLine_);
    program_ = std::make_unique<Program>(*shell_);
    // Two windows never write one folder at once: the second one says so and writes nothing.
    folderLocks_ = std::make_unique<FolderLocks>();
    program_->SetFolderClaim([this](const std::filesystem::path& folder) {
        try {
            folderLocks_->Claim(folder);
        } catch (const Refusal& refusal) {
            statusLine_->Show(QString::fromStdString(refusal.what()));
            throw;
        }
    });
    // The manual is asked for first: the browser's own processes load it while the window
    // builds the rest.
    IniciaForm();
    BuildMenu();
    WireButtons();
    WirePictureChoice();
    FollowViewScroll();
    FollowMouseWithHairLine();
    WireLivePreview();
    ShowColorSwatches();
    OfferRecovery();
}

TZuzodored::~TZuzodored() {
    // The workers stop and join first, explicitly: the preview, the contrast panel and the
    // picture choice are children, deleted only after the program, and nothing of theirs may
    // run by then.
    if (pictureChooser_ != nullptr) {
        pictureChooser_->Shutdown();
    }
    if (livePreview_ != nullptr) {
        livePreview_->Shutdown();
    }
    if (contrastPanel_ != nullptr) {
        contrastPanel_->Shutdown();
    }
}

TLayoutSettings TZuzodored::ReadSettings() const {
    return form_->ReadSettings();
}

void TZuzodored::SetProcessStarter(QtShell::ProcessStarter starter) {
    shell_->SetProcessStarter(std::move(starter));
}

void TZuzodored::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_) {
        return;
    }
    placed_ = true;
    // The outer size counts the window manager's frame, known only once the window is up.
    QTimer::singleShot(0, this, [this] {
        const QSize frame = frameGeometry().size() - geometry().size();
        resize(kWindowOuterSize - frame);
        move(kWindowPlace);
    });
}

// ---- building the window ----

void TZuzodored::BuildMenu() {
    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("Arquivo"));
    arquivo->setObjectName(QStringLiteral("Arquivo1"));
    BuildProjectMenu(arquivo);
    arquivo->addSeparator();
    BuildExportMenu(arquivo);
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("Sair1"));
    connect(sair, &QAction::triggered, this, &TZuzodored::SairBtnClick);
    BuildEditMenu();

    QMenu* ajuda = menuBar()->addMenu(QStringLiteral("Ajuda"));
    ajuda->setObjectName(QStringLiteral("Ajuda1"));
    QAction* sobre = ajuda->addAction(QStringLiteral("Sobre"));
    sobre->setObjectName(QStringLiteral("Sobre"));
    connect(sobre, &QAction::triggered, this, &TZuzodored::SobreClick);
    QAction* manual = ajuda->addAction(QStringLiteral("Manual"));
    manual->setObjectName(QStringLiteral("Manual1"));
    connect(manual, &QAction::triggered, this, &TZuzodored::Manual1Click);
}

void TZuzodored::BuildExportMenu(QMenu* arquivo) {
    QMenu* exportar = arquivo->addMenu(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar"));
    for (const OutputKind& output : OutputKinds()) {
        QAction* action = exportar->addAction(QString::fromUtf8(output.menuCaption));
        action->setObjectName(QString::fromLatin1(output.menuObject));
        const ExportKind kind = output.kind;
        connect(action, &QAction::triggered, this, [this, kind] { ExportClick(kind); });
    }
    exportar->addSeparator();
    QAction* publishing = exportar->addAction(QStringLiteral("Dados de publicação..."));
    publishing->setObjectName(QStringLiteral("DadosPublicacao"));
    connect(publishing, &QAction::triggered, this, &TZuzodored::PublishingClick);
}

void TZuzodored::PublishingClick() {
    if (program_->Busy()) {
        return;
    }
    PublishingDialog dialog(program_->CurrentDesign().publishing, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const PublishingTexts texts = dialog.Texts();
    if (texts == program_->CurrentDesign().publishing) {
        return;
    }
    program_->SetPublishing(texts);
    document_->FinishEditing();
    document_->Changed(QStringLiteral("DadosPublicacao"));
    document_->FinishEditing();
}

void TZuzodored::ExportClick(ExportKind kind) {
    if (program_->Busy()) {
        return;
    }
    if (program_->WorkingPicture().Empty()) {
        shell_->ShowError(kNoPictureMessage);
        return;
    }
    const OutputKind& output = OutputKindOf(kind);
    const QString start =
        ExportDialogFolder(QString::fromStdString(program_->OutputFolder().string()));
    const QString title = QString::fromUtf8(output.dialogTitle);
    // No ReadOnly: the folder dialog keeps its button that makes a new folder.
    const QString target =
        output.writesFolder
            ? QFileDialog::getExistingDirectory(
                  this, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog)
            : QFileDialog::getSaveFileName(
                  this, title, QDir(start).filePath(QString::fromUtf8(output.defaultName)),
                  QString::fromUtf8(output.filter), nullptr, QFileDialog::DontUseNativeDialog);
    if (target.isEmpty()) {
        return;
    }
    if (program_->ExportDesign(kind, std::filesystem::path(target.toStdString()))) {
        RememberExportFolder(target);
    }
}

void TZuzodored::WireButtons() {
    const struct {
        const char* button;
        bool (Program::*action)();
    } actions[] = {
        {"corbarra", &Program::corbarraClick},       {"FonteTitulo", &Program::FonteTituloClick},
        {"SombraBto", &Program::SombraBtoClick},     {"corimg", &Program::corimgClick},
        {"CorLink", &Program::CorLinkClick},         {"FndLnk", &Program::FndLnkClick},
        {"CorVis", &Program::CorVisClick},           {"cortexto", &Program::cortextoClick},
        {"BordaCorBto", &Program::BordaCorBtoClick}, {"PreviewBtn", &Program::PreviewBtnClick},
        {"SalvarBtn", &Program::SalvarBtnClick},     {"CorBlocos", &Program::CorBlocosClick},
    };
    for (const auto& wiring : actions) {
        QPushButton* button = form_->Button(wiring.button);
        Q_ASSERT(button != nullptr);
        const auto action = wiring.action;
        // The button takes the focus first, so that a number field being edited is put
        // within its limits before the action reads it.
        connect(button, &QPushButton::clicked, this, [this, button, action] {
            button->setFocus(Qt::MouseFocusReason);
            (void)(program_.get()->*action)();
            // A picker is one undo step, named by its button.
            document_->FinishEditing();
            document_->Changed(button->objectName());
            document_->FinishEditing();
            ShowColorSwatches();
        });
    }
    connect(form_->Button("BitBtn1"), &QPushButton::clicked, this, &TZuzodored::SairClick);
}

void TZuzodored::WirePictureChoice() {
    pictureChooser_ = new PictureChooser(*program_, *form_, *statusLine_, *this);
    QPushButton* button = form_->Button("ImgTopo");
    Q_ASSERT(button != nullptr);
    connect(button, &QPushButton::clicked, this, [this, button] {
        button->setFocus(Qt::MouseFocusReason);
        pictureChooser_->Choose();
    });
    // The choice is one undo step once it is over (a choice made meanwhile replaces it, and
    // its click returns at once). The automatic preview follows every button's click.
    connect(pictureChooser_, &PictureChooser::finished, this, [this] {
        document_->FinishEditing();
        document_->Changed(QStringLiteral("ImgTopo"));
        document_->FinishEditing();
        ShowColorSwatches();
    });
}

void TZuzodored::WireLivePreview() {
    livePreview_ = new LivePreview(*program_, *form_, *webBrowser_, this);
    // Every action of the program stops a preview running off the thread before it starts.
    program_->SetBeforeAction([this] { livePreview_->BeforeAction(); });
    program_->SetAfterAction([this] {
        // The window holds its picture's folder only; an export's or a refused picture's goes.
        folderLocks_->KeepOnly(program_->OutputFolder());
        livePreview_->AfterAction();
    });
    connect(form_, &DesignForm::valueChanged, livePreview_, [this] { livePreview_->Changed(); });
    // A picker changes the style without touching a control. Connected after the buttons'
    // own actions, so this runs once the action is over.
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
        connect(button, &QPushButton::clicked, livePreview_, [this] { livePreview_->Changed(); });
    }
    // A design without a picture has no contrast to show; the old badges would describe
    // another design.
    connect(livePreview_, &LivePreview::noPictureShown, this, [this] { contrastPanel_->Clear(); });
    connect(livePreview_, &LivePreview::previewFailed, this,
            [this](const QString& text) { statusLine_->Show(text); });

    blockDrag_ = new BlockDrag(*webBrowser_, *form_, this);
    contrastPanel_ = new ContrastPanel(statusBar());
    statusBar()->addPermanentWidget(contrastPanel_);
    // The contrast is measured once the view shows the new page (or a moment later, when the
    // page was shown before the preview was noted): measured at once it would take the
    // processor the view needs to show the page.
    auto measureDue = std::make_shared<bool>(false);
    auto* measureLater = new QTimer(this);
    measureLater->setSingleShot(true);
    measureLater->setInterval(1000);
    auto measure = [this, measureDue, measureLater] {
        const std::optional<Design>& written = livePreview_->WrittenDesign();
        if (!*measureDue || !written || !livePreview_->WrittenComposed()) {
            return;
        }
        *measureDue = false;
        measureLater->stop();
        // The badges judge the page the view shows.
        contrastPanel_->Measure(livePreview_->WrittenComposed(), written->settings, written->style,
                                livePreview_->WrittenMode() == PreviewMode::kModern
                                    ? PageKind::kModern
                                    : PageKind::kClassic);
    };
    connect(measureLater, &QTimer::timeout, this, measure);
    connect(webBrowser_, &QWebEngineView::loadFinished, this, measure);
    connect(webBrowser_, &BrowserView::shownInPlace, this, measure);
    // What would look wrong once published: a title past the picture's edge or over the other
    // block. Told in the status bar for the design the preview shows.
    auto* warnings = new QLabel(statusBar());
    warnings->setObjectName(QStringLiteral("AvisosDoDesenho"));
    warnings->setStyleSheet(QStringLiteral("QLabel { color: #8A4B00; }"));
    warnings->hide();
    statusBar()->addPermanentWidget(warnings);
    connect(livePreview_, &LivePreview::noPictureShown, warnings, &QLabel::hide);
    connect(livePreview_, &LivePreview::previewWritten, this, [this, warnings] {
        const std::optional<Design>& written = livePreview_->WrittenDesign();
        const Bitmap& picture = program_->WorkingPicture();
        const std::vector<std::string> found =
            written ? LayoutWarnings(written->settings, written->style, picture.Width(),
                                     picture.Height())
                    : std::vector<std::string>();
        QStringList texts;
        for (const std::string& text : found) {
            texts << QString::fromStdString(text);
        }
        warnings->setVisible(!texts.isEmpty());
        if (texts.isEmpty()) {
            return;
        }
        warnings->setText(
            QStringLiteral("\u26A0 ") + texts.first() +
            (texts.size() > 1 ? QStringLiteral(" (e mais %1)").arg(texts.size() - 1) : QString()));
        warnings->setToolTip(texts.join('\n'));
        warnings->setAccessibleName(texts.join(' '));
    });
    connect(livePreview_, &LivePreview::previewWritten, this, [this, measureDue, measureLater] {
        const std::optional<Design>& written = livePreview_->WrittenDesign();
        if (!written) {
            return;
        }
        *measureDue = true;
        measureLater->start();
        blockDrag_->FollowTitle(written->settings, written->style);
    });

    QMenu* exibir = new QMenu(QStringLiteral("Exibir"), menuBar());
    exibir->setObjectName(QStringLiteral("Exibir"));
    auto* ajuda = menuBar()->findChild<QMenu*>(QStringLiteral("Ajuda1"));
    menuBar()->insertMenu(ajuda != nullptr ? ajuda->menuAction() : nullptr, exibir);
    QAction* automatic = exibir->addAction(QStringLiteral("Pré-visualização automática"));
    automatic->setObjectName(QStringLiteral("PreVisualizacaoAutomatica"));
    automatic->setCheckable(true);
    automatic->setChecked(livePreview_->Enabled());
    connect(automatic, &QAction::toggled, livePreview_, &LivePreview::SetEnabled);
    BuildViewMenu(exibir);

    // The suggested text colour previews at once, as any change does (through the preview
    // action when the automatic preview is off).
    auto suggest = [this](TColor color) {
        const std::string hex = ColorToHex(color);
        if (program_->Busy() || !program_->SetTextColor(hex)) {
            return;
        }
        document_->FinishEditing();
        document_->Changed(QStringLiteral("cortexto"));
        document_->FinishEditing();
        ShowColorSwatches();
        if (livePreview_->Enabled()) {
            livePreview_->Changed();
        } else {
            (void)program_->PreviewBtnClick();
        }
    };
    connect(contrastPanel_, &ContrastPanel::suggestRequested, this, suggest);
    QAction* sugerir = exibir->addAction(QStringLiteral("Sugerir cor"));
    sugerir->setObjectName(QStringLiteral("SugerirCorMenu"));
    sugerir->setEnabled(false);
    connect(contrastPanel_, &ContrastPanel::measured, sugerir, [this, sugerir] {
        const std::optional<ContrastFindings>& findings = contrastPanel_->Findings();
        sugerir->setEnabled(findings && findings->suggestion);
    });
    connect(sugerir, &QAction::triggered, this, [this, suggest] {
        const std::optional<ContrastFindings>& findings = contrastPanel_->Findings();
        if (findings && findings->suggestion) {
            suggest(*findings->suggestion);
        }
    });
}

void TZuzodored::ShowColorSwatches() {
    const TStyleState& style = program_->Style();
    auto hex = [](const std::string& text) { return QColor(QString::fromStdString(text)); };
    auto value = [](TColor color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); };
    const std::pair<const char*, QColor> swatches[] = {
        {"corbarra", hex(style.ScrollbarHex)},    {"corimg", hex(style.BackgroundHex)},
        {"CorLink", hex(style.LinkHex)},          {"FndLnk", hex(style.HoverHex)},
        {"CorVis", hex(style.VisitedHex)},        {"cortexto", hex(style.TextHex)},
        {"BordaCorBto", hex(style.BorderHex)},    {"SombraBto", value(style.ShadowColor)},
        {"FonteTitulo", value(style.TitleColor)}, {"CorBlocos", hex(style.BlockHex)},
    };
    for (const auto& [name, color] : swatches) {
        QPushButton* button = form_->Button(name);
        if (button == nullptr) {
            continue;
        }
        // A strip along the button's lower edge: the caption keeps all of its room.
        const QString swatchName = QString::fromLatin1(name) + QStringLiteral("Amostra");
        auto* swatch = button->findChild<QFrame*>(swatchName);
        if (swatch == nullptr) {
            swatch = new QFrame(button);
            swatch->setObjectName(swatchName);
            swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
            swatch->setFrameShape(QFrame::NoFrame);
            swatch->setAutoFillBackground(true);
            swatch->setGeometry(4, button->height() - 6, button->width() - 8, 3);
            swatch->show();
        }
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, color.isValid() ? color : QColor(Qt::white));
        swatch->setPalette(palette);
        swatch->setToolTip(color.name().toUpper());
    }
}

// ---- the window's own operations ----

void TZuzodored::IniciaForm() {
    program_->IniciaForm(InstalledDataFolder());
    Manual1Click();
}

void TZuzodored::SairClick() {
    close();
}

void TZuzodored::SairBtnClick() {
    close();
}

void TZuzodored::SobreClick() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"),
                    DisplayText(AboutText()), QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void TZuzodored::Manual1Click() {
    if (std::optional<std::filesystem::path> manual = program_->ManualPath()) {
        webBrowser_->ShowFile(*manual);
    } else {
        // Without a manual the view stays blank rather than showing the browser's own
        // English error page.
        webBrowser_->setHtml(QString());
    }
}

} // namespace pagimar
