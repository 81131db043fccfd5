// The main window as the user meets it: its controls, its dialogs and boxes (answered from
// a timer, as a person would), and the real browser view showing what the actions wrote.
#include "ui/browser_view.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "ui/open_picture_dialog.h"
#include "ui/qt_shell.h"
#include "ui/status_line.h"
#include "window_test_support.h"
#include "writers/addresses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>
#include <memory>

using pagimar::BrowserView;
using pagimar::NumberFieldEdit;
using pagimar::TZuzodored;
using pagimar::test::MeanDifference;
using pagimar::test::ModalAnswerer;
using pagimar::test::WriteLayoutPicture;

namespace {

// What a message box showed.
struct BoxSeen {
    QString title;
    QString text;
    // NoIcon is kept when no message box was recorded, so a later comparison with Information or
    // Critical fails instead of passing by chance.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Create the answerer before the action that opens the box: a modal box blocks the test's own code
// until it closes, so nothing after the action could answer it. Both the returned object and
// `seen`, which is captured by reference, must live until that action has returned.
std::unique_ptr<ModalAnswerer> RecordAndCloseBox(BoxSeen& seen) {
    return std::make_unique<ModalAnswerer>([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A modal window that is not a message box is closed with `seen` left as it was, so the
        // test goes on to fail in its comparisons rather than hang.
        if (box == nullptr) {
            modal->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // The fields are read before this key press, because Enter presses the default button and
        // ends the box.
        QTest::keyClick(box, Qt::Key_Enter);
    });
}

// A layout picture with a smooth pattern, so stamped titles stand out against it.
const pagimar::test::LayoutPicture kSmooth{.fill = pagimar::test::LayoutPicture::Fill::Smooth};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in `_data` only fills the table for the
// slot of the same name, which then runs once per row. init() and cleanup() run around each row,
// so every row starts with a new window and an empty folder.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowFrame();
    void menuItems();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void numberFieldDefaultsAndLimits_data();
    void numberFieldDefaultsAndLimits();
    void otherDefaults();
    void choiceBoxesShowTheirPrompt_data();
    void choiceBoxesShowTheirPrompt();
    void focusOrder_data();
    void focusOrder();
    void numberFieldReadingAndClamp();
    void buttonTakesFocusBeforeItsAction();

    void manualShownFromCurrentFolder();
    void missingManualIsNoError();
    void aboutBox();
    void previewWithoutPicture();
    void choosingPictureShowsPreview();
    void aLargePictureIsOfferedSmallerAndTheDesignKeepsTheChoice();
    void blockOpacityInTheView_data();
    void blockOpacityInTheView();
    void secondPreviewShowsNewTitle();
    void saveWritesTemplateAndStartsEditor();
    void colorDialogReopensOnLastColor();
    void fontDialogOpensOnTheTitleStyleAndKeepsTheChosenOne();
    void fontStylesMapToTheNamesTheStampTakes();
    void quitPaths_data();
    void quitPaths();

private:
    // The lookup is by object name in the current `window_`, on each call, so it stays right after
    // a test has replaced the window. Don't keep a returned pointer across such a replacement.
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    // Takes the page's object name, such as "Configuracao", not its caption "Configuração". A
    // control on a page that is not current is hidden, and can take neither the focus nor a real
    // mouse click.
    void ShowPage(const char* pageName);
    // Chooses the layout picture through the real open-picture dialog.
    bool ChoosePictureThroughDialog(const QString& file);
    // Uses up one recorded load. True means that the load succeeded and that the view's address
    // now ends in `fileName`.
    bool WaitForLoad(QSignalSpy& spy, const QString& fileName);
    QVariant RunScript(const QString& script);
    // `region` is in the view's own coordinates. They match the layout picture's pixels only while
    // the page is not scrolled or scaled.
    QImage ViewRegion(const QRect& region);

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
    // What the window asked to have started, as program and arguments in order. Nothing is really
    // run.
    QList<QPair<QString, QStringList>> started_;
};

// The current folder is changed before the window opens, because the window takes its program
// folder from it at start: the manual is looked for there, and the preview, the pictures and the
// template are written there.
void MainWindowTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    started_.clear();
    window_ = pagimar::test::OpenWindow(
        [this](const QString& program, const QStringList& args, std::function<void(bool)>) {
            // Stands in for starting a program: the request is noted and reported as successful.
            // The third parameter, a callback, is never called here.
            started_.append({program, args});
            return true;
        });
    // The focus and keyboard tests depend on this: QApplication::focusWidget() gives a widget only
    // while a window of the program is active.
    QVERIFY(window_->isActiveWindow());
}

// The order matters: the window goes first, while its folder still exists. Then the process leaves
// the folder, and only then is the folder deleted.
void MainWindowTest::cleanup() {
    window_.reset();
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

void MainWindowTest::ShowPage(const char* pageName) {
    auto* pages = Control<QTabWidget>("Tabela");
    pages->setCurrentWidget(pages->findChild<QWidget*>(QString::fromLatin1(pageName)));
}

bool MainWindowTest::WaitForLoad(QSignalSpy& spy, const QString& fileName) {
    // The load may have finished already inside a nested event loop, for instance while a dialog
    // was open. QSignalSpy::wait() counts only signals that arrive after it is called, so an entry
    // already recorded must be noticed first, or the wait would run its full minute and fail.
    if (spy.isEmpty() && !spy.wait(60000)) {
        qWarning("the view did not finish loading %s", qPrintable(fileName));
        return false;
    }
    // Taking the entry out, instead of just reading it, lets the same spy serve for the next load.
    const bool ok = spy.takeFirst().at(0).toBool();
    return ok && window_->webBrowser()->url().fileName() == fileName;
}

// Plays the user who presses ImgTopo and picks `file`. The result says only that a dialog was met
// and answered, not that the picture was accepted. Callers learn that from the load that follows
// or from the width of the working picture.
bool MainWindowTest::ChoosePictureThroughDialog(const QString& file) {
    ModalAnswerer answer([file](QWidget* modal) {
        auto* dialog = qobject_cast<pagimar::OpenPictureDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        dialog->selectFile(file);
        // accept() is public in QDialog, so the call goes through that type. It is virtual, so the
        // dialog's own checks of the chosen file still run.
        static_cast<QDialog*>(dialog)->accept();
        // A dialog that refused the file must not leave the test waiting on it.
        if (dialog->isVisible()) {
            qWarning("the open-picture dialog did not take %s", qPrintable(file));
            dialog->reject();
        }
    });
    ShowPage("Configuracao");
    // The click does not return until the dialog is closed, so the answerer above has to exist
    // already.
    QTest::mouseClick(Control<QPushButton>("ImgTopo"), Qt::LeftButton);
    return answer.answered();
}

QVariant MainWindowTest::RunScript(const QString& script) {
    return pagimar::test::RunScript(*window_->webBrowser(), script);
}

QImage MainWindowTest::ViewRegion(const QRect& region) {
    // The pictures read from disk are converted to the same format, so MeanDifference compares
    // pixels of one layout.
    return window_->webBrowser()->grab(region).toImage().convertToFormat(QImage::Format_RGB32);
}

// ---- the window and its controls ----

void MainWindowTest::windowFrame() {
    QCOMPARE(window_->windowTitle(), QString("Pagimar 1.4"));
    // The window manager may add the frame some time after the window is shown, so the size is
    // polled rather than read once.
    QTRY_COMPARE(window_->frameGeometry().size(), QSize(835, 624));
    QCOMPARE(window_->frameGeometry().topLeft(), QPoint(1, 0));

    auto* pages = Control<QTabWidget>("Tabela");
    QCOMPARE(pages->height(), 81);
    QCOMPARE(pages->currentIndex(), 0);
    const QStringList captions = {"Configuração", "Links e Textos", "Dimensão", "Bordas",
                                  "Posição"};
    // A failed QCOMPARE leaves the test at once, so this check also keeps `captions[i]` in range
    // in the loop below.
    QCOMPARE(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i) {
        QCOMPARE(pages->tabText(i), captions[i]);
    }

    // From the top: pages, then the 33-pixel ruler, then the view filling the rest.
    auto* ruler = Control<QWidget>("Ruler");
    BrowserView* view = window_->webBrowser();
    QCOMPARE(ruler->height(), 33);
    QCOMPARE(ruler->width(), window_->centralWidget()->width());
    // The ruler and the view stand in a column of their own: placed in the window's area.
    QWidget* central = window_->centralWidget();
    // geometry() is relative to the direct parent, and these widgets have different parents.
    // Mapping to the central widget makes their positions comparable.
    const auto at = [central](QWidget* widget) { return widget->mapTo(central, QPoint(0, 0)); };
    // QRect::bottom() is top + height - 1, hence the 1. With the pages' top at 0 and height 81,
    // bottom() is 80, the ruler starts at 81 and the view at 81 + 33 = 114.
    QCOMPARE(at(ruler).y(), pages->geometry().bottom() + 1);
    QCOMPARE(at(view).y(), at(ruler).y() + ruler->height());
    // Together with the two checks above, this leaves no gap and no overlap from the pages down to
    // the lower edge.
    QCOMPARE(at(view).y() + view->height(), central->height());
    QCOMPARE(at(view).x(), at(ruler).x());
}

void MainWindowTest::menuItems() {
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.first()->text(), QString("Arquivo"));
    QCOMPARE(menus.last()->text(), QString("Ajuda"));
    QStringList items;
    for (QAction* item : menus.first()->menu()->actions()) {
        // Separators are listed as "-", so the comparison covers their places as well as the
        // wording and order of the items.
        items << (item->isSeparator() ? QString("-") : item->text());
    }
    QCOMPARE(items, (QStringList{"Novo", "Abrir projeto...", "Salvar projeto",
                                 "Salvar projeto como...", "Projetos recentes",
                                 "Recuperar o projeto não salvo", "-", "Exportar", "-", "&Sair"}));
    // Separators count as actions too, so Exportar is at index 7, after six items and one
    // separator, and &Sair is at 9, after another separator. The list comparison above has already
    // fixed the length, so both indexes exist.
    const QList<QAction*> arquivo = menus.first()->menu()->actions();
    QCOMPARE(arquivo[7]->text(), QString("Exportar"));
    QCOMPARE(arquivo[9]->text(), QString("&Sair"));
    QStringList exports;
    for (QAction* item : arquivo[7]->menu()->actions()) {
        exports << (item->isSeparator() ? QString("-") : item->text());
    }
    QCOMPARE(exports, (QStringList{"Página HTML moderna...", "Tema do Blogger (XML)...",
                                   "Tema do WordPress...", "Tema do Hugo...", "Tema do Ghost...",
                                   "-", "Dados de publicação..."}));
    const QList<QAction*> ajuda = menus.last()->menu()->actions();
    QCOMPARE(ajuda.size(), 2);
    QCOMPARE(ajuda[0]->text(), QString("Sobre"));
    QCOMPARE(ajuda[1]->text(), QString("Manual"));
}

void MainWindowTest::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Places are x, y, width and height, relative to the widget that holds the control.
    QTest::addColumn<QRect>("place");

