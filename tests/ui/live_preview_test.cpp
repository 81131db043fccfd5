// Live design in the window: the preview follows every change off the window's thread, the
// blocks move and size with the mouse in the view, the contrast badges follow the previews, and
// the background colour is picked with a click in the view.
#include "ui/browser_view.h"
#include "ui/design_document.h"
#include "ui/design_form.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "window_test_support.h"
#include "workflow/contrast_check.h"
#include "writers/line_list.h"
#include "writers/preview_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWebEnginePage>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

using pagimar::LivePreview;
using pagimar::NumberFieldEdit;
using pagimar::TZuzodored;
using pagimar::test::LayoutPicture;
using pagimar::test::MeanDifference;
using pagimar::test::ModalAnswerer;
using pagimar::test::WhenReady;
using pagimar::test::WriteLayoutPicture;

namespace {

// A layout picture in two halves: light above, dark below unless told.
LayoutPicture Halves(QRgb top = qRgb(235, 235, 225), QRgb bottom = qRgb(40, 60, 90),
                     QSize size = {800, 600}) {
    return {.fill = LayoutPicture::Fill::Halves, .color = top, .lower = bottom, .size = size};
}

// The background pick is on: its notice is closed and the window waits for the click.
bool Picking() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return QApplication::activeModalWidget() == nullptr && cursor != nullptr &&
           cursor->shape() == Qt::CrossCursor;
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class LivePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aBurstOfChangesGivesOneMorePreview();
    void nothingIsPreviewedWithoutAPicture();
    void turnedOffInTheMenuAndKeptForTheNextStart();
    void anActionStopsTheRunFirst();
    void aPickerChangeIsPreviewed();
    void theViewKeepsItsScrollPosition();
    void theViewNeverGoesBlankWhileItChanges();
    void aPageChangeShowsAtOnceAndItsFilesFollow_data();
    void aPageChangeShowsAtOnceAndItsFilesFollow();
    void dragMovesAndSizesTheBlocks_data();
    void dragMovesAndSizesTheBlocks();
    void dragTheTitleByItsHandle();
    void dragGoesOnOverThePlayerInTheBlock_data();
    void dragGoesOnOverThePlayerInTheBlock();
    void aBlocksScrollBarIsItsOwn();
    void contrastBadgesFollowThePreviewAndSuggestAColour();
    void backgroundPickedWithAClickInTheView();
    void backgroundPickCancelledWithEscape();

private:
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    LivePreview* Live() { return window_->livePreview(); }
    void NewWindow();
    bool LoadPicture(const QString& file);
    QString LayoutFile() const { return folder_->filePath("layout.jpg"); }
    // Waits until no run goes and none is about to start.
    bool Settle();
    // Waits until the view shows the preview page with this title, fully loaded.
    bool ViewShowsTitle(const QString& title);
    QVariant RunScript(const QString& script, int timeoutMs = 10000);
    QRect ElementRect(const QString& selector);
    // A drag in the view that changes the design; returns once the window has taken its end.
    bool Drag(const QPoint& from, const QPoint& to);
    QString PreviewFile() const { return folder_->filePath("preview.html"); }

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
};

void LivePreviewTest::initTestCase() {
    // The on/off choice goes to a test location, never the person's own settings.
    QStandardPaths::setTestModeEnabled(true);
}

void LivePreviewTest::init() {
    QSettings(QStringLiteral("Pagimar"), QCoreApplication::applicationName())
        .remove(QString::fromLatin1(LivePreview::SettingsKey()));
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    NewWindow();
}

void LivePreviewTest::NewWindow() {
    window_ = pagimar::test::OpenWindow();
    QVERIFY(window_->isActiveWindow());
}

