// A picture choice never holds the window: while a large photo is reduced the window paints and
// answers, the status line says what is being done, a second choice made meanwhile replaces
// the first (whose files are never written) and the choice can be given up, by Esc or by
// "Cancelar", leaving the design and its files as they were.
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/design_form.h"
#include "ui/main_window.h"
#include "ui/open_picture_dialog.h"
#include "ui/picture_chooser.h"
#include "ui/status_line.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>
#include <memory>

using pagimar::TZuzodored;
using pagimar::test::WhenReady;
namespace fs = std::filesystem;

namespace {

const QString kReducing = QStringLiteral("Reduzindo a imagem para 1200 px...");

// A photo as a camera makes it, 8000 x 6000, smooth enough to be written fast.
QString WriteLargePhoto(const QString& file) {
    QImage photo(8000, 6000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 8000, 6000);
    sky.setColorAt(0, QColor(190, 210, 230));
    sky.setColorAt(1, QColor(40, 70, 50));
    painter.fillRect(photo.rect(), sky);
    painter.end();
    if (!photo.save(file, "JPEG", 90)) {
        qWarning("the photo %s could not be written", qPrintable(file));
        return QString();
    }
    return file;
}

QByteArray Digest(const QString& file) {
    QFile content(file);
    if (!content.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256);
}

// Answers the window's dialogs from the event loop as a person would: the open-picture dialog
// with the next file of `files`, the width question with 1200 pixels, a message box with OK.
class Person : public QObject {
public:
    QStringList files;     // taken from the front
    QStringList folders;   // where each open-picture dialog started
    QStringList questions; // the width questions, by their text
    QStringList boxes;

    Person() {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
    }

private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (auto* dialog = qobject_cast<pagimar::OpenPictureDialog*>(modal)) {
            folders << dialog->directory().absolutePath();
            if (files.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(files.takeFirst());
            static_cast<QDialog*>(dialog)->accept();
            if (dialog->isVisible()) {
                qWarning("the open-picture dialog did not take the file");
                dialog->reject();
            }
        } else if (auto* question = qobject_cast<QInputDialog*>(modal);
                   question != nullptr &&
                   question->objectName() == QLatin1String("LarguraDaImagem")) {
            questions << question->labelText();
            question->setTextValue(QStringLiteral("1200 pixels"));
            question->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->accept();
        } else {
            modal->close();
        }
    }

    QTimer timer_;
};

} // namespace

class PictureChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aSecondChoiceMadeWhileOneIsReducedReplacesIt();
    void aChoiceGivenUpLeavesTheDesignAsItWas_data();
    void aChoiceGivenUpLeavesTheDesignAsItWas();

private:
    QPushButton* PictureButton();
    // Clicks the picture button ("Imagem do Layout") as a person does; returns once the choice is over.
    void ClickPictureButton();
    QString StatusText() const { return window_->statusLine()->Text(); }
    QString Folder(const QString& name);

    QTemporaryDir photos_;
    QString largePhoto_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TZuzodored> window_;
    std::unique_ptr<Person> person_;
    // Turns of the window's event loop while the status line says the photo is reduced.
    int turnsWhileReducing_ = 0;
    QTimer turns_;
};

void PictureChoiceTest::initTestCase() {
    QVERIFY(photos_.isValid());
    // Written once: the photo takes a second or so to make.
    largePhoto_ = WriteLargePhoto(photos_.filePath(QStringLiteral("grande.jpg")));
    QVERIFY(!largePhoto_.isEmpty());
}

void PictureChoiceTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = pagimar::test::OpenWindow();
    QVERIFY(window_->isActiveWindow());
    person_ = std::make_unique<Person>();
    turnsWhileReducing_ = 0;
    turns_.setInterval(5);
    turns_.disconnect();
    connect(&turns_, &QTimer::timeout, this, [this] {
        if (StatusText() == kReducing) {
            ++turnsWhileReducing_;
        }
    });
    turns_.start();
}

