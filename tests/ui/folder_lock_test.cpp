// Two windows never write one folder at once. While a window holds the folder of its picture,
// another window's picture choice there, its preview and its export there write nothing and
// say so; it keeps its own design. Once the first window ends (closed, or killed), or leaves
// the folder for another picture, the folder is free again.
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/folder_lock.h"
#include "ui/main_window.h"
#include "ui/open_picture_dialog.h"
#include "ui/status_line.h"
#include "window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

using pagimar::ExportKind;
using pagimar::FolderBusyMessage;
using pagimar::FolderLocks;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::ModalAnswerer;
using pagimar::test::WriteLayoutPicture;
namespace fs = std::filesystem;

namespace {

// Every file under `folder` with its time and its bytes: the same state means nothing was
// written there, not even the same bytes again.
QMap<QString, QByteArray> FolderState(const QString& folder) {
    QMap<QString, QByteArray> state;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QFile content(file);
        if (!content.open(QIODevice::ReadOnly)) {
            qWarning("%s cannot be read", qPrintable(file));
            continue;
        }
        state[QDir(folder).relativeFilePath(file)] =
            QByteArray::number(QFileInfo(file).lastModified().toMSecsSinceEpoch()) + ' ' +
            QCryptographicHash::hash(content.readAll(), QCryptographicHash::Sha256).toHex();
    }
    return state;
}

fs::path PathOf(const QString& file) {
    return fs::path(file.toStdString());
}

QString ReadAll(const QString& file) {
    QFile content(file);
    return content.open(QIODevice::ReadOnly) ? QString::fromLatin1(content.readAll()) : QString();
}

// Runs `action` and closes the message box it may show, returning the box's text (empty when
// none showed).
QString BoxOf(const std::function<void()>& action) {
    QString text;
    ModalAnswerer answer([&text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            QTest::keyClick(box, Qt::Key_Enter);
        } else {
            modal->close();
        }
    });
    action();
    return text;
}

// Chooses `file` with "Imagem do Topo" and the open-picture dialog as a person does; returns
// the text of the message box that followed the choice (empty when none did).
QString ChooseThroughDialog(TZuzodored& window, const QString& file) {
    auto boxText = std::make_shared<QString>();
    std::unique_ptr<ModalAnswerer> box;
    ModalAnswerer dialog([&box, boxText, file](QWidget* modal) {
        auto* chooser = qobject_cast<pagimar::OpenPictureDialog*>(modal);
        if (chooser == nullptr) {
            modal->close();
            return;
        }
        // The box, if any, comes once the dialog is gone.
        box = std::make_unique<ModalAnswerer>([boxText](QWidget* next) {
            if (auto* message = qobject_cast<QMessageBox*>(next)) {
                *boxText = message->text();
                QTest::keyClick(message, Qt::Key_Enter);
            } else {
                next->close();
            }
        });
        chooser->selectFile(file);
        static_cast<QDialog*>(chooser)->accept();
    });
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Tabela"));
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("Configuracao")));
    QTest::mouseClick(pagimar::test::FindControl<QPushButton>(window, "ImgTopo"), Qt::LeftButton);
    if (!dialog.answered()) {
        qWarning("the open-picture dialog did not open");
    }
    return *boxText;
}

QString StatusText(TZuzodored& window) {
    return window.statusLine()->Text();
}

} // namespace

class FolderLockTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSecondWindowWritesNothingWhereAnotherWrites_data();
    void aSecondWindowWritesNothingWhereAnotherWrites();
    void aWindowHoldsOnlyTheFolderOfItsPicture();

private:
    QString Folder(const QString& name) {
        const QString path = root_->filePath(name);
        QDir().mkpath(path);
        return path;
    }
    std::unique_ptr<TZuzodored> Window(const QString& title) {
        std::unique_ptr<TZuzodored> window = pagimar::test::OpenWindow();
        auto* field = pagimar::test::FindControl<QLineEdit>(*window, "titulopag");
        field->setText(title);
        return window;
    }

    std::unique_ptr<QTemporaryDir> root_;
};

void FolderLockTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
}

void FolderLockTest::cleanup() {
    root_.reset();
}

void FolderLockTest::aSecondWindowWritesNothingWhereAnotherWrites_data() {
    QTest::addColumn<bool>("killed");
    QTest::newRow("the first window ends") << false;
    QTest::newRow("the first window is killed") << true;
}

