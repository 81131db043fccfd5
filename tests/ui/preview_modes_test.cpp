// Viewing as: the modern page the view shows is the standards page the site export writes
// (the same boxes, the same computed styles) at the window's width and at a phone's; the
// choices are kept for the next start; the modern page's blocks drag, and the text font and the
// block colour reach it.
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "window_test_support.h"
#include "workflow/contrast_check.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using pagimar::LivePreview;
using pagimar::NumberFieldEdit;
using pagimar::PreviewMode;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::ModalAnswerer;
using pagimar::test::WriteLayoutPicture;

namespace {

// Where each part of the page stands and how it is drawn, as the browser computed it.
constexpr const char* kMeasure = R"JS((function () {
    var out = {};
    ['img.pagimar-titulo', '.pagimar-posts', '.pagimar-perfil', '.texto', '.perfil',
     '.subtitulo', 'a'].forEach(function (selector) {
        var e = document.querySelector(selector);
        if (!e) { out[selector] = 'missing'; return; }
        var r = e.getBoundingClientRect(), s = getComputedStyle(e);
        out[selector] = [r.left + scrollX, r.top + scrollY, r.width, r.height, s.position,
                         s.fontFamily, s.fontSize, s.color, s.backgroundColor, s.opacity,
                         s.borderTopStyle, s.borderTopWidth].join('|');
    });
    out.width = document.documentElement.clientWidth;
    return JSON.stringify(out);
})())JS";

// The page is the one asked for, loaded, its pictures decoded.
constexpr const char* kShown = "document.readyState === 'complete' && "
                               "Array.prototype.every.call(document.images, function (i) { "
                               "return i.complete && i.naturalWidth > 0; }) && location.href";

} // namespace

class PreviewModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modernPreviewIsTheSiteExportAtBothWidths();
    void choicesAreKeptForTheNextStart();
    void modernBlocksDragAndTakeTheTextFontAndBlockColour();
    void badgesAndWarningsFollowTheShownPage();

private:
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    LivePreview* Live() { return window_->livePreview(); }
    QAction* Action(const char* name) { return window_->findChild<QAction*>(name); }
    QVariant RunScript(const QString& script) {
        return pagimar::test::RunScript(*window_->webBrowser(), script);
    }
    // Loads a picture and waits until the view shows the page of the current mode.
    bool LoadPicture();
    bool Settle() {
        return QTest::qWaitFor([this] { return Live()->Idle(); }, 30000);
    }
    // Waits until the view shows `url`, whole.
    bool Shows(const QUrl& url) {
        return QTest::qWaitFor(
            [&] { return RunScript(kShown).toString() == url.toString(QUrl::FullyEncoded); },
            30000);
    }
    // Waits until the view shows the modern preview; its address.
    QUrl ModernPreview() {
        QUrl shown;
        (void)QTest::qWaitFor(
            [&] {
                const QString href = RunScript(kShown).toString();
                if (!href.endsWith(QLatin1String("/pagina/index.html"))) {
                    return false;
                }
                shown = QUrl(href);
                return Settle();
            },
            30000);
        return shown;
    }
    QJsonObject Measure() {
        return QJsonDocument::fromJson(RunScript(kMeasure).toString().toUtf8()).object();
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
};

void PreviewModesTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void PreviewModesTest::init() {
    QSettings(QStringLiteral("Pagimar"), QCoreApplication::applicationName())
        .remove(QString::fromLatin1(LivePreview::SettingsKey()));
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    window_ = pagimar::test::OpenWindow();
    QVERIFY(window_->isActiveWindow());
}