    // Buttons and check boxes: caption and exact place in the page.
    QTest::newRow("comfundo") << "comfundo"
                              << "Com Imagem de Fundo" << QRect(2, 3, 137, 17);
    QTest::newRow("corbarra") << "corbarra"
                              << "Cor da Barra de Rolagem" << QRect(338, 0, 135, 25);
    QTest::newRow("ImgTopo") << "ImgTopo"
                             << "" << QRect(96, 24, 32, 21);
    QTest::newRow("FonteTitulo") << "FonteTitulo"
                                 << "Fonte do Título" << QRect(150, 26, 89, 25);
    QTest::newRow("SombraBto") << "SombraBto"
                               << "Cor da Sombra" << QRect(244, 26, 85, 25);
    QTest::newRow("corimg") << "corimg"
                            << "Cor do fundo" << QRect(338, 26, 73, 25);
    QTest::newRow("CorLink") << "CorLink"
                             << "Cor dos Links" << QRect(6, 0, 75, 25);
    QTest::newRow("LinkSub") << "LinkSub"
                             << "Sublinhado" << QRect(96, 6, 81, 17);
    QTest::newRow("FndLnk") << "FndLnk"
                            << "Fundo Pairado" << QRect(184, 0, 81, 25);
    QTest::newRow("CorVis") << "CorVis"
                            << "Cor Visitado" << QRect(6, 26, 75, 25);
    QTest::newRow("VisSub") << "VisSub"
                            << "Sublinhado" << QRect(96, 30, 81, 17);
    QTest::newRow("cortexto") << "cortexto"
                              << "Cor do Texto" << QRect(184, 26, 81, 25);
    QTest::newRow("Infin_Perfil") << "Infin_Perfil"
                                  << "Altura infinita do Perfil" << QRect(320, 0, 137, 17);
    QTest::newRow("Infin_Mens") << "Infin_Mens"
                                << "Altura infinita dos Posts" << QRect(320, 24, 137, 17);
    QTest::newRow("BordaCorBto") << "BordaCorBto"
                                 << "Cor da Borda" << QRect(184, 24, 95, 25);
    QTest::newRow("PreviewBtn") << "PreviewBtn"
                                << "Pré-Visualizar" << QRect(374, 0, 86, 25);
    QTest::newRow("SalvarBtn") << "SalvarBtn"
                               << "Salvar" << QRect(374, 26, 46, 25);
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "Sair" << QRect(425, 26, 34, 25);
}

