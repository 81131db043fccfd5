#include "ui/main_window.h"

#include "ui/browser_view.h"
#ifdef PAGIMAR_HAVE_RULER
#include "ruler/ruler.h"
#endif
#include "ui/number_field_edit.h"
#include "ui/open_picture_dialog.h"
#include "writers/addresses.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

// Resources of a static library are registered only when asked for by name.
static void InitResources() {
    Q_INIT_RESOURCE(pagimar);
}

namespace pagimar {

namespace {

// The focus moves through the widgets in the order given.
void SetFocusOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

const QString kCaption = QStringLiteral("Pagimar 1.4");
constexpr QPoint kWindowPlace(1, 0);
constexpr QSize kWindowOuterSize(835, 624);
constexpr int kPagesHeight = 81;
constexpr int kRulerHeight = 33;

#ifdef Q_OS_WIN
const QString kEditorProgram = QStringLiteral("notepad");
#else
const QString kEditorProgram = QStringLiteral("xdg-open");
#endif

// The program's texts join their lines with CR alone; a Qt label breaks only at LF.
QString DisplayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar(u'\r'), QChar(u'\n'));
    return shown;
}

QColor ToQColor(TColor colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

TColor FromQColor(const QColor& colour) {
    return RgbColor(colour.red(), colour.green(), colour.blue());
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

std::string AboutText() {
    using namespace addresses;
    return std::string() + "\r" + "Pagimar 1.4" + "\r" + "Desenvolvido por " + DeveloperName +
           "\r" + MakerSiteUrl + "\r" + MakerTemplatesSiteUrl + "\r" +
           "email: " + MakerEmailAddress;
}

TZuzodored::TZuzodored(QWidget* parent)
    : QMainWindow(parent), program_(*this),
      startProcess_([](const QString& program, const QStringList& args) {
          return QProcess::startDetached(program, args);
      }) {
    InitResources();
    setObjectName(QStringLiteral("Zuzodored"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/pagimar/pagimar.png")));
    // The controls were placed for a small sans-serif face, 11 pixels high.
    QFont face(QStringLiteral("Arial"));
    face.setPixelSize(11);
    setFont(face);

    BuildMenu();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    tabela_ = new QTabWidget(central);
    tabela_->setObjectName(QStringLiteral("Tabela"));
    tabela_->setFixedHeight(kPagesHeight);
    tabela_->setDocumentMode(false);
    BuildPages(tabela_);
    column->addWidget(tabela_);

#ifdef PAGIMAR_HAVE_RULER
    // Pixels at 100 %, so the numbers line up with the preview page's pixels below.
    auto* ruler = new TRuler(central);
    ruler->SetUnits(ruPixel);
    ruler->SetScale(100);
    ruler->SetDirection(rdTop);
    ruler->SetHairLine(false);
    ruler->SetHairLinePos(-1);
    ruler->SetHairLineStyle(hlsLine);
    ruler->SetShowMinus(true);
    ruler->SetFlat(false);
    ruler->SetScaleColor(palette().color(QPalette::Base));
    ruler->SetTickColor(palette().color(QPalette::WindowText));
    ruler_ = ruler;
#else
    // Without the ruler library the strip stays empty, at its size.
    ruler_ = new QWidget(central);
#endif
    ruler_->setObjectName(QStringLiteral("Ruler"));
    ruler_->setFixedHeight(kRulerHeight);
    column->addWidget(ruler_);

    webBrowser_ = new BrowserView(central);
    webBrowser_->setObjectName(QStringLiteral("WebBrowser"));
    column->addWidget(webBrowser_, 1);

    setCentralWidget(central);
    move(kWindowPlace);
    resize(kWindowOuterSize);

    IniciaForm();
}

TZuzodored::~TZuzodored() = default;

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
    QAction* sair = arquivo->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("Sair1"));
    connect(sair, &QAction::triggered, this, &TZuzodored::SairBtnClick);

    QMenu* ajuda = menuBar()->addMenu(QStringLiteral("Ajuda"));
    ajuda->setObjectName(QStringLiteral("Ajuda1"));
    QAction* sobre = ajuda->addAction(QStringLiteral("Sobre"));
    sobre->setObjectName(QStringLiteral("Sobre"));
    connect(sobre, &QAction::triggered, this, &TZuzodored::SobreClick);
    QAction* manual = ajuda->addAction(QStringLiteral("Manual"));
    manual->setObjectName(QStringLiteral("Manual1"));
    connect(manual, &QAction::triggered, this, &TZuzodored::Manual1Click);
}

void TZuzodored::BuildPages(QTabWidget* pages) {
    pages->addTab(BuildConfiguracao(), QStringLiteral("Configuração"));
    pages->addTab(BuildLinksTextos(), QStringLiteral("Links e Textos"));
    pages->addTab(BuildDimensao(), QStringLiteral("Dimensão"));
    pages->addTab(BuildBordas(), QStringLiteral("Bordas"));
    pages->addTab(BuildPosicao(), QStringLiteral("Posição"));
    pages->setCurrentIndex(0);
}

QWidget* TZuzodored::BuildConfiguracao() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Configuracao"));
    QCheckBox* comfundo =
        AddCheckBox(page, "comfundo", QStringLiteral("Com Imagem de Fundo"), {2, 3, 137, 17});
    AddLabel(page, "Label1", QStringLiteral("Título da Página"), {150, 5});
    QLineEdit* titulopag = AddTextField(page, "titulopag", {238, 0, 90, 21});
    QPushButton* corbarra =
        AddButton(page, "corbarra", QStringLiteral("Cor da Barra de Rolagem"), {338, 0, 135, 25});
    nomeBlog_ = AddChoiceBox(page, "NomeBlog", kServicePrompt, ServiceItems(), {484, 2, 89, 21});
    AddLabel(page, "Label4", QStringLiteral("Imagem do Layout"), {2, 29});
    QPushButton* imgTopo = AddButton(page, "ImgTopo", QString(), {96, 24, 32, 21});
    imgTopo->setIcon(QIcon(QStringLiteral(":/pagimar/picture.png")));
    imgTopo->setIconSize(QSize(16, 16));
    imgTopo->setToolTip(QStringLiteral("Escolher a imagem do layout"));
    QPushButton* fonteTitulo =
        AddButton(page, "FonteTitulo", QStringLiteral("Fonte do Título"), {150, 26, 89, 25});
    QPushButton* sombraBto =
        AddButton(page, "SombraBto", QStringLiteral("Cor da Sombra"), {244, 26, 85, 25});
    QPushButton* corimg =
        AddButton(page, "corimg", QStringLiteral("Cor do fundo"), {338, 26, 73, 25});

    Wire(corbarra, &Program::corbarraClick);
    Wire(imgTopo, &Program::ExtrairImagem);
    Wire(fonteTitulo, &Program::FonteTituloClick);
    Wire(sombraBto, &Program::SombraBtoClick);
    Wire(corimg, &Program::corimgClick);

    SetFocusOrder(
        {titulopag, imgTopo, fonteTitulo, comfundo, corbarra, corimg, nomeBlog_, sombraBto});
    return page;
}

QWidget* TZuzodored::BuildLinksTextos() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("LinksTextos"));
    QPushButton* corLink =
        AddButton(page, "CorLink", QStringLiteral("Cor dos Links"), {6, 0, 75, 25});
    QCheckBox* linkSub =
        AddCheckBox(page, "LinkSub", QStringLiteral("Sublinhado"), {96, 6, 81, 17});
    QPushButton* fndLnk =
        AddButton(page, "FndLnk", QStringLiteral("Fundo Pairado"), {184, 0, 81, 25});
    QPushButton* corVis =
        AddButton(page, "CorVis", QStringLiteral("Cor Visitado"), {6, 26, 75, 25});
    QCheckBox* visSub = AddCheckBox(page, "VisSub", QStringLiteral("Sublinhado"), {96, 30, 81, 17});
    QPushButton* cortexto =
        AddButton(page, "cortexto", QStringLiteral("Cor do Texto"), {184, 26, 81, 25});
    AddLabel(page, "Label16", QStringLiteral("Tamanho do Texto"), {274, 32});
    NumberFieldEdit* textSize = AddNumberField(page, "TextSize", {372, 26, 40, 22});

    Wire(corLink, &Program::CorLinkClick);
    Wire(fndLnk, &Program::FndLnkClick);
    Wire(corVis, &Program::CorVisClick);
    Wire(cortexto, &Program::cortextoClick);

    SetFocusOrder({linkSub, corLink, corVis, visSub, fndLnk, cortexto, textSize});
    return page;
}

