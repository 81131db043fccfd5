// Design files, recovery and undo in the real window.
#include "design/design_file.h"
#include "ui/design_document.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <memory>

using pagimar::Design;
using pagimar::DesignDocument;
using pagimar::NumberFieldEdit;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::ModalAnswerer;
using pagimar::test::WriteLayoutPicture;

namespace {

// A small layout picture of one colour.
LayoutPicture Small(QRgb color) {
    // The width matters: savedDesignReopensExactly expects 320 after reopening.
    return {.color = color, .size = {320, 240}};
}

} // namespace

// Drives the whole main window through its controls, found by object name, and checks the
// program's state, the window title and the undo stack. init and cleanup give each test its own
// folder, a new window and an empty recovery folder, so no test leans on another. Within a test, a
// second window stands for a later start of the program.
class DesignDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedDesignReopensExactly();
    void openedFromTheCommandLine();
    void undoAndRedoAcrossFieldColorAndPicture();
    void typingInOneFieldIsOneStep();
    void publishingTextsAreOneStepAndKept();
    void recoveryCopyIsWrittenAndOfferedAtTheNextStart();

private:
    // Looks in the current window, so a pointer obtained here dies with it: ask again after
    // NewWindow.
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    // The new window is built before the assignment destroys the old one, so for a moment both
    // exist. A test that needs the old one gone first has to reset window_ itself.
    void NewWindow() {
        window_ = std::make_unique<TZuzodored>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    QUndoStack* Undo() { return window_->document()->UndoStack(); }

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
};

// Qt Test calls this once, before the first init, so the test location is in force before a window
// is built or the recovery folder is cleared.
void DesignDocumentTest::initTestCase() {
    // Settings and the recovery copy go to a test location, never the person's own.
    QStandardPaths::setTestModeEnabled(true);
}

void DesignDocumentTest::init() {
    // A copy left by a run that broke off would otherwise be offered in this test's window. A
    // folder that does not exist is no error here.
    std::filesystem::remove_all(pagimar::RecoveryCopies::Folder());
    folder_ = std::make_unique<QTemporaryDir>();
    savedCurrent_ = QDir::currentPath();
    // Files written under relative paths now land in the test's own folder.
    QDir::setCurrent(folder_->path());
    NewWindow();
}