void MainWindowTest::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    // QAbstractButton is the common base of push buttons and check boxes, so one test serves both.
    // The page need not be shown, as a control keeps its geometry while its tab is hidden.
    auto* button = Control<QAbstractButton>(name.toLatin1().constData());
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->geometry(), place);
    // A widget counts as enabled only if its parents are too, so this also fails when a whole page
    // is disabled.
    QVERIFY(button->isEnabled());
}

void MainWindowTest::numberFieldDefaultsAndLimits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("step");
    // In each row this equals the number of digits of the highest value: 2 for 26, 3 for 800. The
    // text can therefore still go past the limit, for example 999 in a field that ends at 800, and
    // numberFieldReadingAndClamp() relies on that.
    QTest::addColumn<int>("maxChars");

    QTest::newRow("TextSize") << "TextSize" << QRect(372, 26, 40, 22) << 12 << 6 << 26 << 2 << 2;
    QTest::newRow("AltMens") << "AltMens" << QRect(100, 0, 50, 22) << 240 << 60 << 800 << 50 << 3;
    QTest::newRow("LarMens") << "LarMens" << QRect(100, 23, 50, 22) << 480 << 100 << 600 << 50 << 3;
    QTest::newRow("AltPerfil") << "AltPerfil" << QRect(260, 0, 50, 22) << 240 << 60 << 800 << 50
                               << 3;
    QTest::newRow("LarPerfil") << "LarPerfil" << QRect(260, 25, 50, 22) << 200 << 100 << 600 << 50
                               << 3;
    // This value is a percentage. blockOpacityInTheView() follows it into the page, where 80
    // becomes an opacity of 0.8.
    QTest::newRow("Opaco") << "Opaco" << QRect(426, 2, 50, 22) << 80 << 30 << 100 << 10 << 3;
    QTest::newRow("HorMen") << "HorMen" << QRect(64, 0, 50, 22) << 10 << 3 << 800 << 50 << 3;
    QTest::newRow("VerMen") << "VerMen" << QRect(64, 24, 50, 22) << 300 << 100 << 800 << 50 << 3;
    QTest::newRow("HorPerfil") << "HorPerfil" << QRect(186, 0, 50, 22) << 540 << 3 << 800 << 50
                               << 3;
    QTest::newRow("VerPerfil") << "VerPerfil" << QRect(186, 24, 50, 22) << 200 << 100 << 800 << 50
                               << 3;
    // This field and the next start at their lowest value, 15, so they can only be raised.
    QTest::newRow("HorTit") << "HorTit" << QRect(314, 0, 50, 22) << 15 << 15 << 600 << 10 << 3;
    QTest::newRow("VerTit") << "VerTit" << QRect(314, 24, 50, 22) << 15 << 15 << 600 << 10 << 3;
}

void MainWindowTest::numberFieldDefaultsAndLimits() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, initial);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, step);
    QFETCH(int, maxChars);
    auto* field = Control<NumberFieldEdit>(name.toLatin1().constData());
    QVERIFY(field != nullptr);
    QCOMPARE(field->geometry(), place);
    // Compared as text, so padding or a unit in the field would also fail.
    QCOMPARE(field->text(), QString::number(initial));
    QCOMPARE(field->Limits().min, min);
    QCOMPARE(field->Limits().max, max);
    QCOMPARE(field->Limits().step, step);
    QCOMPARE(field->Limits().maxChars, maxChars);
}

void MainWindowTest::otherDefaults() {
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Meu Blog"));
    QCOMPARE(Control<QLineEdit>("titulopag")->geometry(), QRect(238, 0, 90, 21));
    QCOMPARE(Control<QLineEdit>("PostsName")->text(), QString("Posts"));
    QCOMPARE(Control<QLineEdit>("PostsName")->geometry(), QRect(88, 0, 81, 21));
    QCOMPARE(Control<QLineEdit>("PerfilName")->text(), QString("Perfil"));
    QCOMPARE(Control<QLineEdit>("PerfilName")->geometry(), QRect(88, 24, 81, 21));
    QVERIFY(Control<QCheckBox>("comfundo")->isChecked());
    QVERIFY(!Control<QCheckBox>("LinkSub")->isChecked());
    QVERIFY(!Control<QCheckBox>("VisSub")->isChecked());
    QVERIFY(Control<QCheckBox>("Infin_Perfil")->isChecked());
    QVERIFY(Control<QCheckBox>("Infin_Mens")->isChecked());

    // What an action reads at start is exactly the defaults.
    const pagimar::TLayoutSettings read = window_->ReadSettings();
    // A default-constructed settings object is the reference, so a default changed in only one of
    // the two places, the form or the structure, is noticed here.
    const pagimar::TLayoutSettings defaults;
    QCOMPARE(read.titulopag, defaults.titulopag);
    QCOMPARE(read.comfundo, defaults.comfundo);
    // -1 is the combo box's index for "nothing chosen". The settings pass it on instead of turning
    // it into the first entry.
    QCOMPARE(read.NomeBlog, -1);
    QCOMPARE(read.BordaTipo, -1);
    // `spec.field` is a pointer to a member, so the loop compares whatever NumberFields() lists. A
    // field added to that table is covered with no change here.
    for (const pagimar::NumberFieldSpec& spec : pagimar::NumberFields()) {
        QCOMPARE(read.*spec.field, defaults.*spec.field);
    }
}