void LivePreviewTest::cleanup() {
    window_.reset();
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

bool LivePreviewTest::LoadPicture(const QString& file) {
    if (!window_->program().LoadPictureFile(file.toStdString())) {
        return false;
    }
    // The page's own load event comes before the view has handled the load's end (and taken
    // the page in place under fresh picture addresses): both are waited for.
    return ViewShowsTitle(Control<QLineEdit>("titulopag")->text()) && Settle() &&
           QTest::qWaitFor([this] { return window_->webBrowser()->UpdatesDone(); }, 30000);
}

bool LivePreviewTest::Settle() {
    return QTest::qWaitFor([this] { return Live()->Idle(); }, 30000);
}

using pagimar::test::kPollAnswerMs;

bool LivePreviewTest::ViewShowsTitle(const QString& title) {
    return QTest::qWaitFor(
        [&] {
            return RunScript("location.href.endsWith('preview.html') && "
                             "document.readyState === 'complete' && document.title",
                             kPollAnswerMs)
                       .toString() == title;
        },
        60000);
}

QVariant LivePreviewTest::RunScript(const QString& script, int timeoutMs) {
    return pagimar::test::RunScript(*window_->webBrowser(), script, timeoutMs);
}

QRect LivePreviewTest::ElementRect(const QString& selector) {
    const QString script =
        QString("(function () { var e = document.querySelector('%1'); if (!e) return '';"
                " var r = e.getBoundingClientRect();"
                " return JSON.stringify({x: r.left, y: r.top, w: r.width, h: r.height}); })()")
            .arg(selector);
    const QJsonObject box = QJsonDocument::fromJson(RunScript(script).toString().toUtf8()).object();
    return QRect(qRound(box["x"].toDouble()), qRound(box["y"].toDouble()),
                 qRound(box["w"].toDouble()), qRound(box["h"].toDouble()));
}

bool LivePreviewTest::Drag(const QPoint& from, const QPoint& to) {
    QSignalSpy finished(window_->blockDrag(), &pagimar::BlockDrag::dragFinished);
    // The page tells the end of the drag over the web channel, after it saw the button go.
    return pagimar::test::DragInView(*window_->webBrowser(), from, to) &&
           QTest::qWaitFor([&] { return finished.count() == 1; }, 10000);
}

// ---- preview as you change ----

void LivePreviewTest::aBurstOfChangesGivesOneMorePreview() {
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    const int before = Live()->RunsStarted();
    auto* title = Control<QLineEdit>("titulopag");

    // The first change after a quiet moment starts a run with no waiting delay.
    title->setText("A");
    QVERIFY(QTest::qWaitFor([&] { return Live()->RunsStarted() == before + 1; }, 1000));
    // Keystrokes while it runs are gathered into one more run.
    for (const char* text : {"Ab", "Abc", "Abcd", "Abcde"}) {
        title->setText(text);
    }
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), before + 2);
    QVERIFY(ReadAll(PreviewFile()).startsWith("<html><head><title>Abcde</title>"));
    QVERIFY(ViewShowsTitle("Abcde"));

    // The files are exactly those of a click on "Pré-Visualizar" for this design.
    const QByteArray live = ReadAll(PreviewFile());
    const QByteArray picture = ReadAll(folder_->filePath("images/1image.jpg"));
    QVERIFY(window_->program().PreviewBtnClick());
    QCOMPARE(ReadAll(PreviewFile()), live);
    QCOMPARE(ReadAll(folder_->filePath("images/1image.jpg")), picture);

    // A change that leaves the preview as the files show it writes nothing: the same values
    // again, or the service, which only a save reads.
    title->setText("Abcde");
    Control<NumberFieldEdit>("HorMen")->SetText("10");
    Control<QComboBox>("NomeBlog")->setCurrentIndex(2);
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), before + 2);
}

void LivePreviewTest::nothingIsPreviewedWithoutAPicture() {
    Control<QLineEdit>("titulopag")->setText("Sem imagem");
    Control<NumberFieldEdit>("HorMen")->SetText("200");
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), 0);
    QVERIFY(!QFile::exists(PreviewFile()));

    // A save keeps the picture: the preview goes on following the fields.
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    window_->form()->findChild<QComboBox*>("NomeBlog")->setCurrentIndex(1);
    QVERIFY(window_->program().SalvarBtnClick());
    QVERIFY(Settle());
    const int afterSave = Live()->RunsStarted();
    Control<QLineEdit>("titulopag")->setText("Depois de salvar");
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), afterSave + 1);
    QVERIFY(ViewShowsTitle("Depois de salvar"));
}