void DesignDocumentTest::cleanup() {
    // The order matters: the window goes while its folder still exists, the copies go once no
    // window of this test is left to write one, and the current folder moves away before the
    // temporary one is deleted.
    window_.reset();
    std::filesystem::remove_all(pagimar::RecoveryCopies::Folder());
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

// Changes something of each kind, a picture, a text, a number, a list choice and the style, then
// compares the whole design after reopening, so a value lost in the file shows up even if it has
// no check of its own.
void DesignDocumentTest::savedDesignReopensExactly() {
    QCOMPARE(window_->windowTitle(), QString("Pagimar 1.4"));
    const QString picture =
        WriteLayoutPicture(folder_->filePath("layout.jpg"), Small(qRgb(10, 90, 200)));
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
    Control<QLineEdit>("titulopag")->setText("Caderno de Viagem");
    Control<NumberFieldEdit>("Opaco")->SetText("60");
    Control<QComboBox>("BordaTipo")->setCurrentIndex(5);
    // A copy: it is changed and then set back whole, so the parts not named here keep their
    // values.
    pagimar::TStyleState style = window_->program().Style();
    style.TextHex = "#123456";
    style.TitleFontName = "DejaVu Serif";
    style.TitleFontSize = 40;
    window_->program().SetStyle(style);
    QVERIFY(window_->program().PreviewBtnClick()); // takes the border into the style
    // Taken after the preview, because a copy from before it would lack the chosen border and
    // differ from the saved file.
    const Design saved = window_->CurrentDesign();
    const std::filesystem::path file = folder_->filePath("viagem.pagimar").toStdString();
    window_->document()->Save(file);
    QCOMPARE(window_->windowTitle(), QString("viagem - Pagimar 1.4"));
    // This edit comes after the save, so it marks the title with a star but must not appear when
    // the file is opened again.
    Control<NumberFieldEdit>("HorMen")->SetText("77");
    QCOMPARE(window_->windowTitle(), QString("viagem* - Pagimar 1.4"));

    NewWindow();
    QVERIFY(window_->OpenDesign(file));
    QVERIFY(window_->CurrentDesign() == saved);
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Caderno de Viagem"));
    QCOMPARE(Control<QComboBox>("BordaTipo")->currentIndex(), 5);
    QCOMPARE(window_->program().FontDialogFont().faceName, std::string("DejaVu Serif"));
    QCOMPARE(window_->program().WorkingPicture().Width(), 320);
    QCOMPARE(window_->windowTitle(), QString("viagem - Pagimar 1.4"));
    // The latest file comes first, and value(0) gives an empty string if the list is empty.
    QCOMPARE(window_->document()->RecentFiles().value(0), folder_->filePath("viagem.pagimar"));
}

void DesignDocumentTest::openedFromTheCommandLine() {
    Design design;
    design.settings.titulopag = "Aberto pela linha de comando";
    // 450 lies within the field's limits of 100 to 800, so it comes back unclamped.
    design.settings.VerMen = 450;
    const std::filesystem::path file = folder_->filePath("cmd.pagimar").toStdString();
    pagimar::WriteDesignFile(design, file);
    // The first entry is the program's name, as in argv; the design's path follows it.
    window_->OpenFromCommandLine({"pagimar", QString::fromStdString(file.string())});
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Aberto pela linha de comando"));
    QCOMPARE(window_->ReadSettings().VerMen, 450);
    QCOMPARE(window_->windowTitle(), QString("cmd - Pagimar 1.4"));
}

// Makes four steps: first picture, number, colour, second picture. The last three are undone and
// then redone, with the state checked after each move; the first picture's step stays done
// throughout.
void DesignDocumentTest::undoAndRedoAcrossFieldColorAndPicture() {
    auto* undo = window_->findChild<QAction*>("Desfazer");
    auto* redo = window_->findChild<QAction*>("Refazer");
    QVERIFY(undo && redo);
    QVERIFY(!undo->isEnabled());

    const QString first = WriteLayoutPicture(folder_->filePath("a.jpg"), Small(qRgb(200, 0, 0)));
    window_->program().LoadPictureFile(first.toStdString());
    // The picture was loaded through the program object and not through the window's controls, so
    // the document is told of the change here.
    window_->document()->Changed();
    // A number field stepped with the arrow three times: one step.
    auto* horMen = Control<NumberFieldEdit>("HorMen");
    horMen->setFocus();
    horMen->stepBy(1);
    horMen->stepBy(1);
    horMen->stepBy(1);
    // The field starts at 10 and steps by 50: 10 + 3 * 50 = 160. One undo later must bring back
    // 10, not 110.
    QCOMPARE(window_->ReadSettings().HorMen, 160);
    // Ends the number's edit, so the colour pick below becomes a step of its own.
    window_->document()->FinishEditing();
    // A colour pick through the real dialog.
    QTimer answer;
    // The click below does not return while the dialog is open, so the answer must be arranged
    // beforehand. The timer fires inside the dialog's own event loop and looks every 20 ms until
    // the colour dialog is the active one.
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&answer] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            answer.stop();
            dialog->setCurrentColor(QColor(0, 128, 0));
            dialog->accept();
        }
    });
    answer.start();
    QTest::mouseClick(Control<QPushButton>("cortexto"), Qt::LeftButton);
    // Green 128 is 80 in hex.
    QCOMPARE(window_->program().Style().TextHex, std::string("#008000"));
    // Another picture.
    const QString second = WriteLayoutPicture(folder_->filePath("b.jpg"), Small(qRgb(0, 0, 200)));
    window_->program().LoadPictureFile(second.toStdString());
    window_->document()->Changed();

    undo->trigger();
    QCOMPARE(window_->program().PictureFile(), std::filesystem::path(first.toStdString()));
    undo->trigger();
    // Back to the text colour a new style starts with.
    QCOMPARE(window_->program().Style().TextHex, std::string("#000000"));
    undo->trigger();
    QCOMPARE(window_->ReadSettings().HorMen, 10);
    redo->trigger();
    QCOMPARE(window_->ReadSettings().HorMen, 160);
    redo->trigger();
    QCOMPARE(window_->program().Style().TextHex, std::string("#008000"));
    redo->trigger();
    QCOMPARE(window_->program().PictureFile(), std::filesystem::path(second.toStdString()));
    QVERIFY(!redo->isEnabled());
}

// Typing over the selected title takes nine key presses yet must leave a single step, and the "!"
// in the next field makes the second.
void DesignDocumentTest::typingInOneFieldIsOneStep() {
    auto* title = Control<QLineEdit>("titulopag");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, "Novo nome");
    Control<QLineEdit>("PostsName")->setFocus(); // leaving the field ends the step
    QTest::keyClicks(Control<QLineEdit>("PostsName"), "!");
    QCOMPARE(Undo()->count(), 2);
    // The latest step goes first: this takes back only the "!", and the next undo restores the
    // title as it was before the first key.
    Undo()->undo();
    QCOMPARE(window_->ReadSettings().PostsName, std::string("Posts"));
    Undo()->undo();
    QCOMPARE(title->text(), QString("Meu Blog"));
}

