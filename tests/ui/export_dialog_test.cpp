// The export dialogs as a person meets them from "Arquivo > Exportar": the folder dialog can
// make a new folder, and each dialog opens where the last export went, also in a new window
// (the place is kept in the window's settings). The test answers the dialogs.
#include "ui/status_line.h"
#include "ui/translations.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::ModalAnswerer;
using pagimar::test::OpenWindow;
using pagimar::test::WriteLayoutPicture;

namespace {

// Clicks the dialog's "Escolher" or "Salvar", as a person ends it.
void ClickAccept(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*>()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    qWarning("the dialog has no button that accepts");
    dialog.reject();
}

} // namespace

class ExportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogsOpenWhereTheLastExportWent();

private:
    // Triggers the export menu's item `action` and answers its dialog with `answer`; returns
    // the folder the dialog opened in.
    QString Export(const char* action, const std::function<void(QFileDialog&)>& answer);
    void LoadPicture();

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TZuzodored> window_;
};

void ExportDialogTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir(folder_->path()).mkpath("imagem"));
    QVERIFY(QDir(folder_->path()).mkpath("blog"));
    window_ = OpenWindow();
    LoadPicture();
}

void ExportDialogTest::cleanup() {
    window_.reset();
    folder_.reset();
}

void ExportDialogTest::LoadPicture() {
    const QString picture =
        WriteLayoutPicture(folder_->filePath("imagem/layout.jpg"), LayoutPicture{});
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
}

QString ExportDialogTest::Export(const char* action,
                                 const std::function<void(QFileDialog&)>& answer) {
    QString opened;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            qWarning("not a file dialog: %s", modal->metaObject()->className());
            modal->close();
            return;
        }
        opened = dialog->directory().absolutePath();
        answer(*dialog);
    });
    pagimar::test::FindControl<QAction>(*window_, action)->trigger();
    if (!answerer.answered()) {
        qWarning("no dialog opened for %s", action);
    }
    return opened;
}

void ExportDialogTest::dialogsOpenWhereTheLastExportWent() {
    const QString blog = folder_->filePath("blog");
    const QString made = blog + "/Nova pasta";

    // The first dialog opens in the picture's folder. In "blog" the person makes a new folder
    // with the dialog's own button and exports the standards page into it.
    const QString first = Export("ExportarSite", [&](QFileDialog& dialog) {
        dialog.setDirectory(blog);
        auto* newFolder = dialog.findChild<QToolButton*>("newFolderButton");
        if (newFolder == nullptr || !newFolder->isVisible() || !newFolder->isEnabled()) {
            qWarning("the folder dialog offers no new folder");
            dialog.reject();
            return;
        }
        QTest::mouseClick(newFolder, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return QDir(made).exists(); })) {
            qWarning("no new folder was made");
        }
        dialog.selectFile(made);
        ClickAccept(dialog);
    });
    QCOMPARE(first, folder_->filePath("imagem"));
    QTRY_VERIFY(QFile::exists(made + "/index.html"));

    // The next export, of a file, opens in the folder that holds the export just made, with
    // its own file name proposed there.
    QString proposed;
    const QString second = Export("ExportarWordPress", [&](QFileDialog& dialog) {
        proposed = dialog.selectedFiles().value(0);
        ClickAccept(dialog); // the name proposed is taken
    });
    QCOMPARE(second, blog);
    QCOMPARE(proposed, blog + "/tema-wordpress.zip");
    QTRY_VERIFY2(QFile::exists(blog + "/tema-wordpress.zip"),
                 qPrintable(window_->statusLine()->Text()));

    // A new window remembers it (made as the program makes it: OpenWindow would start afresh);
    // a dialog put away exports nothing and changes nothing.
    window_.reset();
    window_ = std::make_unique<TZuzodored>();
    window_->SetProcessStarter(
        [](const QString&, const QStringList&, std::function<void(bool)>) { return true; });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    LoadPicture();
    QCOMPARE(Export("ExportarHugo", [](QFileDialog& dialog) { dialog.reject(); }), blog);
    QCOMPARE(Export("ExportarGhost", [](QFileDialog& dialog) { dialog.reject(); }), blog);

    // A kept folder that is gone leaves the dialog in the picture's folder.
    QVERIFY(QDir(blog).removeRecursively());
    QCOMPARE(Export("ExportarBlogger", [](QFileDialog& dialog) { dialog.reject(); }),
             folder_->filePath("imagem"));
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The dialogs speak as the program's: the new folder is named in Portuguese.
    pagimar::InstallPortugueseTranslations(app);
    ExportDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "export_dialog_test.moc"
