// The window's rules as a person meets them: one action at a time, the ruler under the page
// when it scrolls sideways, Portuguese dialogs, told failures, and controls that follow.
#include "ruler/ruler.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "ui/open_picture_dialog.h"
#include "ui/status_line.h"
#include "ui/translations.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>

using pagimar::NumberFieldEdit;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::WriteLayoutPicture;

namespace {

// A plain layout picture of this size.
LayoutPicture Plain(int width, int height) {
    return {.color = qRgb(180, 200, 220), .size = {width, height}};
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class WindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSecondActionIsBlockedWhileOneRuns();
    void rulerFollowsASidewaysScroll();
    void qtDialogsSpeakPortuguese();
    void editorThatFailsIsTold();
    void heightFieldsFollowInfiniteHeight();
    void windowKeepsEveryControlVisible();
    void exportRefusesWithoutPictureThenOffersTheStandardsPage();
    void hugoExportAmongOtherFilesAsksFirst();
    void switchingPagesKeepsTheViewWhereItWas();
    void hairLineFollowsTheMouseOverAScrolledPage();
    void openDialogPreviewsAPreselectedOrTypedFile();

private:
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    bool LoadPicture(const QString& file);
    QString LayoutFile() const { return folder_->filePath("layout.jpg"); }
    // The number field `name` set to the most its limits allow.
    void SetToMaximum(const char* name) {
        Control<NumberFieldEdit>(name)->SetText(QString::number(pagimar::test::LimitsOf(name).max));
    }
    QVariant RunScript(const QString& script);
    // Scrolls the page until it stands there (a page just loaded may not take it yet).
    bool ScrollTo(int x, int y);

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
    std::function<void(bool)> editorFinished_;
};

void WindowRulesTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    window_ = std::make_unique<TZuzodored>();
    window_->SetProcessStarter(
        [this](const QString&, const QStringList&, std::function<void(bool)> finished) {
            editorFinished_ = std::move(finished);
            return true;
        });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowRulesTest::cleanup() {
    window_.reset();
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

bool WindowRulesTest::LoadPicture(const QString& file) {
    if (!window_->program().LoadPictureFile(file.toStdString())) {
        return false;
    }
    // The preview page, fully loaded, is in the view.
    return QTest::qWaitFor(
        [this] {
            return RunScript("location.href.endsWith('preview.html') && "
                             "document.readyState === 'complete'")
                .toBool();
        },
        60000);
}

QVariant WindowRulesTest::RunScript(const QString& script) {
    return pagimar::test::RunScript(*window_->webBrowser(), script);
}

bool WindowRulesTest::ScrollTo(int x, int y) {
    const QString scroll = QString("window.scrollTo(%1, %2); window.scrollX === %1 && "
                                   "window.scrollY === %2")
                               .arg(x)
                               .arg(y);
    return QTest::qWaitFor([&] { return RunScript(scroll).toBool(); }, 10000);
}

void WindowRulesTest::aSecondActionIsBlockedWhileOneRuns() {
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Plain(1600, 1200))));
    Control<QComboBox>("NomeBlog")->setCurrentIndex(1);

    // While the preview works, the person clicks "Salvar" and the picture button.
    bool formEnabledMeanwhile = true;
    bool menuEnabledMeanwhile = true;
    bool nestedStarted = true;
    QTimer::singleShot(0, this, [&] {
        formEnabledMeanwhile = window_->form()->isEnabled();
        menuEnabledMeanwhile = window_->menuBar()->actions().first()->isEnabled();
        QTest::mouseClick(Control<QPushButton>("SalvarBtn"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>("ImgTopo"), Qt::LeftButton);
        nestedStarted = window_->program().SalvarBtnClick();
    });
    QVERIFY(window_->program().PreviewBtnClick());
    QVERIFY(!formEnabledMeanwhile);
    QVERIFY(!menuEnabledMeanwhile);
    QVERIFY(!nestedStarted);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Nothing of the save reached the disk; the page is the preview's, with its marks.
    QVERIFY(!QFile::exists(folder_->filePath("blogger.txt")));
    QVERIFY(ReadAll(folder_->filePath("preview.html")).contains("100px"));
    // Once the action is over, the window takes clicks again.
    QVERIFY(window_->form()->isEnabled());
    QVERIFY(window_->menuBar()->actions().first()->isEnabled());
}