void DesignDocumentTest::recoveryCopyIsWrittenAndOfferedAtTheNextStart() {
    QVERIFY(!window_->document()->HasOwnRecovery());
    Control<QLineEdit>("titulopag")->setText("Não quero perder isto");
    // The copy is not expected at once: the macro keeps events running and looks again for up to
    // five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window_->document()->HasOwnRecovery(), 5000);
    // The window goes without being closed (its process would have died): its copy stays.
    window_.reset();

    // With the old window already destroyed, this is a start after a crash and not a second window
    // beside the first.
    NewWindow();
    // The start shows the defaults and offers the unsaved design with a button.
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Meu Blog"));
    auto* offer = window_->statusBar()->findChild<QPushButton*>("OfertaRecuperar");
    QVERIFY(offer != nullptr);
    // The offer may appear only once events have run, so this waits for it.
    QTRY_VERIFY(offer->isVisible());
    QVERIFY(window_->findChild<QAction*>("Recuperar")->isEnabled());
    QTest::mouseClick(offer, Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>("titulopag")->text(), QString("Não quero perder isto"));
    // Recovered work has not been saved to a design file, hence the star and the title without a
    // file name.
    QVERIFY(window_->document()->Modified());
    QCOMPARE(window_->windowTitle(), QString("Sem título* - Pagimar 1.4"));
    // The work is now this window's own copy, and nothing more is offered.
    QVERIFY(window_->document()->HasOwnRecovery());
    QVERIFY(!window_->document()->HasRecovery());
    // The button need not be gone the moment the click returns, so its removal is waited for as
    // well.
    QTRY_VERIFY(window_->statusBar()->findChild<QPushButton*>("OfertaRecuperar") == nullptr);
}

// "Dados de publicação": an address that is none, or a text longer than a design takes, keeps
// OK off and says why; the texts taken are one undo step named by the dialog, and a design file
// keeps them.
void DesignDocumentTest::publishingTextsAreOneStepAndKept() {
    // Both flags start false and are set only while the dialog is open, so a dialog that never
    // appears fails the test too.
    bool refusedBadAddress = false;
    bool refusedLongText = false;
    // Has to exist before the action is triggered, because the callback does its work while the
    // dialog is open.
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Dados de publicação"));
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        auto* address = dialog->findChild<QLineEdit*>("PictureAddress");
        address->setText("fotos.example/blog");
        refusedBadAddress =
            !ok->isEnabled() && dialog->findChild<QLabel*>("ProblemaPublicacao")->isVisible();
        // The address is put right first, so the long text is the only reason left for OK to be
        // off.
        address->setText("https://fotos.example/blog");
        auto* description = dialog->findChild<QLineEdit*>("Description");
        // The message must count characters: 501 of these letters take 1002 bytes in UTF-8.
        description->setText(QString(501, QChar(u'é')));
        refusedLongText = !ok->isEnabled() && dialog->findChild<QLabel*>("ProblemaPublicacao")
                                                  ->text()
                                                  .contains(QString::fromUtf8("501 caracteres"));
        description->clear();
        dialog->findChild<QLineEdit*>("Author")->setText("Ana");
        QVERIFY(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    window_->findChild<QAction*>("DadosPublicacao")->trigger();
    QVERIFY(answer.answered());
    QVERIFY(refusedBadAddress);
    QVERIFY(refusedLongText);
    const pagimar::PublishingTexts& taken = window_->program().CurrentDesign().publishing;
    QCOMPARE(taken.PictureAddress, std::string("https://fotos.example/blog"));
    QCOMPARE(taken.Author, std::string("Ana"));
    // The undo text shows that the step carries the dialog's title.
    QCOMPARE(Undo()->undoText(), QString::fromUtf8("Dados de publicação"));

    const std::filesystem::path file = folder_->filePath("publicado.pagimar").toStdString();
    window_->document()->Save(file);
    Undo()->undo();
    // Two fields were filled in, yet a single undo empties both.
    QVERIFY(window_->program().CurrentDesign().publishing == pagimar::PublishingTexts{});
    // The texts were undone above and this window is new, so "Ana" can only come from the file.
    NewWindow();
    QVERIFY(window_->OpenDesign(file));
    QCOMPARE(window_->program().CurrentDesign().publishing.Author, std::string("Ana"));
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Tests drop their window and then make another; without this, the last window going could ask
    // the application to quit while later tests still wait on events.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt builds its settings and data paths from these two names, so they are set before the tests
    // make a window.
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    DesignDocumentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "design_document_test.moc"