void MainWindowTest::choiceBoxesShowTheirPrompt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QStringList>("items");

    // The order of the items is part of the contract, since the choice is handled by index.
    // saveWritesTemplateAndStartsEditor() selects index 1, Blogger, and expects blogger.txt.
    QTest::newRow("NomeBlog") << "NomeBlog"
                              << "Tipo de Blog" << QRect(484, 2, 89, 21)
                              << QStringList{"Blig", "Blogger", "Theblog", "Uol", "Weblogger"};
    QTest::newRow("BordaTipo") << "BordaTipo"
                               << "Tipo de Borda" << QRect(184, 0, 95, 21)
                               << QStringList{"Nenhuma", "Pontos",      "Tracejada",
                                              "Linha",   "Linha Dupla", "Sulco",
                                              "Cume",    "Inserido",    "OutSet"};
}

void MainWindowTest::choiceBoxesShowTheirPrompt() {
    QFETCH(QString, name);
    QFETCH(QString, prompt);
    QFETCH(QRect, place);
    QFETCH(QStringList, items);
    auto* box = Control<QComboBox>(name.toLatin1().constData());
    QVERIFY(box != nullptr);
    QCOMPARE(box->geometry(), place);
    // Qt shows the placeholder text only while no item is selected, so the prompt checked next is
    // visible because of this -1.
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->placeholderText(), prompt);
    QStringList listed;
    for (int i = 0; i < box->count(); ++i) {
        listed << box->itemText(i);
    }
    QCOMPARE(listed, items);
}

void MainWindowTest::focusOrder_data() {
    QTest::addColumn<QString>("page");
    // The first name gets the focus directly and each later one must be reached by one more Tab,
    // so a row of six names presses Tab five times.
    QTest::addColumn<QStringList>("order");

    QTest::newRow("Configuração") << "Configuracao"
                                  << QStringList{"titulopag", "ImgTopo",  "FonteTitulo",
                                                 "comfundo",  "corbarra", "corimg",
                                                 "NomeBlog",  "SombraBto"};
    QTest::newRow("Links e Textos")
        << "LinksTextos" << QStringList{"LinkSub",  "CorLink",  "CorVis",    "VisSub",    "FndLnk",
                                        "cortexto", "TextSize", "CorBlocos", "FonteTexto"};
    QTest::newRow("Dimensão") << "Dimensao"
                              << QStringList{"AltMens",   "LarMens",      "AltPerfil",
                                             "LarPerfil", "Infin_Perfil", "Infin_Mens"};
    QTest::newRow("Bordas") << "Bordas"
                            << QStringList{"PostsName", "PerfilName", "BordaTipo", "BordaCorBto",
                                           "Opaco"};
    QTest::newRow("Posição") << "Posicao" << QStringList{"HorMen",     "VerMen",    "HorPerfil",
                                                         "VerPerfil",  "HorTit",    "VerTit",
                                                         "PreviewBtn", "SalvarBtn", "BitBtn1"};
}

void MainWindowTest::focusOrder() {
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    // Fixed heights, so that the height fields take the focus too.
    Control<QCheckBox>("Infin_Perfil")->setChecked(false);
    Control<QCheckBox>("Infin_Mens")->setChecked(false);
    // The page must be current before the focus is set, because a hidden widget does not receive
    // it.
    ShowPage(page.toLatin1().constData());
    // Gives the name of the nearest widget with a name, starting at the focused one and going up
    // through its parents. With no focus, or no named parent, the result is an empty string, which
    // matches no expected name.
    auto owner = [](QWidget* focused) {
        // A number field's text box is its focus proxy: report the field.
        while (focused != nullptr && focused->objectName().isEmpty()) {
            focused = focused->parentWidget();
        }
        return focused != nullptr ? focused->objectName() : QString();
    };
    Control<QWidget>(order.first().toLatin1().constData())->setFocus(Qt::TabFocusReason);
    // This check comes before the first key press for another reason too: once it has passed,
    // there is a focused widget for keyClick to send the Tab to.
    QCOMPARE(owner(QApplication::focusWidget()), order.first());
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus now, not to the one expected. The
        // comparison after each step stops at the first wrong turn.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(owner(QApplication::focusWidget()), order[i]);
    }
}

// Covers two cases: an empty field is read as its lowest value, and a value that is too high stays
// as typed until the focus leaves the field.
void MainWindowTest::numberFieldReadingAndClamp() {
    ShowPage("Bordas");
    auto* opaco = Control<NumberFieldEdit>("Opaco");
    opaco->setFocus(Qt::TabFocusReason);
    opaco->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(opaco->text(), QString());
    // Only the value read is replaced: the field showed an empty text just before, yet the
    // settings get the minimum, which is 30 for Opaco.
    QCOMPARE(window_->ReadSettings().Opaco, pagimar::test::LimitsOf("Opaco").min);

    ShowPage("Dimensao");
    // While the infinite height is on, the height field cannot take the focus and the typing below
    // would go elsewhere.
    Control<QCheckBox>("Infin_Mens")->setChecked(false);
    auto* altMens = Control<NumberFieldEdit>("AltMens");
    altMens->setFocus(Qt::TabFocusReason);
    altMens->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "999");
    // Nothing is corrected during typing. A limit enforced at each key would get in the way of
    // numbers that are still incomplete.
    QCOMPARE(altMens->text(), QString("999"));
    const int highest = pagimar::test::LimitsOf("AltMens").max;
    // Guards the test itself: if the limit were raised to 999 or more, the steps below would no
    // longer show any clamping.
    QVERIFY(999 > highest);
    // Moving the focus away is what brings the value into range: 999 becomes 800, in the text and
    // in the settings alike.
    Control<QWidget>("LarMens")->setFocus(Qt::TabFocusReason);
    QCOMPARE(altMens->text(), QString::number(highest));
    QCOMPARE(window_->ReadSettings().AltMens, highest);
}