void WindowRulesTest::rulerFollowsASidewaysScroll() {
    // A profile block at its farthest and widest makes the page wider than the view.
    SetToMaximum("HorPerfil");
    SetToMaximum("LarPerfil");
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Plain(400, 300))));
    const int pageWidth = RunScript("document.scrollingElement.scrollWidth").toInt();
    QVERIFY2(pageWidth > window_->webBrowser()->width(),
             qPrintable(QString("page %1, view %2, %3")
                            .arg(pageWidth)
                            .arg(window_->webBrowser()->width())
                            .arg(RunScript("location.href").toString())));
    pagimar::TRuler* ruler = window_->ruler();
    QCOMPARE(ruler->Offset(), 0.0);
    QVERIFY(ScrollTo(300, 0));
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), 300.0, 10000);
    QVERIFY(ScrollTo(120, 0));
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), 120.0, 10000);
    QVERIFY(ScrollTo(0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), 0.0, 10000);
}

void WindowRulesTest::qtDialogsSpeakPortuguese() {
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Cancelar"));
}

void WindowRulesTest::editorThatFailsIsTold() {
    Control<QComboBox>("NomeBlog")->setCurrentIndex(3);
    QVERIFY(window_->program().SalvarBtnClick());
    QVERIFY(editorFinished_);
    QString seen;
    QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    editorFinished_(false); // the system's opener refused
    QVERIFY2(seen.contains(folder_->filePath("uol.txt")), qPrintable(seen));
    QVERIFY(seen.contains("editor de texto"));
}

void WindowRulesTest::heightFieldsFollowInfiniteHeight() {
    auto* infinite = Control<QCheckBox>("Infin_Mens");
    auto* height = Control<NumberFieldEdit>("AltMens");
    QVERIFY(infinite->isChecked());
    QVERIFY(!height->isEnabled());
    infinite->setChecked(false);
    QVERIFY(height->isEnabled());
    height->SetText("500");
    infinite->setChecked(true);
    QVERIFY(!height->isEnabled());
    QCOMPARE(window_->ReadSettings().AltMens, 500); // the value is kept
    QVERIFY(!Control<NumberFieldEdit>("AltPerfil")->isEnabled());
}

void WindowRulesTest::windowKeepsEveryControlVisible() {
    window_->resize(100, 100);
    QTRY_VERIFY(window_->width() >= window_->minimumWidth());
    const QSize least = window_->minimumSize();
    // Every control of every page fits in the smallest window.
    auto* pages = window_->form();
    for (int i = 0; i < pages->count(); ++i) {
        for (QWidget* control :
             pages->widget(i)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!control->objectName().isEmpty()) {
                QVERIFY2(control->geometry().right() < least.width(),
                         qPrintable(control->objectName()));
            }
        }
    }
}

// A Hugo theme into a folder with other files waits for the person's word; the folder of an
// earlier export of the theme is not asked about again.
void WindowRulesTest::hugoExportAmongOtherFilesAsksFirst() {
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Plain(640, 480))));
    const QString theme = folder_->filePath("tema");
    QVERIFY(QDir().mkpath(theme));
    QFile notes(theme + "/notas.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("minhas notas") > 0);
    notes.close();

    const struct {
        const char* press; // the button pressed, or nullptr when no question may come
        bool written;
    } steps[] = {{"Cancelar", false}, {"Exportar", true}, {nullptr, true}};
    for (const auto& step : steps) {
        QStringList questions;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box->objectName() != "ExportarComOutrosArquivos") {
                return;
            }
            questions << box->text();
            auto* button = box->findChild<QPushButton*>(step.press ? step.press : "Cancelar");
            QVERIFY(button != nullptr);
            button->click();
        });
        answer.start(10);
        const bool written =
            window_->program().ExportDesign(pagimar::ExportKind::kHugo, theme.toStdString());
        answer.stop();
        QCOMPARE(written, step.written);
        QCOMPARE(QFileInfo::exists(theme + "/theme.toml"), step.written);
        if (step.press != nullptr) {
            QCOMPARE(questions, QStringList{"A pasta \"" + theme +
                                            "\" já tem outros arquivos. Exportar assim mesmo?"});
        } else {
            QVERIFY(questions.isEmpty());
        }
    }
    QVERIFY(QFileInfo::exists(theme + "/notas.txt"));
}