void PreviewModesTest::cleanup() {
    window_.reset();
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

bool PreviewModesTest::LoadPicture() {
    const QString picture = WriteLayoutPicture(
        folder_->filePath("layout.jpg"), {.fill = LayoutPicture::Fill::Smooth, .size = {800, 600}});
    return !picture.isEmpty() && window_->program().LoadPictureFile(picture.toStdString()) &&
           Settle();
}

void PreviewModesTest::modernPreviewIsTheSiteExportAtBothWidths() {
    QVERIFY(LoadPicture());
    // The classic page is the default.
    QVERIFY(Shows(QUrl::fromLocalFile(folder_->filePath("preview.html"))));
    Action("PaginaModerna")->trigger();
    const QUrl preview = ModernPreview();
    QVERIFY(preview.isValid());
    const QJsonObject desktopPreview = Measure();
    QCOMPARE(desktopPreview["img.pagimar-titulo"].toString().section('|', 4, 4),
             QString("absolute"));

    const QString site = folder_->filePath("site");
    QVERIFY(window_->program().ExportDesign(pagimar::ExportKind::kSite, site.toStdString()));
    const QUrl exported = QUrl::fromLocalFile(site + "/index.html");
    window_->webBrowser()->ShowFile(exported.toLocalFile().toStdString());
    QVERIFY(Shows(exported));
    QCOMPARE(Measure(), desktopPreview);

    // A phone's width: the page is 390 pixels wide under a ruler as wide, and stacks its
    // blocks; the preview still matches the export there.
    Action("LarguraCelular")->trigger();
    QVERIFY(window_->PhoneWidth());
    QTRY_COMPARE(window_->webBrowser()->width(), TZuzodored::kPhoneWidth);
    auto* ruler = Control<QWidget>("Ruler");
    QCOMPARE(ruler->width(), TZuzodored::kPhoneWidth);
    QCOMPARE(ruler->mapToGlobal(QPoint()).x(), window_->webBrowser()->mapToGlobal(QPoint()).x());
    QTRY_COMPARE(RunScript("window.innerWidth").toInt(), TZuzodored::kPhoneWidth);
    const QJsonObject phoneSite = Measure();
    QCOMPARE(phoneSite[".pagimar-posts"].toString().section('|', 4, 4), QString("relative"));
    window_->webBrowser()->ShowFile(preview.toLocalFile().toStdString());
    QVERIFY(Shows(preview));
    QCOMPARE(Measure(), phoneSite);

    Action("LarguraComputador")->trigger();
    QTRY_VERIFY(window_->webBrowser()->width() > TZuzodored::kPhoneWidth);
}

void PreviewModesTest::choicesAreKeptForTheNextStart() {
    QCOMPARE(Live()->Mode(), PreviewMode::kClassic);
    QVERIFY(!window_->PhoneWidth());
    QVERIFY(Action("PaginaClassica")->isChecked());
    QVERIFY(Action("LarguraComputador")->isChecked());
    Action("PaginaModerna")->trigger();
    Action("LarguraCelular")->trigger();
    window_.reset();

    // Opened as the program opens it, keeping what the settings hold.
    window_ = std::make_unique<TZuzodored>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(Live()->Mode(), PreviewMode::kModern);
    QVERIFY(window_->PhoneWidth());
    QVERIFY(Action("PaginaModerna")->isChecked());
    QVERIFY(Action("LarguraCelular")->isChecked());
    // A picture chosen now shows on the modern page at once.
    QVERIFY(LoadPicture());
    QVERIFY(ModernPreview().isValid());
}

void PreviewModesTest::modernBlocksDragAndTakeTheTextFontAndBlockColour() {
    QVERIFY(LoadPicture());
    Action("PaginaModerna")->trigger();
    QVERIFY(ModernPreview().isValid());

    // Moving the posts block by the mouse moves it in the design.
    auto* horMen = Control<NumberFieldEdit>("HorMen");
    auto* verMen = Control<NumberFieldEdit>("VerMen");
    const int left = horMen->Value();
    const int top = verMen->Value();
    const QJsonObject box =
        QJsonDocument::fromJson(RunScript("JSON.stringify(document.querySelector("
                                          "'.pagimar-posts').getBoundingClientRect()"
                                          ")")
                                    .toString()
                                    .toUtf8())
            .object();
    const QPoint from(qRound(box["left"].toDouble() + 40), qRound(box["top"].toDouble() + 10));
    QVERIFY(pagimar::test::DragInView(*window_->webBrowser(), from, from + QPoint(60, 30)));
    QTRY_COMPARE(horMen->Value(), left + 60);
    QCOMPARE(verMen->Value(), top + 30);
    QVERIFY(Settle());
    QTRY_VERIFY(Measure()[".pagimar-posts"].toString().startsWith(
        QString("%1|%2|").arg(left + 60).arg(top + 30)));

    // The text font, chosen in its box, is one undo step and reaches the page.
    auto* fonts = Control<QComboBox>("FonteTexto");
    QCOMPARE(fonts->currentData().toString(), QString("classica"));
    const int serif = fonts->findData(QString("serifa"));
    QVERIFY(serif > 0);
    fonts->setCurrentIndex(serif);
    emit fonts->activated(serif);
    QCOMPARE(window_->program().Style().TextFont, std::string("serifa"));
    QTRY_VERIFY(Measure()[".texto"].toString().section('|', 5, 5).startsWith("Georgia"));
    Action("Desfazer")->trigger();
    QCOMPARE(window_->program().Style().TextFont, std::string("classica"));
    QCOMPARE(fonts->currentData().toString(), QString("classica"));

    // The block colour comes from its own button's colour dialog.
    ModalAnswerer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        dialog->setCurrentColor(QColor(0x20, 0x20, 0x20));
        dialog->accept();
    });
    Control<QPushButton>("CorBlocos")->click();
    QVERIFY(answer.answered());
    QCOMPARE(window_->program().Style().BlockHex, std::string("#202020"));
    QTRY_VERIFY(
        Measure()[".pagimar-posts"].toString().section('|', 8, 8).startsWith("rgba(32, 32, 32"));
}