QWidget* TZuzodored::BuildDimensao() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Dimensao"));
    AddLabel(page, "Label10", QStringLiteral("Altura dos Posts"), {0, 5});
    QWidget* altMens = AddNumberField(page, "AltMens", {100, 0, 50, 22});
    AddLabel(page, "Label11", QStringLiteral("Largura dos Posts"), {0, 26});
    QWidget* larMens = AddNumberField(page, "LarMens", {100, 23, 50, 22});
    AddLabel(page, "Label8", QStringLiteral("Altura do Perfil"), {168, 5});
    QWidget* altPerfil = AddNumberField(page, "AltPerfil", {260, 0, 50, 22});
    AddLabel(page, "Label9", QStringLiteral("Largura do Perfil"), {168, 26});
    QWidget* larPerfil = AddNumberField(page, "LarPerfil", {260, 25, 50, 22});
    QWidget* infinPerfil = AddCheckBox(
        page, "Infin_Perfil", QStringLiteral("Altura infinita do Perfil"), {320, 0, 137, 17});
    QWidget* infinMens = AddCheckBox(
        page, "Infin_Mens", QStringLiteral("Altura infinita dos Posts"), {320, 24, 137, 17});

    SetFocusOrder({altMens, larMens, altPerfil, larPerfil, infinPerfil, infinMens});
    return page;
}

