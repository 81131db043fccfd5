// The view, the fields, the caption and the files always describe one design: after a save,
// after a refused picture, for a design without a picture, after an undone open. And the
// smaller things the person reads: undo captions, the status line, the colour buttons, the
// background pick, the warning for an incomplete picture.
#include "design/design_file.h"
#include "ruler/ruler.h"
#include "ui/browser_view.h"
#include "ui/contrast_panel.h"
#include "ui/design_document.h"
#include "ui/design_form.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "ui/status_line.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <memory>

using pagimar::NumberFieldEdit;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::ModalAnswerer;
using pagimar::test::WriteLayoutPicture;
namespace fs = std::filesystem;

namespace {

// A layout picture of one colour.
LayoutPicture Plain(QRgb color) {
    // Fixed at 400 by 300; the tests tell their pictures apart by file and colour, not by size.
    return {.color = color, .size = {400, 300}};
}

// Closes the next message box with Enter, noting its text.
std::unique_ptr<ModalAnswerer> CloseBox(QString& text) {
    // The handler keeps a reference to `text`, so the string must outlive the returned object. The
    // caller has to hold that object in a variable until the box has come.
    return std::make_unique<ModalAnswerer>([&text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Read before the Enter below, which ends the box.
            text = box->text();
            QTest::keyClick(box, Qt::Key_Enter);
        } else {
            // Some other dialog is closed without touching `text`, so the caller's check of the
            // text fails instead of the test hanging on a modal loop.
            modal->close();
        }
    });
}

// A script sent while the page changes may go unanswered; a poll asks again soon.
constexpr int kPollAnswerMs = 2000;

} // namespace

// QtTest runs init() and cleanup() around each test slot, so each test starts with a fresh window,
// a fresh temporary folder as the current directory and no recovery copies. Nothing a test does to
// its design reaches the next one.
class TruthfulPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void afterASaveThePreviewAndTheExportsGoOn();
    void aRefusedPictureLeavesTheDesignAsItWas();
    void aDesignWithoutAPictureShowsAPageThatSaysSo();
    void undoingAnOpenPutsBackTheDesignAndItsName();
    void undoCaptionsNameTheControl();
    void theStatusLineShortensInTheMiddleAndClearsOnTheNextAction();
    void colourButtonsShowTheirColourAndNameTheirDialog();
    void theBackgroundIsPickedWithOneClickAnywhere();
    void anIncompletePictureIsToldOnce();

private:
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    // The default wait suits a single question; the polling callers pass kPollAnswerMs so that one
    // lost answer costs 2 seconds and not 10.
    QVariant RunScript(const QString& script, int timeoutMs = 10000) {
        return pagimar::test::RunScript(*window_->webBrowser(), script, timeoutMs);
    }
    // Waits until the view shows a preview page whose title is `title`.
    bool ViewShowsTitle(const QString& title) {
        // The script yields the title only when both conditions before it hold; otherwise it
        // yields false, which does not match the title waited for. If each script went unanswered,
        // about 30 polls of 2 seconds would fit in the 60 second limit.
        return QTest::qWaitFor(
            [&] {
                return RunScript("location.href.endsWith('preview.html') && "
                                 "document.readyState === 'complete' && document.title",
                                 kPollAnswerMs)
                           .toString() == title;
            },
            60000);
    }
    // Waits until the view shows the page of a design without a picture, titled `title`.
    bool ViewShowsNoPicture(const QString& title) {
        // On an ordinary preview page there is no `aviso` element, so the script yields null and
        // the comparison fails. That tells the two kinds of page apart even when their titles are
        // equal, as with "Meu Blog" before and after "Novo".
        return QTest::qWaitFor(
            [&] {
                return RunScript("document.getElementById('aviso') && "
                                 "document.getElementById('titulo').textContent",
                                 kPollAnswerMs)
                           .toString() == title;
            },
            60000);
    }
    void TypeTitle(const QString& text) {
        // The title field's page has to be in front before the field can take the focus.
        window_->form()->setCurrentIndex(0);
        auto* title = Control<QLineEdit>("titulopag");
        title->setFocus();
        // With the old text selected, the first key replaces it; otherwise the new title would be
        // added to the old one.
        title->selectAll();
        QTest::keyClicks(title, text);
        // Ends the edit now, so callers can look at the undo caption or the view without waiting
        // for the field to be left.
        window_->document()->FinishEditing();
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    // Declared after the folder, so it is destroyed first even if cleanup() has not reset it.
    std::unique_ptr<TZuzodored> window_;
};