void LivePreviewTest::turnedOffInTheMenuAndKeptForTheNextStart() {
    auto* automatic = Control<QAction>("PreVisualizacaoAutomatica");
    QVERIFY(automatic != nullptr);
    QVERIFY(automatic->isCheckable());
    QVERIFY(automatic->isChecked());
    QCOMPARE(automatic->text(), QString("Pré-visualização automática"));
    // "Exibir" stands just before "Ajuda".
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.last()->text(), QString("Ajuda"));
    QCOMPARE(menus[menus.size() - 2]->text(), QString("Exibir"));

    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    const int before = Live()->RunsStarted();
    automatic->trigger();
    QVERIFY(!Live()->Enabled());
    Control<QLineEdit>("titulopag")->setText("Desligado");
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), before);
    QVERIFY(!ReadAll(PreviewFile()).contains("Desligado"));

    // The next start begins with it off.
    NewWindow();
    QVERIFY(!Live()->Enabled());
    QVERIFY(!Control<QAction>("PreVisualizacaoAutomatica")->isChecked());
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    Control<QLineEdit>("titulopag")->setText("Ligado");
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), 0);
    // Turned on again, what changed meanwhile shows at once.
    Control<QAction>("PreVisualizacaoAutomatica")->trigger();
    QVERIFY(Live()->Enabled());
    QVERIFY(ViewShowsTitle("Ligado"));
    QCOMPARE(Live()->RunsStarted(), 1);
}

void LivePreviewTest::anActionStopsTheRunFirst() {
    // A large picture, so that the run is still going when the action starts.
    QVERIFY(LoadPicture(WriteLayoutPicture(
        LayoutFile(), Halves(qRgb(200, 200, 200), qRgb(90, 90, 90), {1600, 1250}))));
    auto* title = Control<QLineEdit>("titulopag");
    title->setText("Durante");
    QVERIFY(QTest::qWaitFor([&] { return Live()->Running(); }, 1000));
    QVERIFY(window_->program().PreviewBtnClick());
    QVERIFY(!Live()->Running());
    // The action's files stand, and nothing runs after it for the same design.
    const int runs = Live()->RunsStarted();
    QVERIFY(Settle());
    QCOMPARE(Live()->RunsStarted(), runs);
    const pagimar::TLayoutSettings settings = window_->ReadSettings();
    QCOMPARE(ReadAll(PreviewFile()),
             QByteArray::fromStdString(pagimar::EncodeLineList(pagimar::BuildPreviewPage(
                 pagimar::PageMode::kPreview, {settings, window_->program().Style()}))));
    QVERIFY(ViewShowsTitle("Durante"));
}

void LivePreviewTest::aPickerChangeIsPreviewed() {
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    ModalAnswerer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    window_->form()->setCurrentIndex(1);
    QTest::mouseClick(Control<QPushButton>("cortexto"), Qt::LeftButton);
    QVERIFY(answer.answered());
    QVERIFY(Settle());
    QVERIFY(ReadAll(PreviewFile()).contains("Color: #123456 }"));
}

void LivePreviewTest::theViewKeepsItsScrollPosition() {
    // A posts block that reaches far below the window.
    Control<QCheckBox>("Infin_Mens")->setChecked(false);
    for (const char* name : {"AltMens", "VerMen"}) {
        Control<NumberFieldEdit>(name)->SetText(QString::number(pagimar::test::LimitsOf(name).max));
    }
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    QVERIFY(QTest::qWaitFor(
        [&] { return RunScript("window.scrollTo(0, 400); window.scrollY").toInt() == 400; },
        10000));
    Control<QLineEdit>("titulopag")->setText("Rolado");
    QVERIFY(ViewShowsTitle("Rolado"));
    QTRY_COMPARE_WITH_TIMEOUT(RunScript("window.scrollY").toInt(), 400, 10000);
}

