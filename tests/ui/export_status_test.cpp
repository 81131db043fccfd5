// After an export the status line offers what suits it: a page opens in the desktop's browser,
// a theme's zip is shown in its folder, and a page the desktop cannot open is said so and
// shown in its folder instead. A double stands in for the desktop's opener.
#include "ui/status_line.h"
#include "window_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using pagimar::ExportKind;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::OpenWindow;
using pagimar::test::WriteLayoutPicture;

Q_DECLARE_METATYPE(ExportKind)

class ExportStatusTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachExportOffersWhatSuitsIt_data();
    void eachExportOffersWhatSuitsIt();
    void aPageTheDesktopCannotOpenIsShownInItsFolder();

private:
    QPushButton* Button(const char* name) {
        return pagimar::test::FindControl<QPushButton>(*window_->statusLine(), name);
    }
    // The desktop's opener: records what it is given and answers with `opens`.
    void StandInForTheDesktop(bool opens) {
        window_->statusLine()->SetUrlOpener([this, opens](const QUrl& url) {
            opened_.append(url);
            return opens;
        });
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TZuzodored> window_;
    QList<QUrl> opened_;
};

void ExportStatusTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = OpenWindow();
    opened_.clear();
    const QString picture = WriteLayoutPicture(folder_->filePath("layout.jpg"), LayoutPicture{});
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
}

void ExportStatusTest::cleanup() {
    window_.reset();
    folder_.reset();
}

void ExportStatusTest::eachExportOffersWhatSuitsIt_data() {
    QTest::addColumn<ExportKind>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("page"); // what the browser is given; empty for a zip
    QTest::newRow("standards page") << ExportKind::kSite << "site"
                                    << "site/index.html";
    QTest::newRow("Blogger theme") << ExportKind::kBlogger << "tema.xml"
                                   << "tema.xml";
    QTest::newRow("WordPress zip") << ExportKind::kWordPress << "wp/tema.zip" << QString();
    QTest::newRow("Ghost zip") << ExportKind::kGhost << "ghost/tema.zip" << QString();
}

void ExportStatusTest::eachExportOffersWhatSuitsIt() {
    QFETCH(ExportKind, kind);
    QFETCH(QString, target);
    QFETCH(QString, page);
    QVERIFY(QDir(folder_->path()).mkpath(QFileInfo(folder_->filePath(target)).path()));
    QVERIFY(window_->program().ExportDesign(kind, folder_->filePath(target).toStdString()));
    StandInForTheDesktop(true);
    QPushButton* browser = Button("AbrirNoNavegador");
    QPushButton* folder = Button("MostrarNaPasta");
    QVERIFY(browser != nullptr && folder != nullptr);
    QCOMPARE(browser->isVisible(), !page.isEmpty());
    QCOMPARE(folder->isVisible(), page.isEmpty());
    QTest::mouseClick(page.isEmpty() ? folder : browser, Qt::LeftButton);
    const QString opened = page.isEmpty() ? QFileInfo(folder_->filePath(target)).absolutePath()
                                          : folder_->filePath(page);
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(opened)});
    // An opener that worked leaves the line as it was.
    QVERIFY(window_->statusLine()->Text().contains(folder_->filePath(target)));
}

void ExportStatusTest::aPageTheDesktopCannotOpenIsShownInItsFolder() {
    const QString site = folder_->filePath("site");
    QVERIFY(window_->program().ExportDesign(ExportKind::kSite, site.toStdString()));
    StandInForTheDesktop(false);
    QTest::mouseClick(Button("AbrirNoNavegador"), Qt::LeftButton);
    const QString page = QDir::toNativeSeparators(site + "/index.html");
    QCOMPARE(window_->statusLine()->Text(),
             QString("Não foi possível abrir %1 no navegador.").arg(page));
    QVERIFY(!Button("AbrirNoNavegador")->isVisible());
    QVERIFY(Button("MostrarNaPasta")->isVisible());

    // The folder does not open either: the line says which, and offers nothing more.
    QTest::mouseClick(Button("MostrarNaPasta"), Qt::LeftButton);
    QCOMPARE(opened_,
             (QList<QUrl>{QUrl::fromLocalFile(site + "/index.html"), QUrl::fromLocalFile(site)}));
    QCOMPARE(window_->statusLine()->Text(),
             QString("Não foi possível abrir a pasta %1.").arg(QDir::toNativeSeparators(site)));
    QVERIFY(!Button("AbrirNoNavegador")->isVisible());
    QVERIFY(!Button("MostrarNaPasta")->isVisible());
}

QTEST_MAIN(ExportStatusTest)
#include "export_status_test.moc"