QWidget* TZuzodored::BuildBordas() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Bordas"));
    AddLabel(page, "Label2", QStringLiteral("Título \"Posts\""), {2, 5});
    QWidget* postsName = AddTextField(page, "PostsName", {88, 0, 81, 21});
    AddLabel(page, "Label3", QStringLiteral("Título \"Perfil\""), {2, 29});
    QWidget* perfilName = AddTextField(page, "PerfilName", {88, 24, 81, 21});
    bordaTipo_ = AddChoiceBox(page, "BordaTipo", kBorderPrompt, BorderItems(), {184, 0, 95, 21});
    QPushButton* bordaCorBto =
        AddButton(page, "BordaCorBto", QStringLiteral("Cor da Borda"), {184, 24, 95, 25});
    AddLabel(page, "Label12", QStringLiteral("Transparência dos Blocos"), {296, 5});
    QWidget* opaco = AddNumberField(page, "Opaco", {426, 2, 50, 22});

    Wire(bordaCorBto, &Program::BordaCorBtoClick);

    SetFocusOrder({postsName, perfilName, bordaTipo_, bordaCorBto, opaco});
    return page;
}

QWidget* TZuzodored::BuildPosicao() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Posicao"));
    AddLabel(page, "Label6", QStringLiteral("Esq. Posts"), {4, 5});
    QWidget* horMen = AddNumberField(page, "HorMen", {64, 0, 50, 22});
    AddLabel(page, "Label14", QStringLiteral("Topo Post"), {4, 29});
    QWidget* verMen = AddNumberField(page, "VerMen", {64, 24, 50, 22});
    AddLabel(page, "Label13", QStringLiteral("Esq. Perfil"), {130, 5});
    QWidget* horPerfil = AddNumberField(page, "HorPerfil", {186, 0, 50, 22});
    AddLabel(page, "Label7", QStringLiteral("Topo Perfil"), {130, 29});
    QWidget* verPerfil = AddNumberField(page, "VerPerfil", {186, 24, 50, 22});
    AddLabel(page, "Label5", QStringLiteral("Esq. Título"), {250, 5});
    QWidget* horTit = AddNumberField(page, "HorTit", {314, 0, 50, 22});
    AddLabel(page, "Label15", QStringLiteral("Topo Título"), {250, 29});
    QWidget* verTit = AddNumberField(page, "VerTit", {314, 24, 50, 22});
    previewBtn_ = AddButton(page, "PreviewBtn", QStringLiteral("Pré-Visualizar"), {374, 0, 86, 25});
    QPushButton* salvarBtn =
        AddButton(page, "SalvarBtn", QStringLiteral("Salvar"), {374, 26, 46, 25});
    QPushButton* bitBtn1 = AddButton(page, "BitBtn1", QStringLiteral("Sair"), {425, 26, 34, 25});

    Wire(previewBtn_, &Program::PreviewBtnClick);
    Wire(salvarBtn, &Program::SalvarBtnClick);
    connect(bitBtn1, &QPushButton::clicked, this, &TZuzodored::SairClick);

    SetFocusOrder(
        {horMen, verMen, horPerfil, verPerfil, horTit, verTit, previewBtn_, salvarBtn, bitBtn1});
    return page;
}