void PictureChoiceTest::cleanup() {
    turns_.stop();
    person_.reset();
    window_.reset();
    folder_.reset();
}

QString PictureChoiceTest::Folder(const QString& name) {
    const QString path = folder_->filePath(name);
    QDir().mkpath(path);
    return path;
}

QPushButton* PictureChoiceTest::PictureButton() {
    auto* pages = pagimar::test::FindControl<QTabWidget>(*window_, "Tabela");
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("Configuracao")));
    return pagimar::test::FindControl<QPushButton>(*window_, "ImgTopo");
}

void PictureChoiceTest::ClickPictureButton() {
    QTest::mouseClick(PictureButton(), Qt::LeftButton);
}

void PictureChoiceTest::aSecondChoiceMadeWhileOneIsReducedReplacesIt() {
    const QString largeFolder = Folder(QStringLiteral("grande"));
    const QString large = largeFolder + QStringLiteral("/foto.jpg");
    QVERIFY(QFile::copy(largePhoto_, large));
    const QString smallFolder = Folder(QStringLiteral("pequena"));
    const QString small = pagimar::test::WriteLayoutPicture(
        smallFolder + QStringLiteral("/layout.jpg"),
        {.fill = pagimar::test::LayoutPicture::Fill::Halves, .size = {640, 480}});
    QVERIFY(!small.isEmpty());
    const int undoSteps = window_->document()->UndoStack()->count();

    // While the photo is reduced, the window's loop keeps turning; then the second choice.
    person_->files = {large, small};
    bool reducingWhenChosen = false;
    bool choosingWhenChosen = false;
    QStringList heldControls;
    WhenReady second([this] { return turnsWhileReducing_ >= 5; },
                     [&] {
                         reducingWhenChosen = StatusText() == kReducing;
                         choosingWhenChosen = window_->pictureChooser()->Choosing();
                         // Only the picture button (and cancelling) is left to the person.
                         for (const char* name : {"PreviewBtn", "titulopag", "FonteTitulo"}) {
                             if (pagimar::test::FindControl<QWidget>(*window_, name)->isEnabled()) {
                                 heldControls << QString::fromLatin1(name);
                             }
                         }
                         ClickPictureButton();
                     });
    ClickPictureButton();
    QVERIFY(second.done());
    QVERIFY2(reducingWhenChosen, "the photo was no longer being reduced");
    QVERIFY(choosingWhenChosen);
    QCOMPARE(heldControls, QStringList());
    QCOMPARE(person_->questions.size(), 1);
    QVERIFY2(person_->questions.first().contains(QStringLiteral("8000 x 6000")),
             qPrintable(person_->questions.first()));
    QCOMPARE(person_->boxes, QStringList());
    // The second dialog opened where the last picture was.
    QCOMPARE(person_->folders.size(), 2);
    QCOMPARE(person_->folders.at(1), QDir(largeFolder).absolutePath());

    // The first job's thread ends; what it made is never put in place.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->pictureChooser()->Working(), 30000);
    QVERIFY(!window_->program().Busy());
    QCOMPARE(window_->program().PictureFile(), fs::path(small.toStdString()));
    QCOMPARE(window_->program().WorkingPicture().Width(), 640);
    QCOMPARE(window_->CurrentDesign().pictureWidth, 0);
    QCOMPARE(QImage(smallFolder + QStringLiteral("/images/1image.jpg")).size(), QSize(640, 480));
    QVERIFY(QFile::exists(smallFolder + QStringLiteral("/preview.html")));
    QVERIFY(!QDir(largeFolder + QStringLiteral("/images")).exists());
    QVERIFY(!QFile::exists(largeFolder + QStringLiteral("/preview.html")));
    QTRY_COMPARE(window_->webBrowser()->url().toLocalFile(),
                 QDir(smallFolder).absoluteFilePath(QStringLiteral("preview.html")));
    QVERIFY(StatusText() != kReducing);
    QVERIFY(window_->form()->isEnabled());
    QVERIFY(pagimar::test::FindControl<QWidget>(*window_, "PreviewBtn")->isEnabled());
    QVERIFY(!window_->findChild<QPushButton*>(QStringLiteral("CancelarTrabalho"))->isVisible());
    // One choice, one undo step.
    QCOMPARE(window_->document()->UndoStack()->count(), undoSteps + 1);
}