void LivePreviewTest::theViewNeverGoesBlankWhileItChanges() {
    // A dark picture: a blank page between two previews would show white.
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), {.color = qRgb(30, 40, 50)})));
    pagimar::BrowserView* view = window_->webBrowser();
    const QRect spot(770, 60, 8, 8); // clear of the blocks and the title
    const QRect title(0, 0, 300, 50);
    auto written = [this, title] {
        return QImage(folder_->filePath("images/1image.jpg"))
            .copy(title)
            .convertToFormat(QImage::Format_RGB32);
    };
    QSignalSpy shown(view, &pagimar::BrowserView::shownInPlace);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    int samples = 0;
    int blank = 0;
    QImage before;
    for (const int left : {25, 35, 45, 200}) {
        before = written();
        shown.clear();
        Control<NumberFieldEdit>("HorTit")->SetText(QString::number(left));
        // Sampled from the change until the view paints the new content in the old one's
        // place, and on while the page draws frames after it, so that those are seen too.
        auto sample = [&] {
            for (int i = 0; i < 3; ++i) {
                const QImage seen = view->grab(spot).toImage();
                ++samples;
                if (!seen.isNull() && qGray(seen.pixel(4, 4)) > 200) {
                    ++blank;
                }
                QCoreApplication::processEvents();
            }
        };
        QImage now;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         sample();
                         if ((shown.isEmpty() && loaded.isEmpty()) || !Live()->Idle()) {
                             return false;
                         }
                         if (now.isNull()) {
                             now = written();
                         }
                         const QImage painted =
                             view->grab(title).toImage().convertToFormat(QImage::Format_RGB32);
                         return MeanDifference(painted, now) < MeanDifference(painted, before);
                     },
                     30000),
                 qPrintable(QString("HorTit %1 never painted").arg(left)));
        QVERIFY(pagimar::test::WaitForPageFrames(*view, 10, sample));
        QVERIFY(Settle());
    }
    // The page was never loaded again: its new content took the old one's place, with the
    // picture as last written, not the one the view had in memory under the same name.
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(blank, 0);
    const QImage now = written();
    QVERIFY(MeanDifference(now, before) > 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        MeanDifference(view->grab(title).toImage().convertToFormat(QImage::Format_RGB32), now) <
            MeanDifference(now, before) / 4,
        10000);
}

namespace {

// Every file under `folder` with its bytes and its time of last writing.
std::map<QString, std::pair<QByteArray, std::filesystem::file_time_type>>
FilesUnder(const QString& folder) {
    std::map<QString, std::pair<QByteArray, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString())) {
        if (entry.is_regular_file()) {
            const QString path = QString::fromStdString(entry.path().string());
            files[path] = {ReadAll(path), entry.last_write_time()};
        }
    }
    return files;
}

} // namespace

void LivePreviewTest::aPageChangeShowsAtOnceAndItsFilesFollow_data() {
    QTest::addColumn<QString>("mode");  // the action that shows the page
    QTest::addColumn<QString>("other"); // the other mode's action
    QTest::addColumn<QString>("page");  // the page file's name
    QTest::addColumn<QString>("block"); // the posts block
    QTest::addColumn<QString>("style"); // its style property the opacity sets
    QTest::newRow("classic") << "PaginaClassica"
                             << "PaginaModerna"
                             << "preview.html"
                             << "#postagem"
                             << "opacity";
    QTest::newRow("modern") << "PaginaModerna"
                            << "PaginaClassica"
                            << "index.html"
                            << ".pagimar-posts"
                            << "backgroundColor";
}

void LivePreviewTest::aPageChangeShowsAtOnceAndItsFilesFollow() {
    QFETCH(QString, mode);
    QFETCH(QString, other);
    QFETCH(QString, page);
    QFETCH(QString, block);
    QFETCH(QString, style);
    auto action = [this](const QString& name) {
        auto* found = window_->findChild<QAction*>(name);
        return found != nullptr && (found->trigger(), true);
    };
    auto shown = [this] { return window_->webBrowser()->url().toLocalFile(); };
    auto settledOn = [&] {
        return QTest::qWaitFor(
            [&] {
                // Loaded, and taken in place under fresh picture addresses after the load.
                return Live()->Idle() && QFileInfo(shown()).fileName() == page &&
                       window_->webBrowser()->UpdatesDone();
            },
            30000);
    };
    auto blockStyle = [&] {
        return RunScript(QString("(function () { var e = document.querySelector('%1');"
                                 " return e ? getComputedStyle(e).%2 : ''; })()")
                             .arg(block, style))
            .toString();
    };
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    QVERIFY(action(mode));
    QVERIFY(settledOn());
    const QString folder = QFileInfo(shown()).absolutePath();
    const auto before = FilesUnder(folder);
    const QString styleBefore = blockStyle();

    // The opacity of the blocks touches the page alone: the shown page takes it at once.
    QSignalSpy atOnce(Live(), &LivePreview::pageShownAtOnce);
    QSignalSpy painted(window_->webBrowser(), &pagimar::BrowserView::framePainted);
    QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
    Control<NumberFieldEdit>("Opaco")->SetText("55");
    QTRY_COMPARE(atOnce.count(), 1);
    QTRY_VERIFY(painted.count() >= 1);
    QVERIFY(blockStyle() != styleBefore);
    QVERIFY(settledOn());
    QCOMPARE(loaded.count(), 0);

    // No picture was written again; only the page changed, and it is what a whole preview of
    // this design writes, pictures and all.
    const auto after = FilesUnder(folder);
    QCOMPARE(after.size(), before.size());
    for (const auto& [file, content] : after) {
        if (QFileInfo(file).fileName() == page) {
            QVERIFY(content.first != before.at(file).first);
        } else {
            QVERIFY2(content == before.at(file), qPrintable(file + " was written again"));
        }
    }
    QVERIFY(action(other));
    QTRY_VERIFY(QFileInfo(shown()).fileName() != page);
    QVERIFY(QTest::qWaitFor([&] { return Live()->Idle(); }, 30000));
    QVERIFY(action(mode));
    QVERIFY(settledOn());
    const auto whole = FilesUnder(folder);
    QCOMPARE(whole.size(), after.size());
    for (const auto& [file, content] : whole) {
        QVERIFY2(content.first == after.at(file).first, qPrintable(file + " differs"));
    }

    // A picture value goes the whole way: nothing is merged before its run.
    atOnce.clear();
    Control<NumberFieldEdit>("HorTit")->SetText("60");
    QVERIFY(settledOn());
    QCOMPARE(atOnce.count(), 0);
}