void TruthfulPreviewTest::initTestCase() {
    // Points QStandardPaths at its test locations. It has to happen before the first window is
    // opened in init().
    QStandardPaths::setTestModeEnabled(true);
}

void TruthfulPreviewTest::init() {
    // The automatic preview is on, whatever another test's window left in the settings.
    QSettings(QStringLiteral("Pagimar"), QCoreApplication::applicationName())
        .remove(QString::fromLatin1(pagimar::LivePreview::SettingsKey()));
    // Done before the window opens, so that it finds no copy left by an earlier run.
    fs::remove_all(pagimar::RecoveryCopies::Folder());
    folder_ = std::make_unique<QTemporaryDir>();
    savedCurrent_ = QDir::currentPath();
    // The window must start in the temporary folder: the save test gives no path and then looks
    // for blogger.txt here.
    QDir::setCurrent(folder_->path());
    // The text editor a save starts is the desktop's; a double stands in for it.
    window_ = pagimar::test::OpenWindow();
    // The tests send keys to focused fields, which needs an active window. A failure here keeps
    // the test slot from running.
    QVERIFY(window_->isActiveWindow());
}

void TruthfulPreviewTest::cleanup() {
    // The order matters: the window goes while its folder still exists, then the recovery copies
    // it may have left. The current directory is put back before the temporary folder is deleted,
    // so the process does not stand in a removed directory.
    window_.reset();
    fs::remove_all(pagimar::RecoveryCopies::Folder());
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

void TruthfulPreviewTest::afterASaveThePreviewAndTheExportsGoOn() {
    const QString picture =
        WriteLayoutPicture(folder_->filePath("layout.jpg"), Plain(qRgb(30, 90, 160)));
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
    // "Meu Blog" is the title a new design starts with. Waiting for it shows that the preview
    // worked before the save, so a later failure belongs to the save.
    QVERIFY(ViewShowsTitle("Meu Blog"));
    Control<QComboBox>("NomeBlog")->setCurrentIndex(1);
    // The form's page 4 holds the save and preview buttons; it must be in front for the click.
    window_->form()->setCurrentIndex(4);
    QTest::mouseClick(Control<QPushButton>("SalvarBtn"), Qt::LeftButton);
    QVERIFY(QFile::exists(folder_->filePath("blogger.txt")));

    // Typed at once after the save, before the window has handled anything else.
    TypeTitle("Depois de salvar");
    QVERIFY(ViewShowsTitle("Depois de salvar"));
    QVERIFY(Control<QPushButton>("PreviewBtn")->isEnabled());
    const QString site = folder_->filePath("site");
    // The export comes after the save and the new title, so it shows that the picture is still
    // usable for writing files and not only for the view.
    QVERIFY(window_->program().ExportDesign(pagimar::ExportKind::kSite, site.toStdString()));
    QVERIFY(QFile::exists(site + "/index.html"));
}

void TruthfulPreviewTest::aRefusedPictureLeavesTheDesignAsItWas() {
    const QString first =
        WriteLayoutPicture(folder_->filePath("first.jpg"), Plain(qRgb(200, 40, 40)));
    QVERIFY(window_->program().LoadPictureFile(first.toStdString()));
    QVERIFY(ViewShowsTitle("Meu Blog"));
    // Kept to show later that the refusal did not send the view to another page.
    const QUrl shown = window_->webBrowser()->url();

    // A folder that cannot take the composed pictures: its "images" is a file.
    QDir(folder_->path()).mkdir("other");
    // The picture itself is well formed, so the refusal can only come from the folder it lies in.
    const QString refused =
        WriteLayoutPicture(folder_->filePath("other/refused.jpg"), Plain(qRgb(0, 0, 0)));
    QFile blocker(folder_->filePath("other/images"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString said;
    {
        // Must exist before the load: the message box is modal and LoadPictureFile does not return
        // until it is closed.
        auto answer = CloseBox(said);
        QVERIFY(!window_->program().LoadPictureFile(refused.toStdString()));
        QVERIFY(answer->answered());
    }
    QVERIFY2(said.contains("images"), qPrintable(said));
    // The program and the design each report a picture path; both must still name first.jpg, or
    // the view and a saved file would disagree.
    QCOMPARE(window_->program().PictureFile(), fs::path(first.toStdString()));
    QCOMPARE(window_->CurrentDesign().picture, fs::path(first.toStdString()));
    QCOMPARE(window_->webBrowser()->url(), shown);
    // The preview goes on with the picture it had.
    TypeTitle("Ainda aqui");
    QVERIFY(ViewShowsTitle("Ainda aqui"));
}

void TruthfulPreviewTest::aDesignWithoutAPictureShowsAPageThatSaysSo() {
    const QString picture =
        WriteLayoutPicture(folder_->filePath("layout.jpg"), Plain(qRgb(30, 90, 160)));
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
    // The picture was loaded through the program and not through the form, so the document is told
    // of the change under the control's name.
    window_->document()->Changed(QStringLiteral("ImgTopo"));
    QVERIFY(ViewShowsTitle("Meu Blog"));
    pagimar::ContrastPanel* badges = window_->contrastPanel();
    // The badges must first be seen with findings; otherwise the checks below that they are gone
    // would pass without proving anything.
    QTRY_VERIFY_WITH_TIMEOUT(badges->isVisible() && badges->Findings(), 30000);

    // "Novo": the question is answered, and the old page goes.
    QString said;
    {
        // CloseBox would press Enter and take the default answer; here the changes must be
        // discarded, so that button is clicked by name.
        auto answer = std::make_unique<ModalAnswerer>([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QTest::mouseClick(box->button(QMessageBox::Discard), Qt::LeftButton);
        });
        window_->findChild<QAction*>("Novo")->trigger();
    }
    QVERIFY(window_->program().WorkingPicture().Empty());
    QVERIFY(ViewShowsNoPicture("Meu Blog"));
    QVERIFY(window_->livePreview()->ShowingNoPicture());
    // No contrast is claimed for a picture that is not there.
    QVERIFY(!badges->isVisible());
    QVERIFY(!badges->Findings());
    QVERIFY(!window_->findChild<QAction*>("SugerirCorMenu")->isEnabled());
    // The page follows the fields.
    TypeTitle("Sem foto");
    QVERIFY(ViewShowsNoPicture("Sem foto"));
    // A position field, unlike the title, shows that the layout is followed too: 123 in the field
    // becomes a left edge of "123px" on the page.
    Control<NumberFieldEdit>("HorMen")->SetText("123");
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScript("document.getElementById('postagem').style.left", kPollAnswerMs).toString(),
        QString("123px"), 30000);

    // A design whose picture is missing opens with a warning and the same kind of page.
    pagimar::Design design;
    design.settings.titulopag = "Perdida";
    // This file is never created; the design file only names it.
    design.picture = folder_->filePath("sumiu.jpg").toStdString();
    const fs::path file = folder_->filePath("perdida.pagimar").toStdString();
    pagimar::WriteDesignFile(design, file);
    {
        auto answer = CloseBox(said);
        // Opening succeeds in spite of the warning: a missing picture does not refuse the design.
        QVERIFY(window_->OpenDesign(file));
    }
    QVERIFY2(said.contains("sumiu.jpg"), qPrintable(said));
    QVERIFY(ViewShowsNoPicture("Perdida"));
}

void TruthfulPreviewTest::undoingAnOpenPutsBackTheDesignAndItsName() {
    pagimar::Design design;
    design.settings.titulopag = "Aberto";
    const fs::path file = folder_->filePath("aberto.pagimar").toStdString();
    pagimar::WriteDesignFile(design, file);
    QVERIFY(window_->OpenDesign(file));
    // The name is the file's without its extension, aberto.pagimar giving "aberto", and there is
    // no star just after opening.
    QCOMPARE(window_->windowTitle(), QString("aberto - Pagimar 1.4"));

    window_->findChild<QAction*>("Desfazer")->trigger();
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Meu Blog"));
    // Undo restores the file association as well as the fields. Were the path kept, the old design
    // would stand under the opened file's name.
    QVERIFY(window_->document()->File().empty());
    QCOMPARE(window_->windowTitle(), QString("Sem título* - Pagimar 1.4"));

    window_->findChild<QAction*>("Refazer")->trigger();
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Aberto"));
    QCOMPARE(window_->windowTitle(), QString("aberto - Pagimar 1.4"));
}

// The caption is the verb followed by the label of the control changed last, and the bare verb
// when there is nothing to undo.
void TruthfulPreviewTest::undoCaptionsNameTheControl() {
    auto* undo = window_->findChild<QAction*>("Desfazer");
    auto* redo = window_->findChild<QAction*>("Refazer");
    QCOMPARE(undo->text(), QString("Desfazer"));
    TypeTitle("Outro");
    QCOMPARE(undo->text(), QString("Desfazer Título da Página"));
    window_->form()->setCurrentIndex(4);
    auto* horMen = Control<NumberFieldEdit>("HorMen");
    horMen->setFocus();
    horMen->stepBy(1);
    // Closes the step so that it gets its own undo entry, apart from the title's.
    window_->document()->FinishEditing();
    QCOMPARE(undo->text(), QString("Desfazer Esq. Posts"));
    // The stack holds the title and then "Esq. Posts". One undo moves the second to the redo
    // caption and uncovers the title for undo.
    undo->trigger();
    QCOMPARE(redo->text(), QString("Refazer Esq. Posts"));
    QCOMPARE(undo->text(), QString("Desfazer Título da Página"));
}

void TruthfulPreviewTest::theStatusLineShortensInTheMiddleAndClearsOnTheNextAction() {
    pagimar::StatusLine* status = window_->statusLine();
    // The repeated part alone is 18 times 20, or 360 characters, so the line cannot fit and has to
    // be shortened.
    const QString path =
        "/home/pessoa/" + QString("pasta-muito-longa/").repeated(20) + "tema-blogger.xml";
    window_->shell().ShowStatus(("Exportado para " + path).toStdString());
    QCOMPARE(status->Text(), "Exportado para " + path);
    // Text() stays whole while ShownText() is what fits. The beginning and the file name must both
    // survive, with the single character U+2026 in place of the middle.
    const QString shown = status->ShownText();
    QVERIFY2(shown.size() < status->Text().size(), qPrintable(shown));
    QVERIFY2(shown.startsWith("Exportado para /home"), qPrintable(shown));
    QVERIFY2(shown.endsWith("tema-blogger.xml"), qPrintable(shown));
    QVERIFY(shown.contains(QChar(0x2026)));
    // The whole text is in the tooltip.
    QCOMPARE(status->findChild<QWidget*>("StatusText")->toolTip(), status->Text());

    // The next action starts with a clean line (here one that refuses: no picture).
    QString said;
    // No picture was loaded in this test, so the preview button answers with a message box, which
    // needs its answerer beforehand.
    auto answer = CloseBox(said);
    window_->form()->setCurrentIndex(4);
    QTest::mouseClick(Control<QPushButton>("PreviewBtn"), Qt::LeftButton);
    QCOMPARE(said, QString("Selecione a imagem do Template"));
    QCOMPARE(status->Text(), QString());
}

void TruthfulPreviewTest::colourButtonsShowTheirColourAndNameTheirDialog() {
    QString title;
    auto answer = std::make_unique<ModalAnswerer>([&title](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        // Noted while the dialog is open. Any other dialog leaves `title` empty and fails the
        // comparison below.
        title = dialog->windowTitle();
        // The parts 12, 80 and 40 in hexadecimal must come back as "#128040" in the style and as
        // the same colour in the swatch.
        dialog->setCurrentColor(QColor(0x12, 0x80, 0x40));
        dialog->accept();
    });
    window_->form()->setCurrentIndex(1);
    QTest::mouseClick(Control<QPushButton>("cortexto"), Qt::LeftButton);
    QCOMPARE(title, QString("Cor do Texto"));
    QCOMPARE(window_->program().Style().TextHex, std::string("#128040"));
    // A swatch carries its button's name with "Amostra" added.
    auto* swatch = window_->findChild<QFrame*>("cortextoAmostra");
    QVERIFY(swatch != nullptr && swatch->isVisible());
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(0x12, 0x80, 0x40));
    // The others show their own colours: the links' default blue.
    QCOMPARE(window_->findChild<QFrame*>("CorLinkAmostra")->palette().color(QPalette::Window),
             QColor(0x00, 0x00, 0xCC));
    // An undo takes the swatch back with the colour.
    window_->findChild<QAction*>("Desfazer")->trigger();
    QCOMPARE(swatch->palette().color(QPalette::Window), QColor(0, 0, 0));
}

void TruthfulPreviewTest::theBackgroundIsPickedWithOneClickAnywhere() {
    const QString picture =
        WriteLayoutPicture(folder_->filePath("layout.jpg"), Plain(qRgb(30, 90, 160)));
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
    QVERIFY(ViewShowsTitle("Meu Blog"));
    window_->form()->setCurrentIndex(0);
    QString said;
    auto notice = CloseBox(said);
    // The click after the notice lands on the "Salvar" page's ruler, outside the view: it
    // takes the screen's colour there and starts nothing else.
    bool hinted = false;
    QTimer pick;
    pick.setInterval(20);
    // The pick takes place while the click on `corimg` below is still being handled, so the second
    // click has to come from a timer. Each tick returns until the notice is answered, no dialog is
    // open and the status line mentions Esc.
    connect(&pick, &QTimer::timeout, this, [&] {
        if (!notice->answered() || QApplication::activeModalWidget() != nullptr) {
            return;
        }
        if (!window_->statusLine()->Text().contains("Esc")) {
            return;
        }
        hinted = true;
        // Stopped before the click, so that a further tick cannot click a second time.
        pick.stop();
        QWidget* ruler = window_->ruler();
        const QPoint at(ruler->width() / 2, ruler->height() / 2);
        QTest::mouseClick(ruler, Qt::LeftButton, {}, at);
    });
    pick.start();
    // Taken before the pick, which must add exactly one undo step.
    const int undoSteps = window_->document()->UndoStack()->count();
    QTest::mouseClick(Control<QPushButton>("corimg"), Qt::LeftButton);
    QVERIFY(hinted);
    QVERIFY2(said.contains("pressione Enter"), qPrintable(said));
    // The expected colour is read from the ruler's own painting at the point clicked, so the test
    // does not depend on the ruler's look. QColor::name() gives lower case, hence the change to
    // upper case.
    const QColor expected = window_->ruler()->grab().toImage().pixelColor(
        window_->ruler()->width() / 2, window_->ruler()->height() / 2);
    QCOMPARE(QString::fromStdString(window_->program().Style().BackgroundHex),
             expected.name().toUpper());
    QVERIFY(!window_->statusLine()->Text().contains("Esc"));
    QCOMPARE(window_->document()->UndoStack()->count(), undoSteps + 1);
}

void TruthfulPreviewTest::anIncompletePictureIsToldOnce() {
    const QString whole =
        WriteLayoutPicture(folder_->filePath("whole.jpg"), Plain(qRgb(90, 90, 90)));
    QFile source(whole);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QFile cut(folder_->filePath("cut.jpg"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Keeps the first two thirds: of 9000 bytes, 6000 remain. The beginning is intact, so the file
    // still loads, but the end of the picture is missing.
    cut.write(bytes.left(bytes.size() * 2 / 3));
    cut.close();

    int boxes = 0;
    QTimer counter;
    counter.setInterval(20);
    // CloseBox keeps only a text; this timer runs through the whole test and counts each message
    // box, so a repeated warning would show up as a second one.
    connect(&counter, &QTimer::timeout, this, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            QTest::keyClick(box, Qt::Key_Enter);
        }
    });
    counter.start();
    QVERIFY(window_->program().LoadPictureFile(cut.fileName().toStdString()));
    // Together with FinishEditing() this makes the load an undo step; the undo and redo below move
    // between the cut picture and the whole one.
    window_->document()->Changed(QStringLiteral("ImgTopo"));
    window_->document()->FinishEditing();
    QCOMPARE(boxes, 1);
    QVERIFY(window_->program().LoadPictureFile(whole.toStdString()));
    window_->document()->Changed(QStringLiteral("ImgTopo"));
    window_->document()->FinishEditing();
    // Undo and redo bring the cut picture back and away again, without telling it again.
    window_->findChild<QAction*>("Desfazer")->trigger();
    QCOMPARE(window_->program().PictureFile(), fs::path(cut.fileName().toStdString()));
    window_->findChild<QAction*>("Refazer")->trigger();
    // Undo, redo, undo: the cut picture has now come back twice, and the count must still be 1.
    window_->findChild<QAction*>("Desfazer")->trigger();
    QCOMPARE(boxes, 1);
}

int main(int argc, char* argv[]) {
    // Called ahead of the QApplication, which is why the file has its own main() and no
    // QTEST_MAIN.
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    // cleanup() destroys the only window after each test; without this, Qt would take that as the
    // signal to quit while tests remain.
    QApplication::setQuitOnLastWindowClosed(false);
    // init() clears a setting under these same names, so they must be set before the tests run.
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    TruthfulPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "truthful_preview_test.moc"