// The clamping of a number field depends on its losing the focus, so a button must take the focus
// before it reads the form. Otherwise the action would work with a number still out of range.
void MainWindowTest::buttonTakesFocusBeforeItsAction() {
    ShowPage("Posicao");
    auto* horMen = Control<NumberFieldEdit>("HorMen");
    horMen->setFocus(Qt::TabFocusReason);
    horMen->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "999");
    BoxSeen seen;
    // No picture has been chosen in this window, so the preview stops with an error box, and that
    // box has to be closed for click() to return.
    auto answer = RecordAndCloseBox(seen);
    // click() emits the signal with no mouse press, so Qt moves no focus by itself. If the field
    // is corrected, the window's own handling of the button has moved it.
    Control<QPushButton>("PreviewBtn")->click();
    QVERIFY(answer->answered());
    const int farthest = pagimar::test::LimitsOf("HorMen").max;
    QVERIFY(999 > farthest);
    QCOMPARE(horMen->text(), QString::number(farthest));
}

// ---- start-up, boxes and actions ----

void MainWindowTest::manualShownFromCurrentFolder() {
    QFile manual(folder_->filePath("manual.htm"));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.write("<html><head><meta charset=\"utf-8\"><title>Manual do teste</title></head>"
                 "<body>Olá</body></html>");
    manual.close();
    // The window of init() started here before the manual existed; a new start finds it.
    window_ = std::make_unique<TZuzodored>();
    window_->show();
    // loadFinished arrives through the event loop, which has not run since the new window was
    // made, so attaching the spy here still catches the first load.
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    QVERIFY(WaitForLoad(loaded, "manual.htm"));
    QCOMPARE(window_->webBrowser()->title(), QString("Manual do teste"));
    QCOMPARE(window_->program().ProgramFolder().string(), QDir::currentPath().toStdString());
    // Showing the manual must not count as choosing a layout picture.
    QVERIFY(window_->program().WorkingPicture().Empty());

    // The menu item shows it again after another page.
    window_->webBrowser()->setHtml("<html><body>outra</body></html>");
    QVERIFY(loaded.wait(60000));
    // Drops the entry of the page set above. WaitForLoad() would otherwise take it at once and
    // compare the wrong address.
    loaded.clear();
    window_->findChild<QAction*>("Manual1")->trigger();
    QVERIFY(WaitForLoad(loaded, "manual.htm"));
}

void MainWindowTest::missingManualIsNoError() {
    // init() started the window in an empty folder, and no manual is installed beside the
    // test program: no box, a blank view instead of the browser's own error page, and the
    // window works.
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    // The result is ignored on purpose: the start page may have finished loading before the spy
    // existed, and then this just waits until the time is up. The checks below hold in both cases.
    loaded.wait(60000);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // A local file here would mean that the window had tried to open the manual although it does
    // not exist.
    QVERIFY(!window_->webBrowser()->page()->requestedUrl().isLocalFile());
    // The script allows for a page without a body, where reading innerText would raise an error
    // instead of giving a result.
    QCOMPARE(RunScript("document.body ? document.body.innerText : ''").toString(), QString());
    QVERIFY(window_->isVisible());
    QVERIFY(Control<QPushButton>("PreviewBtn")->isEnabled());
}

void MainWindowTest::aboutBox() {
    const std::string text = pagimar::AboutText();
    // AboutText() separates its lines with a carriage return alone and also begins with one. Five
    // separators thus give six pieces, of which the first is empty.
    const QStringList lines = QString::fromStdString(text).split(QChar(u'\r'));
    QCOMPARE(text.find('\n'), std::string::npos);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QString());
    // The program's name and version appear both here and in the title bar, so a new version
    // number has to be changed in both.
    QCOMPARE(lines[1], window_->windowTitle());
    namespace a = pagimar::addresses;
    QCOMPARE(lines[2], QString::fromStdString("Desenvolvido por " + a::DeveloperName));
    QCOMPARE(lines[3], QString::fromStdString(a::MakerSiteUrl));
    QCOMPARE(lines[4], QString::fromStdString(a::MakerTemplatesSiteUrl));
    QCOMPARE(lines[5], QString::fromStdString("email: " + a::MakerEmailAddress));

    BoxSeen seen;
    auto answer = RecordAndCloseBox(seen);
    window_->findChild<QAction*>("Sobre")->trigger();
    QVERIFY(answer->answered());
    QCOMPARE(seen.title, QString("Information"));
    QCOMPARE(seen.icon, QMessageBox::Information);
    // The box shows the same six lines, but separated by line feeds, so the carriage returns are
    // converted on the way from AboutText() to the box.
    QCOMPARE(seen.text.split(QChar(u'\n')), lines);
}