// ---- dragging in the view ----

void LivePreviewTest::dragMovesAndSizesTheBlocks_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QPoint>("grip"); // from the block's top-left; negative x: from its right
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<int>>("expected");

    // Gripped clear of the measuring marks, which lie over the blocks' left part.
    QTest::newRow("posts moved") << "#postagem" << QPoint(200, 60) << QPoint(70, 40)
                                 << QStringList{"HorMen", "VerMen", "LarMens"}
                                 << QList<int>{80, 140, 480};
    QTest::newRow("profile width")
        << "#perfil" << QPoint(-2, 30) << QPoint(-60, 25)
        << QStringList{"LarPerfil", "HorPerfil", "VerPerfil"} << QList<int>{140, 540, 200};
    // Past its limit the field stops at the limit.
    const int widest = pagimar::test::LimitsOf("LarPerfil").max;
    QTest::newRow("profile width clamped") << "#perfil" << QPoint(-2, 30) << QPoint(900, 0)
                                           << QStringList{"LarPerfil"} << QList<int>{widest};
    QTest::newRow("posts height") << "#postagem" << QPoint(100, -2) << QPoint(0, -90)
                                  << QStringList{"AltMens", "VerMen"} << QList<int>{150, 100};
}

void LivePreviewTest::dragMovesAndSizesTheBlocks() {
    QFETCH(QString, selector);
    QFETCH(QPoint, grip);
    QFETCH(QPoint, move);
    QFETCH(QStringList, fields);
    QFETCH(QList<int>, expected);

    // The posts block has a fixed height, so its bottom edge sizes it, and stands high
    // enough for that edge to show in the view.
    Control<QCheckBox>("Infin_Mens")->setChecked(false);
    Control<NumberFieldEdit>("VerMen")->SetText("100");
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    // The drag script has met the window's bridge once the title's handle is there.
    QVERIFY(
        QTest::qWaitFor([&] { return !ElementRect("#pagimar-title-handle").isEmpty(); }, 10000));
    const QRect block = ElementRect(selector);
    QVERIFY(!block.isEmpty());
    const QPoint from(grip.x() >= 0 ? block.left() + grip.x() : block.right() + 1 + grip.x(),
                      grip.y() >= 0 ? block.top() + grip.y() : block.bottom() + 1 + grip.y());
    QUndoStack* undo = window_->document()->UndoStack();
    const int steps = undo->count();
    const int runs = Live()->RunsStarted();

    QVERIFY(Drag(from, from + move));
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray name = fields[i].toLatin1();
        QTRY_COMPARE_WITH_TIMEOUT(Control<NumberFieldEdit>(name.constData())->text(),
                                  QString::number(expected[i]), 5000);
    }
    // One drag, one step, one preview.
    QVERIFY(Settle());
    QCOMPARE(undo->count(), steps + 1);
    QCOMPARE(Live()->RunsStarted(), runs + 1);
    const pagimar::TLayoutSettings settings = window_->ReadSettings();
    QCOMPARE(ReadAll(PreviewFile()),
             QByteArray::fromStdString(pagimar::EncodeLineList(pagimar::BuildPreviewPage(
                 pagimar::PageMode::kPreview, {settings, window_->program().Style()}))));
    // The written page never carries the view's script.
    QVERIFY(!ReadAll(PreviewFile()).contains("pagimar-title-handle"));
    QVERIFY(!ReadAll(PreviewFile()).contains("QWebChannel"));
    undo->undo();
    QCOMPARE(Control<NumberFieldEdit>(fields[0].toLatin1().constData())->text(),
             QString::number(pagimar::TLayoutSettings{}.*
                             pagimar::FindNumberField(fields[0].toStdString())->field));
}