void PreviewModesTest::badgesAndWarningsFollowTheShownPage() {
    QVERIFY(LoadPicture());
    pagimar::ContrastPanel* badges = window_->contrastPanel();
    // A dark block under light text: the classic page judges the text over a white block, the
    // modern page over the dark one.
    pagimar::TStyleState dark = window_->program().Style();
    dark.BlockHex = "#202020";
    dark.TextHex = "#EEEEEE";
    window_->program().SetStyle(dark);
    Live()->Changed();
    const auto measuredAs = [&](pagimar::PageKind page) {
        return QTest::qWaitFor(
            [&] {
                if (!Settle() || badges->Measuring() || !badges->Findings() ||
                    !Live()->WrittenDesign() || !Live()->WrittenDesign()->style.BlockHex.size()) {
                    return false;
                }
                const pagimar::ContrastReport expected = pagimar::CheckContrast(
                    window_->program().WorkingPicture(), Live()->WrittenDesign()->settings,
                    Live()->WrittenDesign()->style, page);
                return badges->Findings()->report.posts.text.worst == expected.posts.text.worst &&
                       badges->Findings()->report.perfil.text.median == expected.perfil.text.median;
            },
            30000);
    };
    QVERIFY(measuredAs(pagimar::PageKind::kClassic));
    const double classic = badges->Findings()->report.posts.text.worst;
    Action("PaginaModerna")->trigger();
    QVERIFY(ModernPreview().isValid());
    QVERIFY(measuredAs(pagimar::PageKind::kModern));
    QVERIFY(badges->Findings()->report.posts.text.worst > classic);

    // A page title past the picture's edge is told in the status bar, and goes once it fits.
    auto* warnings = Control<QLabel>("AvisosDoDesenho");
    QVERIFY(!warnings->isVisible());
    Control<NumberFieldEdit>("HorTit")->SetText("600");
    Control<QLineEdit>("titulopag")->setText("Diário de uma longa viagem pelo interior");
    QTRY_VERIFY(warnings->isVisible());
    QVERIFY2(warnings->text().contains("passa da borda da imagem"), qPrintable(warnings->text()));
    Control<NumberFieldEdit>("HorTit")->SetText("15");
    QTRY_VERIFY(!warnings->isVisible());
}

QTEST_MAIN(PreviewModesTest)
#include "preview_modes_test.moc"
