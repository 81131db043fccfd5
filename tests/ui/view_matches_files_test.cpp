// The view shows exactly what the files hold, whatever changed: after every design value,
// undo, redo and a drag, on the classic and the modern page, at the computer's width and the
// phone's. Once a change has settled, the window's view is grabbed; the same written files
// are then loaded into a fresh view with nothing cached and grabbed again. The two must match.
#include "design/design.h"
#include "design/design_file.h"
#include "fresh_view.h"
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/live_preview.h"
#include "ui/main_window.h"
#include "window_test_support.h"
#include "workflow/design_groups.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <memory>

using pagimar::Design;
using pagimar::PreviewMode;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::WriteLayoutPicture;

namespace {

// A design that differs from the defaults in every value the window edits.
Design Elsewhere() {
    Design d;
    auto& s = d.settings;
    s.titulopag = "Jardim Escuro";
    s.comfundo = false;
    s.LinkSub = true;
    s.VisSub = true;
    s.TextSize = 16;
    s.Infin_Mens = false;
    s.Infin_Perfil = false;
    s.AltMens = 180;
    s.LarMens = 380;
    s.AltPerfil = 150;
    s.LarPerfil = 230;
    s.PostsName = "Notas do dia";
    s.PerfilName = "Quem sou";
    s.BordaTipo = 3;
    s.Opaco = 55;
    s.HorMen = 40;
    s.VerMen = 140;
    s.HorPerfil = 470;
    s.VerPerfil = 120;
    s.HorTit = 70;
    s.VerTit = 30;
    auto& st = d.style;
    st.BackgroundHex = "#223344";
    st.TextHex = "#AA2200";
    st.ScrollbarHex = "#00AA00";
    st.BorderHex = "#FF00FF";
    st.LinkHex = "#008800";
    st.VisitedHex = "#880088";
    st.HoverHex = "#FFFF00";
    st.TitleColor = 0x000000FF; // red
    st.ShadowColor = 0x0000FF00;
    st.TitleFontName = "DejaVu Serif";
    st.TitleFontSize = 28;
    st.BlockHex = "#1A2418";
    st.TextFont = "serifa";
    return d;
}

} // namespace

class ViewMatchesFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyChangeShowsWhatIsWritten_data();
    void everyChangeShowsWhatIsWritten();

private:
    // Waits until nothing is under way: no preview runs or waits, the view has taken every
    // update and painted a few frames since.
    bool Settle();
    // The view as it is now against the written files in a fresh view; false, with what
    // differs said, when they do not match.
    bool MatchesFreshView(const QString& step);
    bool Drag(const QPoint& from, const QPoint& to);
    QRect ElementRect(const QString& selector);
    void ApplyAndCheck(const Design& design, const QString& step);

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
    QStringList failures_;
};

void ViewMatchesFilesTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void ViewMatchesFilesTest::init() {
    QSettings(QStringLiteral("Pagimar"), QCoreApplication::applicationName())
        .remove(QString::fromLatin1(pagimar::LivePreview::SettingsKey()));
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    window_ = pagimar::test::OpenWindow();
    failures_.clear();
}

void ViewMatchesFilesTest::cleanup() {
    window_.reset();
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

bool ViewMatchesFilesTest::Settle() {
    pagimar::BrowserView* view = window_->webBrowser();
    auto quiet = [&] { return window_->livePreview()->Idle() && view->UpdatesDone(); };
    QElapsedTimer clock;
    clock.start();
    // Quiet, frames painted since, and quiet again: nothing came meanwhile. A page that
    // changed under the frames' count is counted again.
    while (clock.elapsed() < 60000) {
        if (QTest::qWaitFor(quiet, 60000) && pagimar::test::WaitForPageFrames(*view, 3) &&
            quiet() && pagimar::test::PicturesDecoded(*view) && quiet()) {
            return true;
        }
    }
    qWarning("the preview never settled: idle %d, updates done %d", window_->livePreview()->Idle(),
             view->UpdatesDone());
    return false;
}

bool ViewMatchesFilesTest::MatchesFreshView(const QString& step) {
    pagimar::BrowserView* view = window_->webBrowser();
    // The pointer stays off the page, so that no hover shows in one grab only.
    QCursor::setPos(window_->mapToGlobal(QPoint(2, 2)));
    if (!Settle()) {
        failures_ << step + ": never settled";
        return false;
    }
    const QImage shown = view->grab().toImage();
    // PAGIMAR_SCREENSHOT_DIR keeps what the view showed after each step, for the docs.
    const QString shots = qEnvironmentVariable("PAGIMAR_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        shown.save(QDir(shots).filePath(
            QStringLiteral("view-%1-%2.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()), step)
                .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), "_")));
    }
    const QImage again = pagimar::test::FreshViewOf(*view, window_->geometry().topRight());
    if (again.isNull()) {
        failures_ << step + ": the fresh view did not load " + view->url().toString();
        return false;
    }
    const double share = pagimar::test::DifferingShare(shown, again);
    if (share > pagimar::test::kMostDifferingShare) {
        const QString base =
            QDir::temp().filePath(QStringLiteral("view-matches-%1")
                                      .arg(QString(step).replace(QRegularExpression("\\W"), "_")));
        shown.save(base + "-view.png");
        again.save(base + "-fresh.png");
        failures_ << QStringLiteral("%1: %2 % of the pixels differ (%3-view.png, -fresh.png)")
                         .arg(step)
                         .arg(share * 100, 0, 'f', 2)
                         .arg(base);
        return false;
    }
    return true;
}