void LivePreviewTest::dragTheTitleByItsHandle() {
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    QRect handle;
    QVERIFY(QTest::qWaitFor(
        [&] { return !(handle = ElementRect("#pagimar-title-handle")).isEmpty(); }, 10000));
    // The handle covers the stamped title at HorTit, VerTit (15, 15) and its shadow.
    QVERIFY(handle.contains(QPoint(16, 16)));
    QVERIFY(Drag(handle.center(), handle.center() + QPoint(100, 60)));
    QTRY_COMPARE_WITH_TIMEOUT(Control<NumberFieldEdit>("HorTit")->text(), QString("115"), 5000);
    QCOMPARE(Control<NumberFieldEdit>("VerTit")->text(), QString("75"));
    QVERIFY(Settle());
    // The new stamp's place: the handle follows it, in the page's new content too.
    QTRY_VERIFY_WITH_TIMEOUT(ElementRect("#pagimar-title-handle").contains(QPoint(116, 76)), 10000);
    handle = ElementRect("#pagimar-title-handle");
    QVERIFY(Drag(handle.center(), handle.center() - QPoint(50, 30)));
    QTRY_COMPARE_WITH_TIMEOUT(Control<NumberFieldEdit>("HorTit")->text(), QString("65"), 5000);
    QCOMPARE(Control<NumberFieldEdit>("VerTit")->text(), QString("45"));
}

// The profile block holds a music player, a frame of its own that takes the mouse events over
// it: a drag that crosses it, or ends over it, is still the page's.
void LivePreviewTest::dragGoesOnOverThePlayerInTheBlock_data() {
    QTest::addColumn<bool>("pastTheEdge");
    // Gripped just right of the player and moved left: the first step lands on the player.
    QTest::newRow("first step over the player") << false;
    // Moved left past the page's edge: the block stops there, the mouse goes on and is let
    // go over the player.
    QTest::newRow("let go over the player") << true;
}