QPushButton* TZuzodored::AddButton(QWidget* page, const char* name, const QString& caption,
                                   QRect place) {
    auto* button = new QPushButton(caption, page);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* TZuzodored::AddCheckBox(QWidget* page, const char* name, const QString& caption,
                                   QRect place) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    for (const FlagFieldSpec& spec : FlagFields()) {
        if (std::string_view(spec.name) == name) {
            box->setChecked(TLayoutSettings{}.*spec.field);
            flagFields_[name] = box;
        }
    }
    return box;
}

QLineEdit* TZuzodored::AddTextField(QWidget* page, const char* name, QRect place) {
    auto* field = new QLineEdit(page);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    for (const TextFieldSpec& spec : TextFields()) {
        if (std::string_view(spec.name) == name) {
            field->setText(QString::fromStdString(TLayoutSettings{}.*spec.field));
            textFields_[name] = field;
        }
    }
    return field;
}

NumberFieldEdit* TZuzodored::AddNumberField(QWidget* page, const char* name, QRect place) {
    const NumberFieldSpec* spec = FindNumberField(name);
    Q_ASSERT(spec != nullptr);
    auto* field = new NumberFieldEdit(spec->limits, TLayoutSettings{}.*spec->field, page);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    numberFields_[name] = field;
    return field;
}

QComboBox* TZuzodored::AddChoiceBox(QWidget* page, const char* name, const char* prompt,
                                    std::span<const char* const> items, QRect place) {
    auto* box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    for (const char* item : items) {
        box->addItem(QString::fromUtf8(item));
    }
    box->setPlaceholderText(QString::fromUtf8(prompt));
    box->setCurrentIndex(-1);
    // The prompt reads as a caption, not as a greyed-out, disabled-looking box.
    QPalette colours = box->palette();
    colours.setColor(QPalette::PlaceholderText, colours.color(QPalette::ButtonText));
    box->setPalette(colours);
    return box;
}

void TZuzodored::AddLabel(QWidget* page, const char* name, const QString& caption, QPoint place) {
    auto* label = new QLabel(caption, page);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    label->adjustSize();
}

void TZuzodored::Wire(QPushButton* button, void (Program::*action)()) {
    connect(button, &QPushButton::clicked, this, [this, button, action] {
        button->setFocus(Qt::MouseFocusReason);
        (program_.*action)();
    });
}

// ---- the window's own operations ----

void TZuzodored::IniciaForm() {
    program_.IniciaForm();
    Manual1Click();
}

void TZuzodored::SairClick() {
    close();
}

void TZuzodored::SairBtnClick() {
    close();
}

void TZuzodored::SobreClick() {
    ShowBox(this, QMessageBox::Information, QStringLiteral("Information"),
            DisplayText(AboutText()));
}