QRect ViewMatchesFilesTest::ElementRect(const QString& selector) {
    const QString script =
        QString("(function () { var e = document.querySelector('%1'); if (!e) return '';"
                " var r = e.getBoundingClientRect();"
                " return JSON.stringify({x: r.left, y: r.top, w: r.width, h: r.height}); })()")
            .arg(selector);
    const QJsonObject box =
        QJsonDocument::fromJson(
            pagimar::test::RunScript(*window_->webBrowser(), script).toString().toUtf8())
            .object();
    return QRect(qRound(box["x"].toDouble()), qRound(box["y"].toDouble()),
                 qRound(box["w"].toDouble()), qRound(box["h"].toDouble()));
}

bool ViewMatchesFilesTest::Drag(const QPoint& from, const QPoint& to) {
    QSignalSpy finished(window_->blockDrag(), &pagimar::BlockDrag::dragFinished);
    return pagimar::test::DragInView(*window_->webBrowser(), from, to) &&
           QTest::qWaitFor([&] { return finished.count() == 1; }, 10000);
}

void ViewMatchesFilesTest::ApplyAndCheck(const Design& design, const QString& step) {
    window_->ApplyDesign(design);
    MatchesFreshView(step);
}

void ViewMatchesFilesTest::everyChangeShowsWhatIsWritten_data() {
    QTest::addColumn<bool>("modern");
    QTest::addColumn<bool>("phone");
    QTest::newRow("classic, computer") << false << false;
    QTest::newRow("classic, phone") << false << true;
    QTest::newRow("modern, computer") << true << false;
    QTest::newRow("modern, phone") << true << true;
}

void ViewMatchesFilesTest::everyChangeShowsWhatIsWritten() {
    QFETCH(bool, modern);
    QFETCH(bool, phone);
    window_->SetPhoneWidth(phone);
    window_->livePreview()->SetMode(modern ? PreviewMode::kModern : PreviewMode::kClassic);
    const QString picture = WriteLayoutPicture(
        folder_->filePath("layout.jpg"), {.fill = LayoutPicture::Fill::Smooth, .size = {800, 600}});
    QVERIFY(window_->program().LoadPictureFile(picture.toStdString()));
    QVERIFY(Settle());
    MatchesFreshView("picture chosen");

    // One value after the other, each a change of its own.
    const Design far = Elsewhere();
    Design design = window_->CurrentDesign();
    for (const pagimar::DesignValue& value : pagimar::DesignValues()) {
        if (value.name == "picture" || value.name == "pictureWidth" || value.name == "NomeBlog" ||
            value.name == "BorderStyle" || value.same(design, far)) {
            continue;
        }
        value.take(design, far);
        ApplyAndCheck(design, QString::fromStdString(value.name));
    }

    // Undo and redo, as the person asks for them.
    QUndoStack* undo = window_->document()->UndoStack();
    for (int i = 0; i < 3 && undo->canUndo(); ++i) {
        undo->undo();
        MatchesFreshView(QStringLiteral("undo %1").arg(i + 1));
    }
    for (int i = 0; i < 2 && undo->canRedo(); ++i) {
        undo->redo();
        MatchesFreshView(QStringLiteral("redo %1").arg(i + 1));
    }

    // The title dragged by its handle, then the drag undone. The handle is offered where the
    // title shows at its own pixels: not at the phone's width, where the picture shrinks.
    if (!phone) {
        QRect handle;
        QVERIFY(QTest::qWaitFor(
            [&] { return !(handle = ElementRect("#pagimar-title-handle")).isEmpty(); }, 10000));
        if (Drag(handle.center(), handle.center() + QPoint(30, 20))) {
            MatchesFreshView("title dragged");
            undo->undo();
            MatchesFreshView("title drag undone");
        } else {
            failures_ << "the title drag did not reach the window";
        }
    }

    // Another picture chosen, then a design file opened with the first one.
    const QString other = WriteLayoutPicture(
        folder_->filePath("outra.jpg"), {.fill = LayoutPicture::Fill::Halves, .size = {700, 500}});
    QVERIFY(window_->program().LoadPictureFile(other.toStdString()));
    MatchesFreshView("another picture chosen");
    Design saved = Elsewhere();
    saved.picture = picture.toStdString();
    const std::filesystem::path file = folder_->filePath("jardim.pagimar").toStdString();
    pagimar::WriteDesignFile(saved, file);
    QVERIFY(window_->OpenDesign(file));
    MatchesFreshView("design file opened");

    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(QStringLiteral("\n"))));
}

QTEST_MAIN(ViewMatchesFilesTest)
#include "view_matches_files_test.moc"