void LivePreviewTest::dragGoesOnOverThePlayerInTheBlock() {
    QFETCH(bool, pastTheEdge);
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    QVERIFY(
        QTest::qWaitFor([&] { return !ElementRect("#pagimar-title-handle").isEmpty(); }, 10000));
    // The player is at the foot of the block's content: brought into sight, as a person
    // scrolls to it.
    RunScript(QStringLiteral("document.querySelector('#perfil embed')"
                             ".scrollIntoView({block: 'center'}); 0"));
    const QRect player = ElementRect("#perfil embed");
    QVERIFY(!player.isEmpty());
    QVERIFY(RunScript(QStringLiteral("document.elementFromPoint(%1, %2).tagName")
                          .arg(player.center().x())
                          .arg(player.center().y()))
                .toString() == QLatin1String("EMBED"));
    const QPoint from(player.right() + 4, player.center().y());
    const int left = Control<NumberFieldEdit>("HorPerfil")->text().toInt();
    const int leftmost = pagimar::test::LimitsOf("HorPerfil").min;
    // Past the edge: the block stops `left - leftmost` pixels to the left, and the mouse ends
    // over the player there.
    const int distance = pastTheEdge ? from.x() - (player.center().x() - (left - leftmost)) : 40;
    QVERIFY(Drag(from, from - QPoint(distance, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(Control<NumberFieldEdit>("HorPerfil")->text(),
                              QString::number(pastTheEdge ? leftmost : left - distance), 5000);
}

// A block whose content overflows has a scroll bar along its right edge: a press on it scrolls
// the block, and the pixels just inside it size the block.
void LivePreviewTest::aBlocksScrollBarIsItsOwn() {
    Control<QCheckBox>("Infin_Perfil")->setChecked(false);
    Control<NumberFieldEdit>("AltPerfil")->SetText("100");
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    QVERIFY(
        QTest::qWaitFor([&] { return !ElementRect("#pagimar-title-handle").isEmpty(); }, 10000));
    const QRect block = ElementRect("#perfil");
    // Where the content ends inside the border, and how wide the scroll bar beyond it is.
    const QStringList inside =
        RunScript(QStringLiteral("(function () { var e = document.getElementById('perfil');"
                                 " var r = e.getBoundingClientRect();"
                                 " var right = r.left + e.clientLeft + e.clientWidth;"
                                 " return [right, r.right - parseFloat(getComputedStyle(e)"
                                 ".borderRightWidth) - right].join(' '); })()"))
            .toString()
            .split(' ');
    QCOMPARE(inside.size(), 2);
    const int contentRight = qRound(inside[0].toDouble());
    const int bar = qRound(inside[1].toDouble());
    QVERIFY2(bar >= 8, qPrintable(QStringLiteral("scroll bar %1 px").arg(bar)));
    QUndoStack* undo = window_->document()->UndoStack();

    // Just inside the scroll bar: the block's width follows the mouse.
    const int width = Control<NumberFieldEdit>("LarPerfil")->text().toInt();
    const QPoint grip(contentRight - 2, block.top() + 30);
    QVERIFY(Drag(grip, grip - QPoint(40, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(Control<NumberFieldEdit>("LarPerfil")->text(),
                              QString::number(width - 40), 5000);
    QVERIFY(Settle());
    const int steps = undo->count();

    // On the scroll bar, low on its track: the block scrolls, and nothing is dragged.
    QVERIFY(QTest::qWaitFor([&] { return ElementRect("#perfil").width() == block.width() - 40; },
                            10000));
    const QRect narrower = ElementRect("#perfil");
    const QPoint track(narrower.right() - bar / 2, narrower.bottom() - 25);
    QVERIFY(pagimar::test::MoveMouseInPage(*window_->webBrowser(), track));
    QWidget* page = window_->webBrowser()->focusProxy();
    QTest::mousePress(page, Qt::LeftButton, {}, track);
    QTRY_VERIFY_WITH_TIMEOUT(
        RunScript(QStringLiteral("document.getElementById('perfil').scrollTop")).toInt() > 0,
        10000);
    QTest::mouseMove(page, track - QPoint(30, 0));
    QTest::mouseRelease(page, Qt::LeftButton, {}, track - QPoint(30, 0));
    QVERIFY(pagimar::test::MoveMouseInPage(*window_->webBrowser(), track - QPoint(60, 0)));
    QVERIFY(Settle());
    QCOMPARE(Control<NumberFieldEdit>("LarPerfil")->text(), QString::number(width - 40));
    QCOMPARE(undo->count(), steps);
}

// ---- the contrast badges ----

void LivePreviewTest::contrastBadgesFollowThePreviewAndSuggestAColour() {
    // Light grey text over a light picture fails; the suggestion reads well.
    QVERIFY(LoadPicture(
        WriteLayoutPicture(LayoutFile(), Halves(qRgb(235, 235, 225), qRgb(220, 225, 230)))));
    pagimar::ContrastPanel* panel = window_->contrastPanel();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && panel->Findings().has_value(), 20000);
    auto* postsText = panel->findChild<QLabel*>("ContrastePostsTexto");
    QVERIFY(postsText->property("passes").toBool());
    QVERIFY(postsText->property("ratio").toDouble() >= 4.5);
    // The badges measured the composed picture kept in memory: the very bytes of the file the
    // page shows, and the same report --check gives for the design.
    QVERIFY(Settle());
    const std::shared_ptr<const pagimar::ComposedPicture>& kept = Live()->WrittenComposed();
    QVERIFY(kept && Live()->WrittenDesign());
    QVERIFY(QByteArray(kept->PictureBytes().data(), qsizetype(kept->PictureBytes().size())) ==
            ReadAll(folder_->filePath("images/1image.jpg")));
    const pagimar::ContrastReport check =
        pagimar::CheckContrast(window_->program().WorkingPicture(),
                               Live()->WrittenDesign()->settings, Live()->WrittenDesign()->style);
    QCOMPARE(panel->Findings()->report.posts.text.worst, check.posts.text.worst);
    QCOMPARE(panel->Findings()->report.perfil.link.median, check.perfil.link.median);

    QSignalSpy measured(panel, &pagimar::ContrastPanel::measured);
    pagimar::TStyleState pale = window_->program().Style();
    pale.TextHex = "#D8D8D8";
    window_->program().SetStyle(pale);
    Live()->Changed();
    QVERIFY(measured.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!postsText->property("passes").toBool(), 20000);
    QVERIFY(postsText->property("ratio").toDouble() < 4.5);
    QVERIFY(!panel->findChild<QLabel*>("ContrastePerfilTexto")->property("passes").toBool());
    auto* suggest = panel->findChild<QPushButton*>("SugerirCor");
    QVERIFY(suggest->isEnabled());
    const QString shots = qEnvironmentVariable("PAGIMAR_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QVERIFY(panel->grab().save(shots + "/contrast-fail.png"));
    }

    measured.clear();
    QTest::mouseClick(suggest, Qt::LeftButton);
    QVERIFY(window_->program().Style().TextHex != "#D8D8D8");
    QVERIFY(measured.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(postsText->property("passes").toBool(), 20000);
    QVERIFY(panel->findChild<QLabel*>("ContrastePerfilTexto")->property("passes").toBool());
    QVERIFY(ReadAll(PreviewFile())
                .contains(QByteArray("Color: ") +
                          QByteArray::fromStdString(window_->program().Style().TextHex) + " }"));
    if (!shots.isEmpty()) {
        QVERIFY(panel->grab().save(shots + "/contrast-pass.png"));
    }
}

// ---- the background colour picked in the view ----

void LivePreviewTest::backgroundPickedWithAClickInTheView() {
    // Red above, blue below.
    QVERIFY(LoadPicture(
        WriteLayoutPicture(LayoutFile(), Halves(qRgb(200, 30, 30), qRgb(30, 30, 200)))));
    pagimar::BrowserView* view = window_->webBrowser();
    const QPoint spot(770, 400); // lower right: blue, clear of both blocks
    const QColor shown = view->grab(QRect(spot, QSize(1, 1))).toImage().pixelColor(0, 0);
    QVERIFY(shown.blue() > 150 && shown.red() < 90);

    bool noticeSeen = false;
    ModalAnswerer notice([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        noticeSeen = box != nullptr && box->text().startsWith("Coloque o cursor em");
        QTest::keyClick(modal, Qt::Key_Enter);
    });
    // The notice is closed; the person clicks into the view.
    WhenReady click(
        [&] { return notice.answered() && Picking(); },
        [view, spot] { QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, spot); });
    window_->form()->setCurrentIndex(0);
    QTest::mouseClick(Control<QPushButton>("corimg"), Qt::LeftButton);
    QVERIFY(noticeSeen);
    QVERIFY(click.done());
    const QString expected =
        QString::asprintf("#%02X%02X%02X", shown.red(), shown.green(), shown.blue());
    QCOMPARE(QString::fromStdString(window_->program().Style().BackgroundHex), expected);
    // The preview follows, as with Enter.
    QVERIFY(ReadAll(PreviewFile()).contains(expected.toLatin1()));
    // The click reached no block: the design is otherwise as it was.
    QCOMPARE(Control<NumberFieldEdit>("HorMen")->text(), QString("10"));
}

void LivePreviewTest::backgroundPickCancelledWithEscape() {
    QVERIFY(LoadPicture(WriteLayoutPicture(LayoutFile(), Halves())));
    const QByteArray page = ReadAll(PreviewFile());
    ModalAnswerer notice([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Enter); });
    WhenReady escape([&] { return notice.answered() && Picking(); },
                     [this] { QTest::keyClick(window_.get(), Qt::Key_Escape); });
    window_->form()->setCurrentIndex(0);
    QTest::mouseClick(Control<QPushButton>("corimg"), Qt::LeftButton);
    QVERIFY(notice.answered());
    QVERIFY(escape.done());
    QCOMPARE(window_->program().Style().BackgroundHex, std::string("#FFFFFF"));
    QCOMPARE(ReadAll(PreviewFile()), page);
}

QTEST_MAIN(LivePreviewTest)
#include "live_preview_test.moc"