void FolderLockTest::aSecondWindowWritesNothingWhereAnotherWrites() {
    QFETCH(bool, killed);
    const QString shared = Folder("compartilhada");
    const QString first = WriteLayoutPicture(shared + "/layout.jpg");
    const QString other =
        WriteLayoutPicture(shared + "/outra.jpg", LayoutPicture{.color = qRgb(90, 30, 30)});
    const QString own = WriteLayoutPicture(Folder("propria") + "/minha.jpg");
    QVERIFY(!first.isEmpty() && !other.isEmpty() && !own.isEmpty());

    // The first window, in a process of its own, writes its preview into the shared folder.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(PAGIMAR_FOLDER_CHILD), {first});
    QVERIFY(child.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return child.canReadLine(); }, 60000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("pronta"));
    const QMap<QString, QByteArray> before = FolderState(shared);
    QVERIFY(before.contains("preview.html"));
    QVERIFY(before.contains("images/1image.jpg"));

    // The second window works on a picture of its own folder.
    std::unique_ptr<TZuzodored> second = Window("Segunda janela");
    QVERIFY(second->program().LoadPictureFile(PathOf(own)));
    const QString busy = FolderBusyMessage(PathOf(shared));

    // Its choice of a picture in the shared folder is refused and told, in a box and in the
    // status line; the window keeps its design and its own folder.
    QCOMPARE(ChooseThroughDialog(*second, other), busy);
    QCOMPARE(StatusText(*second), busy);
    QCOMPARE(second->program().PictureFile(), PathOf(own));
    QCOMPARE(second->program().OutputFolder(), PathOf(QFileInfo(own).absolutePath() + "/"));
    QCOMPARE(FolderState(shared), before);

    // "Pré-Visualizar" writes its own folder only; an export into the shared folder is
    // refused.
    QTest::mouseClick(pagimar::test::FindControl<QPushButton>(*second, "PreviewBtn"),
                      Qt::LeftButton);
    QVERIFY(ReadAll(QFileInfo(own).absolutePath() + "/preview.html").contains("Segunda janela"));
    QCOMPARE(
        BoxOf([&] { QVERIFY(!second->program().ExportDesign(ExportKind::kSite, PathOf(shared))); }),
        busy);
    QCOMPARE(FolderState(shared), before);

    // The first window goes: by its own "Sair", or killed, which leaves a lock with no owner.
    const QString lock = QString::fromStdString(FolderLocks::LockFileOf(PathOf(shared)).string());
    QVERIFY(QFile::exists(lock));
    if (killed) {
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QVERIFY(QFile::exists(lock));
    } else {
        child.write("sair\n");
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }

    // Now the second window's choice is taken and its preview written there.
    QCOMPARE(ChooseThroughDialog(*second, other), QString());
    QCOMPARE(second->program().PictureFile(), PathOf(other));
    QVERIFY(ReadAll(shared + "/preview.html").contains("Segunda janela"));
    QVERIFY(FolderState(shared) != before);
    QVERIFY(QFile::exists(lock));
}

void FolderLockTest::aWindowHoldsOnlyTheFolderOfItsPicture() {
    const QString shared = Folder("pasta");
    const QString elsewhere = Folder("outra");
    const QString layout = WriteLayoutPicture(shared + "/layout.jpg");
    const QString away = WriteLayoutPicture(elsewhere + "/longe.jpg");
    QVERIFY(!layout.isEmpty() && !away.isEmpty());
    // The same folder under another name.
    const QString link = root_->filePath("atalho");
    QVERIFY(QFile::link(shared, link));

    std::unique_ptr<TZuzodored> first = Window("Primeira");
    std::unique_ptr<TZuzodored> second = Window("Segunda");
    QVERIFY(first->program().LoadPictureFile(PathOf(layout)));
    const QMap<QString, QByteArray> before = FolderState(shared);
    const QString busy = FolderBusyMessage(PathOf(shared));
    QCOMPARE(
        BoxOf([&] { QVERIFY(!second->program().LoadPictureFile(PathOf(link + "/layout.jpg"))); }),
        busy);
    QVERIFY(second->program().PictureFile().empty());
    QCOMPARE(FolderState(shared), before);

    // The first window moves to another folder: the folder it left is free.
    QVERIFY(first->program().LoadPictureFile(PathOf(away)));
    QCOMPARE(BoxOf([&] { QVERIFY(second->program().LoadPictureFile(PathOf(layout))); }), QString());
    QVERIFY(ReadAll(shared + "/preview.html").contains("Segunda"));

    // An export holds its folder only while it writes; the window's own folder stays held.
    const QString site = root_->filePath("site");
    QVERIFY(second->program().ExportDesign(ExportKind::kSite, PathOf(site)));
    QVERIFY(QFile::exists(site + "/index.html"));
    QVERIFY(first->program().ExportDesign(ExportKind::kSite, PathOf(site)));
    QCOMPARE(
        BoxOf([&] { QVERIFY(!first->program().ExportDesign(ExportKind::kSite, PathOf(shared))); }),
        busy);

    // A new design leaves the picture, and with it the folder.
    first->document()->New(pagimar::Design{});
    QVERIFY(!QFile::exists(QString::fromStdString(FolderLocks::LockFileOf(PathOf(away)).string())));
    second->document()->New(pagimar::Design{});
    pagimar::test::FindControl<QLineEdit>(*first, "titulopag")->setText("Primeira outra vez");
    QVERIFY(first->program().LoadPictureFile(PathOf(layout)));
    QVERIFY(ReadAll(shared + "/preview.html").contains("Primeira outra vez"));
}

int main(int argc, char* argv[]) {
    // The windows of this test, and the one it starts in a process of its own, keep their
    // settings and locks in one folder of the test's.
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
    pagimar::AllowBrowserAsRoot();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("Pagimar"));
    QApplication::setApplicationName(QStringLiteral("Pagimar"));
    FolderLockTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "folder_lock_test.moc"