void TZuzodored::Manual1Click() {
    ShowPage(program_.ManualPath());
}

TColor TZuzodored::DesktopColor(int x, int y) {
    const QPoint point(x, y);
    QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        return kInvalidColor;
    }
    const QPoint local = point - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1) {
        return kInvalidColor;
    }
    return FromQColor(pixel.pixelColor(0, 0));
}

// ---- Shell ----

TLayoutSettings TZuzodored::ReadSettings() {
    TLayoutSettings settings;
    for (const NumberFieldSpec& spec : NumberFields()) {
        settings.*spec.field = numberFields_.at(spec.name)->Value();
    }
    for (const FlagFieldSpec& spec : FlagFields()) {
        settings.*spec.field = flagFields_.at(spec.name)->isChecked();
    }
    for (const TextFieldSpec& spec : TextFields()) {
        settings.*spec.field = textFields_.at(spec.name)->text().toStdString();
    }
    settings.NomeBlog = nomeBlog_->currentIndex();
    settings.BordaTipo = bordaTipo_->currentIndex();
    return settings;
}

void TZuzodored::ShowError(const std::string& text) {
    // A message must not show the busy cursor while it waits for the user.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    ShowBox(this, QMessageBox::Critical, QStringLiteral("Error"), DisplayText(text));
    QGuiApplication::restoreOverrideCursor();
}

void TZuzodored::ShowInformation(const std::string& text) {
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    ShowBox(this, QMessageBox::Information, QStringLiteral("Information"), DisplayText(text));
    QGuiApplication::restoreOverrideCursor();
}

void TZuzodored::ShowPage(const std::filesystem::path& file) {
    webBrowser_->ShowFile(file);
}

void TZuzodored::OpenInEditor(const std::filesystem::path& file) {
    // An argument list, never a command line: a file name is never read by a shell.
    startProcess_(kEditorProgram, {QString::fromStdString(file.string())});
}

void TZuzodored::SetPreviewEnabled(bool enabled) {
    previewBtn_->setEnabled(enabled);
}

void TZuzodored::ProcessEvents() {
    QCoreApplication::processEvents();
}

std::optional<std::filesystem::path> TZuzodored::ChoosePicture() {
    OpenPictureDialog dialog(this);
    if (!lastPicture_.isEmpty()) {
        dialog.selectFile(lastPicture_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    lastPicture_ = dialog.selectedFiles().constFirst();
    return std::filesystem::path(lastPicture_.toStdString());
}

std::optional<TColor> TZuzodored::ChooseColor(TColor initial) {
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), this, QStringLiteral("Cor"));
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return FromQColor(chosen);
}

std::optional<FontChoice> TZuzodored::ChooseFont(const FontChoice& initial) {
    QFont start(QString::fromStdString(initial.faceName));
    start.setPointSize(initial.pointSize > 0 ? initial.pointSize : 28);
    bool confirmed = false;
    const QFont font =
        QFontDialog::getFont(&confirmed, start, this, QStringLiteral("Fonte do Título"));
    if (!confirmed) {
        return std::nullopt;
    }
    FontChoice choice;
    choice.faceName = font.family().toStdString();
    choice.pointSize = font.pointSize() > 0
                           ? font.pointSize()
                           : static_cast<int>(std::lround(font.pixelSize() * 72.0 / 96.0));
    // Qt's font dialog has no colour; the title's colour is asked right after it, starting
    // on the colour the title has now. Cancelling it keeps that colour and the new font.
    const QColor colour =
        QColorDialog::getColor(ToQColor(initial.colour), this, QStringLiteral("Cor do Título"));
    choice.colour = colour.isValid() ? FromQColor(colour) : initial.colour;
    return choice;
}

TColor TZuzodored::PixelUnderCursor() {
    // Let the closed message box's place repaint before the pixel is read.
    QCoreApplication::processEvents();
    const QPoint at = QCursor::pos();
    return DesktopColor(at.x(), at.y());
}

void TZuzodored::SetBusy(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace pagimar