void WindowRulesTest::exportRefusesWithoutPictureThenOffersTheStandardsPage() {
    QString seen;
    QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            box->accept();
        }
    });
    window_->findChild<QAction*>("ExportarSite")->trigger();
    QCOMPARE(seen, QString("Selecione a imagem do Template"));

    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Plain(640, 480))));
    const QUrl preview = window_->webBrowser()->url();
    const QString site = folder_->filePath("site");
    QVERIFY(window_->program().ExportDesign(pagimar::ExportKind::kSite, site.toStdString()));
    // The view goes on showing the design; the status line says where the page went and
    // offers it to the desktop's browser (a double stands in for that browser).
    QCOMPARE(window_->webBrowser()->url(), preview);
    QVERIFY(window_->statusLine()->Text().contains(site));
    QList<QUrl> opened;
    window_->statusLine()->SetUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    auto* open = window_->statusLine()->findChild<QPushButton*>("AbrirNoNavegador");
    QVERIFY(open != nullptr && open->isVisible());
    QCOMPARE(open->text(), QString("Abrir no navegador"));
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(site + "/index.html")});
    // What the browser is given shows the picture whole.
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    window_->webBrowser()->load(opened.front());
    QVERIFY(loaded.wait(60000));
    QCOMPARE(RunScript("document.querySelector('img.pagimar-titulo').naturalWidth").toInt(), 640);
}

void WindowRulesTest::switchingPagesKeepsTheViewWhereItWas() {
    SetToMaximum("VerPerfil");
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Plain(400, 1600))));
    QVERIFY(ScrollTo(0, 700));
    // The focus sits in a field of the page that is switched away.
    window_->form()->setCurrentIndex(4);
    Control<NumberFieldEdit>("HorMen")->setFocus(Qt::TabFocusReason);
    for (int page : {0, 2, 4, 1}) {
        window_->form()->setCurrentIndex(page);
        // Whatever the switch set going in the window and the page has been laid out and
        // painted.
        QVERIFY(QTest::qWaitFor([this] { return window_->livePreview()->Idle(); }, 30000));
        QVERIFY(pagimar::test::WaitForPageFrames(*window_->webBrowser(), 3));
        QCOMPARE(RunScript("window.scrollY").toInt(), 700);
    }
    QCOMPARE(RunScript("window.scrollY").toInt(), 700);
}

void WindowRulesTest::hairLineFollowsTheMouseOverAScrolledPage() {
    SetToMaximum("HorPerfil");
    SetToMaximum("LarPerfil");
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Plain(400, 300))));
    QVERIFY(ScrollTo(250, 0));
    pagimar::TRuler* ruler = window_->ruler();
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), 250.0, 10000);

    QWidget* surface = window_->webBrowser()->focusProxy();
    QVERIFY(surface != nullptr);
    QVERIFY(ruler->HairLine());
    QTest::mouseMove(surface, QPoint(200, 120));
    QTRY_COMPARE(ruler->HairLinePos(), 200);
    QTest::mouseMove(surface, QPoint(321, 90));
    QTRY_COMPARE(ruler->HairLinePos(), 321);
    // The page pixel under the line is the ruler's number there: 321 + the scroll offset.
    QCOMPARE(ruler->HairLinePos() + ruler->Offset(), 571.0);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(surface, &leave);
    QCOMPARE(ruler->HairLinePos(), -1);
}

void WindowRulesTest::openDialogPreviewsAPreselectedOrTypedFile() {
    const QString first = WriteLayoutPicture(LayoutFile(), Plain(320, 200));
    pagimar::OpenPictureDialog dialog(window_.get());
    dialog.Preselect(first);
    QCOMPARE(dialog.PreviewPictureSize(), QSize(320, 200));

    const LayoutPicture other{.color = qRgb(255, 0, 0), .size = {90, 60}};
    QVERIFY(!WriteLayoutPicture(folder_->filePath("other.jpg"), other).isEmpty());
    dialog.setDirectory(folder_->path());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(QStringLiteral("other.jpg"));
    QCOMPARE(dialog.PreviewPictureSize(), QSize(90, 60));

    // Every kind of layout picture the program reads has its thumbnail (WebP through Qt's
    // image-format plugins, a dependency of the package).
    for (const char* format : {"PNG", "WEBP"}) {
        const QString file = folder_->filePath(QStringLiteral("other.") + format);
        LayoutPicture look = other;
        look.format = format;
        QVERIFY2(!WriteLayoutPicture(file, look).isEmpty(), format);
        name->setText(QFileInfo(file).fileName());
        QCOMPARE(dialog.PreviewPictureSize(), QSize(90, 60));
    }
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pagimar::InstallPortugueseTranslations(app);
    WindowRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_rules_test.moc"