void PictureChoiceTest::aChoiceGivenUpLeavesTheDesignAsItWas_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Esc") << true;
    QTest::newRow("Cancelar") << false;
}

void PictureChoiceTest::aChoiceGivenUpLeavesTheDesignAsItWas() {
    QFETCH(bool, byKey);
    const QString kept = Folder(QStringLiteral("atual"));
    const QString small = pagimar::test::WriteLayoutPicture(kept + QStringLiteral("/layout.jpg"));
    QVERIFY(!small.isEmpty());
    person_->files = {small};
    ClickPictureButton();
    QCOMPARE(window_->program().PictureFile(), fs::path(small.toStdString()));
    const QByteArray picture = Digest(kept + QStringLiteral("/images/1image.jpg"));
    const QByteArray page = Digest(kept + QStringLiteral("/preview.html"));
    QVERIFY(!picture.isEmpty() && !page.isEmpty());
    const pagimar::Design before = window_->CurrentDesign();
    const int undoSteps = window_->document()->UndoStack()->count();

    const QString largeFolder = Folder(QStringLiteral("grande"));
    const QString large = largeFolder + QStringLiteral("/foto.jpg");
    QVERIFY(QFile::copy(largePhoto_, large));
    person_->files = {large};
    bool reducingWhenCancelled = false;
    WhenReady cancel([this] { return turnsWhileReducing_ >= 5; },
                     [&] {
                         reducingWhenCancelled = StatusText() == kReducing;
                         if (byKey) {
                             // Esc goes to the window the person looks at: the one in front.
                             window_->activateWindow();
                             if (!QTest::qWaitForWindowActive(window_.get())) {
                                 qWarning("the window did not become active");
                             }
                             QTest::keyClick(window_->windowHandle(), Qt::Key_Escape);
                         } else {
                             auto* button = window_->findChild<QPushButton*>(
                                 QStringLiteral("CancelarTrabalho"));
                             QVERIFY(button != nullptr && button->isVisible());
                             QTest::mouseClick(button, Qt::LeftButton);
                         }
                     });
    ClickPictureButton();
    QVERIFY(cancel.done());
    QVERIFY2(reducingWhenCancelled, "the photo was no longer being reduced");
    QCOMPARE(StatusText(), QStringLiteral("Escolha da imagem cancelada."));
    QVERIFY(!window_->pictureChooser()->Choosing());
    QVERIFY(!window_->program().Busy());
    QVERIFY(pagimar::test::FindControl<QWidget>(*window_, "PreviewBtn")->isEnabled());
    QVERIFY(pagimar::test::FindControl<QWidget>(*window_, "titulopag")->isEnabled());

    // Once the stopped job's thread is over too, nothing of it has been put in place.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->pictureChooser()->Working(), 30000);
    QCOMPARE(window_->program().PictureFile(), fs::path(small.toStdString()));
    QCOMPARE(window_->program().WorkingPicture().Width(), 800);
    QVERIFY(window_->CurrentDesign() == before);
    QCOMPARE(Digest(kept + QStringLiteral("/images/1image.jpg")), picture);
    QCOMPARE(Digest(kept + QStringLiteral("/preview.html")), page);
    QVERIFY(!QDir(largeFolder + QStringLiteral("/images")).exists());
    QCOMPARE(window_->document()->UndoStack()->count(), undoSteps);
    QCOMPARE(person_->boxes, QStringList());
    QCOMPARE(StatusText(), QStringLiteral("Escolha da imagem cancelada."));
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    PictureChoiceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picture_choice_test.moc"