void MainWindowTest::previewWithoutPicture() {
    // Kept so that the end of the test can show that the refused preview left the view on the same
    // page.
    const QUrl before = window_->webBrowser()->url();
    ShowPage("Posicao");
    BoxSeen seen;
    auto answer = RecordAndCloseBox(seen);
    QTest::mouseClick(Control<QPushButton>("PreviewBtn"), Qt::LeftButton);
    QVERIFY(answer->answered());
    QCOMPARE(seen.title, QString("Error"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.text, QString("Selecione a imagem do Template"));
    QCOMPARE(window_->webBrowser()->url(), before);
    // The missing picture is noticed before anything is written, so no half-made page is left in
    // the folder.
    QVERIFY(!QFile::exists(folder_->filePath("preview.html")));
}

void MainWindowTest::aLargePictureIsOfferedSmallerAndTheDesignKeepsTheChoice() {
    const QString picture = WriteLayoutPicture(
        folder_->filePath("grande.jpg"),
        {.fill = pagimar::test::LayoutPicture::Fill::Smooth, .size = {2000, 1000}});
    // The width question comes after the open dialog, while the picture choice runs.
    QStringList offered;
    // ChoosePictureThroughDialog() blocks until the whole choice is over, including the width
    // question. Only a timer firing inside the dialogs' event loops can answer that question.
    QTimer widthAnswer;
    widthAnswer.setInterval(20);
    connect(&widthAnswer, &QTimer::timeout, this, [&] {
        // Until the question appears, each tick finds no modal window or a different one and does
        // nothing. The open-picture dialog is left to its own answerer.
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (question == nullptr || question->objectName() != QLatin1String("LarguraDaImagem")) {
            return;
        }
        // Stopped before the dialog is accepted, so that a later tick cannot answer a second time.
        widthAnswer.stop();
        offered = question->comboBoxItems();
        question->setTextValue(QStringLiteral("1000 pixels"));
        question->accept();
    });
    widthAnswer.start();
    QVERIFY(ChoosePictureThroughDialog(picture));
    QTRY_COMPARE(window_->program().WorkingPicture().Width(), 1000);
    // Only widths below the picture's own 2000 are offered, followed by the choice to keep it as
    // it is.
    QCOMPARE(offered,
             (QStringList{"1000 pixels", "1200 pixels", "1600 pixels", "Manter 2000 pixels"}));
    // The proportions are kept: 1000 high * 1000 / 2000 wide gives 500.
    QCOMPARE(window_->program().WorkingPicture().Height(), 500);
    // The copy that the page uses is reduced as well, not just the picture held in memory.
    QCOMPARE(QImage(folder_->filePath("images/1image.jpg")).width(), 1000);
    pagimar::Design design = window_->CurrentDesign();
    QCOMPARE(design.pictureWidth, 1000);

    // A design brings its width back without asking; one without a width, the whole picture.
    design.pictureWidth = 0;
    // The timer was stopped after its one answer, so if applying a design did ask for the width,
    // the question would stay open and block the test.
    window_->ApplyDesign(design);
    QTRY_COMPARE(window_->program().WorkingPicture().Width(), 2000);
    design.pictureWidth = 1000;
    window_->ApplyDesign(design);
    // Going from 1000 to 2000 and back shows that each reduction starts from the chosen file. A
    // picture already reduced to 1000 could not give its 2000 pixels back.
    QTRY_COMPARE(window_->program().WorkingPicture().Width(), 1000);
    QCOMPARE(QImage(folder_->filePath("images/1image.jpg")).width(), 1000);
}

void MainWindowTest::choosingPictureShowsPreview() {
    const QString picture = WriteLayoutPicture(folder_->filePath("layout.jpg"), kSmooth);
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    loaded.wait(60000); // the manual's load, finished or failed
    // Without this, WaitForLoad() below would take the start page's entry for the preview's.
    loaded.clear();
    QVERIFY(ChoosePictureThroughDialog(picture));
    QVERIFY(WaitForLoad(loaded, "preview.html"));
    QCOMPARE(window_->webBrowser()->url().toLocalFile(), folder_->filePath("preview.html"));
    QVERIFY(QFile::exists(folder_->filePath("images/1image.jpg")));
    QVERIFY(!window_->program().WorkingPicture().Empty());
    QCOMPARE(window_->program().WorkingPicture().Width(), 800);
    // The page in the view is the one on disk, with its measuring marks.
    QCOMPARE(RunScript("document.body.innerText.indexOf('100px') >= 0").toBool(), true);
    // naturalWidth is the width of the decoded image and is 0 if loading failed, so this proves
    // that the page's reference to the picture works.
    QCOMPARE(RunScript("document.images[0].naturalWidth").toInt(), 800);
    // The marks stand above the layout picture, where the user can read them.
    const QString markOnTop = "(function () {"
                              "  var spans = document.getElementsByTagName('span');"
                              "  for (var i = 0; i < spans.length; ++i)"
                              "    if (spans[i].textContent === '100px') {"
                              "      var r = spans[i].getBoundingClientRect();"
                              "      return document.elementFromPoint(r.left + 2, r.top + 2)"
                              "             === spans[i];"
                              "    }"
                              "  return false;"
                              "})()";
    // The script finds the first span reading "100px", takes a point 2 pixels inside its top left
    // corner and asks the browser which element is uppermost there. A mark hidden under the
    // picture gives another element, and so false. A page without marks also gives false.
    QCOMPARE(RunScript(markOnTop).toBool(), true);
}

void MainWindowTest::blockOpacityInTheView_data() {
    QTest::addColumn<QString>("opaco");
    QTest::addColumn<QString>("opacity");

    QTest::newRow("default 80") << "80"
                                << "0.8";
    // The field's limits: the page's opacity is the percentage as a fraction.
    const pagimar::NumberFieldLimits limits = pagimar::test::LimitsOf("Opaco");
    // QString::number() writes a fraction in its shortest form, just as the browser reports it: 30
    // / 100.0 becomes "0.3", and 100 / 100.0 in the next row becomes "1".
    QTest::newRow("least") << QString::number(limits.min) << QString::number(limits.min / 100.0);
    QTest::newRow("opaque") << QString::number(limits.max) << QString::number(limits.max / 100.0);
}

void MainWindowTest::blockOpacityInTheView() {
    QFETCH(QString, opaco);
    QFETCH(QString, opacity);
    // Set before the picture is chosen, because choosing it writes the preview with the values
    // then in the form.
    Control<NumberFieldEdit>("Opaco")->SetText(opaco);
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    loaded.wait(60000);
    loaded.clear();
    QVERIFY(
        ChoosePictureThroughDialog(WriteLayoutPicture(folder_->filePath("layout.jpg"), kSmooth)));
    QVERIFY(WaitForLoad(loaded, "preview.html"));

    for (const char* block : {"postagem", "perfil"}) {
        const QString script =
            QString("getComputedStyle(document.getElementById('%1')).opacity").arg(block);
        // The computed style is what the browser really applies, wherever the rule came from, so
        // it can hold an opacity that the file itself does not contain.
        QCOMPARE(RunScript(script).toString(), opacity);
    }
    // The file on disk keeps only the legacy filter.
    QFile page(folder_->filePath("preview.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    QVERIFY(bytes.contains("filter: alpha(opacity=" + opaco.toLatin1()));
    // The legacy filter is written with an equals sign, "opacity=80", so it does not match either
    // of these patterns.
    QVERIFY(!bytes.contains("opacity:0") && !bytes.contains("opacity: 0"));
}

void MainWindowTest::secondPreviewShowsNewTitle() {
    // The posts block moved right, so its stamped title lies clear of the measuring marks.
    Control<NumberFieldEdit>("HorMen")->SetText("300");
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    loaded.wait(60000);
    loaded.clear();
    QVERIFY(
        ChoosePictureThroughDialog(WriteLayoutPicture(folder_->filePath("layout.jpg"), kSmooth)));
    QVERIFY(WaitForLoad(loaded, "preview.html"));

    // The area starts at x 300, where HorMen has just put the block. Its rows 250 to 293 end above
    // 300, the default of VerMen. The same rectangle is cut from the file and from the view, so
    // the picture must lie at the view's top left corner.
    const QRect titleArea(300, 250, 220, 44);
    const QString picture = folder_->filePath("images/1image.jpg");
    const QImage first = QImage(picture).copy(titleArea).convertToFormat(QImage::Format_RGB32);
    // A finished load does not mean a finished drawing, so the view is polled until it matches. A
    // mean difference under 6 counts as equal, which leaves room for small deviations in how the
    // browser draws the JPEG.
    QTRY_VERIFY_WITH_TIMEOUT(MeanDifference(ViewRegion(titleArea), first) < 6, 30000);

    Control<QLineEdit>("PostsName")->setText("Novidades WWW");
    ShowPage("Posicao");
    QTest::mouseClick(Control<QPushButton>("PreviewBtn"), Qt::LeftButton);
    // The first load's entry was already taken out of the spy, so this waits for the second one.
    QVERIFY(WaitForLoad(loaded, "preview.html"));
    const QImage second = QImage(picture).copy(titleArea).convertToFormat(QImage::Format_RGB32);
    // If the two pictures were nearly alike, the comparisons with the view below could not tell
    // the old title from the new.
    QVERIFY2(MeanDifference(first, second) > 6, "the new title did not change the picture");
    // Each preview writes the picture under the same file name, so a copy held in the browser's
    // cache would go on showing the first title. The view has to match the new file.
    QTRY_VERIFY_WITH_TIMEOUT(MeanDifference(ViewRegion(titleArea), second) < 6, 30000);
    QVERIFY(MeanDifference(ViewRegion(titleArea), first) > 6);
}

void MainWindowTest::saveWritesTemplateAndStartsEditor() {
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    loaded.wait(60000);
    loaded.clear();
    QVERIFY(
        ChoosePictureThroughDialog(WriteLayoutPicture(folder_->filePath("layout.jpg"), kSmooth)));
    QVERIFY(WaitForLoad(loaded, "preview.html"));

    // Index 1 is Blogger, and the choice decides the name of the template file: blogger.txt.
    Control<QComboBox>("NomeBlog")->setCurrentIndex(1);
    ShowPage("Posicao");
    QTest::mouseClick(Control<QPushButton>("SalvarBtn"), Qt::LeftButton);
    const QString templateFile = folder_->filePath("blogger.txt");
    // Checked right after the click with no waiting, so the file must be written before the
    // button's action returns.
    QVERIFY(QFile::exists(templateFile));
    // Exactly one start is expected, and it was only recorded, so no editor opens during the
    // tests.
    QCOMPARE(started_.size(), 1);
    QCOMPARE(started_[0].first, QString("xdg-open"));
    QCOMPARE(started_[0].second, QStringList{QDir::toNativeSeparators(templateFile)});
    // The picture stays chosen: previews and exports go on after a save.
    QVERIFY(Control<QPushButton>("PreviewBtn")->isEnabled());
    QVERIFY(!window_->program().WorkingPicture().Empty());
    // The status bar says what was written and where the pictures to upload are.
    const QString status = window_->statusLine()->Text();
    QVERIFY2(status.contains(templateFile), qPrintable(status));
    QVERIFY2(status.contains(folder_->filePath("images")), qPrintable(status));
    // The view shows the page rewritten without measuring marks.
    QVERIFY(WaitForLoad(loaded, "preview.html"));
    // Saving writes preview.html again, so the same question that gives true after a preview must
    // give false now.
    QCOMPARE(RunScript("document.body.innerText.indexOf('100px') >= 0").toBool(), false);
}

void MainWindowTest::colorDialogReopensOnLastColor() {
    QColor opened;
    // Makes an answerer that notes the colour the dialog opened on, then picks `color`, or cancels
    // if it is invalid. `color` is captured by value because the parameter is gone by the time the
    // dialog appears. `opened` is shared by reference, so each dialog overwrites it.
    auto choose = [&opened](const QColor& color) {
        return std::make_unique<ModalAnswerer>([&opened, color](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            if (dialog == nullptr) {
                modal->close();
                return;
            }
            opened = dialog->currentColor();
            if (color.isValid()) {
                dialog->setCurrentColor(color);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
    };
    ShowPage("LinksTextos");
    auto first = choose(QColor(255, 0, 0));
    QTest::mouseClick(Control<QPushButton>("CorLink"), Qt::LeftButton);
    QVERIFY(first->answered());
    // No colour has been chosen yet in this window, so the dialog starts on black.
    QCOMPARE(opened, QColor(0, 0, 0));
    QCOMPARE(window_->program().Style().LinkHex, std::string("#FF0000"));

    // A default-constructed QColor is invalid, which makes this answerer cancel.
    auto second = choose(QColor());
    QTest::mouseClick(Control<QPushButton>("CorVis"), Qt::LeftButton);
    QVERIFY(second->answered());
    // The last colour is shared between the buttons: red was chosen for CorLink, and CorVis opens
    // on it, not on the visited colour of its own.
    QCOMPARE(opened, QColor(255, 0, 0));
    // Cancelling leaves the visited colour alone, even though the dialog was showing red.
    QCOMPARE(window_->program().Style().VisitedHex, std::string("#551A8B"));
}

void MainWindowTest::fontDialogOpensOnTheTitleStyleAndKeepsTheChosenOne() {
    pagimar::Design design;
    design.style.TitleFontName = "Liberation Sans";
    design.style.TitleFontSize = 30;
    design.style.TitleFontStyle = "bold-italic";
    design.style.TitleFontUnderline = true;
    window_->ApplyDesign(design);

    // The font dialog, then the colour dialog that follows it.
    QFont opened;
    // How far the sequence has come: 0 before any dialog, 1 after the font dialog, 2 after the
    // colour dialog. One click opens both in turn, so a single timer has to answer them.
    int answered = 0;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog can be the active modal window shortly before it is shown or after it has been
        // accepted. Such ticks are skipped.
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (auto* fonts = qobject_cast<QFontDialog*>(modal); fonts != nullptr && answered == 0) {
            opened = fonts->currentFont();
            QFont chosen =
                QFontDatabase::font(QStringLiteral("Liberation Sans"), QStringLiteral("Bold"), 36);
            // The chosen font differs from the design in size, slant, underline and strikeout: 36
            // for 30, bold for bold-italic, no underline, and struck out. A value left over from
            // before would therefore show in the checks.
            chosen.setStrikeOut(true);
            fonts->setCurrentFont(chosen);
            answered = 1;
            fonts->accept();
        } else if (auto* colors = qobject_cast<QColorDialog*>(modal); colors != nullptr) {
            answered = 2;
            answer.stop();
            colors->reject();
        } else {
            // Anything unexpected is closed, so that the click can return and the check of
            // `answered` can report the failure.
            modal->close();
        }
    });
    answer.start();
    ShowPage("Configuracao");
    QTest::mouseClick(Control<QPushButton>("FonteTitulo"), Qt::LeftButton);
    QCOMPARE(answered, 2);
    QCOMPARE(opened.family(), QString("Liberation Sans"));
    // The title size of the design is handed to the dialog as a point size, without conversion.
    QCOMPARE(opened.pointSize(), 30);
    QVERIFY(opened.bold());
    QVERIFY(opened.italic());
    QVERIFY(opened.underline());
    QVERIFY(!opened.strikeOut());

    const pagimar::TStyleState& style = window_->program().Style();
    // The font was kept although the colour dialog after it was cancelled: the two choices are
    // taken separately.
    QCOMPARE(style.TitleFontName, std::string("Liberation Sans"));
    QCOMPARE(style.TitleFontSize, 36);
    QCOMPARE(style.TitleFontStyle, std::string("bold"));
    QVERIFY(!style.TitleFontUnderline);
    QVERIFY(style.TitleFontStrikeOut);
}

void MainWindowTest::fontStylesMapToTheNamesTheStampTakes() {
    using pagimar::FontChoice;
    // Qt's font database names the faces as fontconfig does.
    const struct {
        const char* family;
        const char* style;
        // The style word that TakeTitleFontStyle() must store for the face. Plain faces have
        // different names in different families, Regular in one and Book in the other, and both
        // must give the same result.
        const char* taken;
    } faces[] = {
        {"Liberation Sans", "Regular", ""},
        {"Liberation Sans", "Bold", "bold"},
        {"Liberation Sans", "Italic", "italic"},
        {"Liberation Sans", "Bold Italic", "bold-italic"},
        {"DejaVu Sans", "Book", ""},
        {"DejaVu Sans", "Bold", "bold"},
    };
    for (const auto& face : faces) {
        FontChoice choice;
        pagimar::TakeTitleFontStyle(QFontDatabase::font(QString::fromLatin1(face.family),
                                                        QString::fromLatin1(face.style), 20),
                                    choice);
        QCOMPARE(choice.style, std::string(face.taken));
    }
    // Any other face by its style name, as the stamp looks it up.
    QFont semiBold(QStringLiteral("Noto Sans"));
    semiBold.setWeight(QFont::DemiBold);
    // The weight alone could be taken for bold. The style name is what must come through,
    // unchanged.
    semiBold.setStyleName(QStringLiteral("SemiBold"));
    semiBold.setUnderline(true);
    FontChoice choice;
    pagimar::TakeTitleFontStyle(semiBold, choice);
    QCOMPARE(choice.style, std::string("SemiBold"));
    QVERIFY(choice.underline);
    QVERIFY(!choice.strikeOut);

    // And back: the words as weight and slant, a name as the style name.
    const QFont bold = pagimar::TitleDialogFont({"Arial", 20, 0, "bold", false, true});
    // The struct's last value sets the strikeout, as the check below confirms, and the word "bold"
    // turns on the weight without any slant.
    QVERIFY(bold.bold());
    QVERIFY(!bold.italic());
    QVERIFY(bold.strikeOut());
    QCOMPARE(bold.pointSize(), 20);
    const QFont named = pagimar::TitleDialogFont({"Noto Sans", 0, 0, "SemiBold"});
    QCOMPARE(named.styleName(), QString("SemiBold"));
    // A size of 0 stands for "not set", and the dialog then opens at 28 points.
    QCOMPARE(named.pointSize(), 28);
    const QFont plain = pagimar::TitleDialogFont({"Arial", 20, 0, "regular"});
    QVERIFY(!plain.bold());
    QVERIFY(!plain.italic());
    // "regular" is understood as a word for weight and slant. If it were passed on as a style
    // name, Qt would look for a face of that name.
    QVERIFY(plain.styleName().isEmpty());
}

void MainWindowTest::quitPaths_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button Sair") << "button";
    QTest::newRow("menu &Sair") << "menu";
    QTest::newRow("close box") << "close";
}

void MainWindowTest::quitPaths() {
    QFETCH(QString, how);
    BoxSeen seen;
    // This answerer should find nothing to do. It is here to close a question, should one appear,
    // so that the test fails instead of hanging.
    auto answer = RecordAndCloseBox(seen);
    if (how == "button") {
        ShowPage("Posicao");
        QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
    } else if (how == "menu") {
        window_->findChild<QAction*>("Sair1")->trigger();
    } else {
        // close() returns false if the window refuses to close, for example because it wants to
        // ask something first.
        QVERIFY(window_->close());
    }
    // Closed at once, with nothing asked; the one window closing ends the program.
    QVERIFY(!window_->isVisible());
    // main() turns off quitting on the last closed window, so the end of the program cannot be
    // observed here. The attribute that makes this window count for it is checked instead.
    QVERIFY(window_->testAttribute(Qt::WA_QuitOnClose));
    // Lets events that are still waiting run, so a box opened slightly late would be met before
    // the last check.
    QCoreApplication::processEvents();
    QVERIFY(!answer->answered());
}

int main(int argc, char* argv[]) {
    // The test decides when to quit, not the last closed window.
    QApplication app(argc, argv);
    // quitPaths() closes its window in each row. With Qt's default setting that could make the
    // application quit, while later rows still need its event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // Declared after `app`, so it is destroyed first, along with any window it still owns. Widgets
    // must not outlive the QApplication.
    MainWindowTest test;
    // qExec() returns the number of failed tests, so the exit code is 0 only when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
