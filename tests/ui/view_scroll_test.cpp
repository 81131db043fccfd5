// The view scrolled sideways: the ruler's numbers follow the page's offset whichever way the
// page got there, the hair line names the page's pixel under the mouse, and a block dragged in
// a scrolled page lands where the mouse put it.
#include "ruler/ruler.h"
#include "ui/browser_view.h"
#include "ui/design_form.h"
#include "ui/main_window.h"
#include "ui/number_field_edit.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>

using pagimar::NumberFieldEdit;
using pagimar::TZuzodored;

namespace {

// The page's scroll state, read by the page itself.
struct PageScroll {
    double x = -1;
    double max = -1;     // the farthest the page scrolls sideways
    int clientWidth = 0; // the view's width for the page, without its scroll bar
    int clientHeight = 0;
};

// The ways a person scrolls the view sideways.
enum class Way {
    Keys,
    Wheel,
    ScrollBar,
    FocusIntoBlock,
    PageSwappedInPlace,
    PageReloaded,
    EdgeDrag
};

} // namespace

Q_DECLARE_METATYPE(Way)

class ViewScrollTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rulerFollowsEverySidewaysScroll_data();
    void rulerFollowsEverySidewaysScroll();
    void hairLineNamesThePagePixelUnderTheMouse();
    void dragInAScrolledPageLandsUnderTheMouse_data();
    void dragInAScrolledPageLandsUnderTheMouse();

private:
    template <typename T> T* Control(const char* name) {
        return pagimar::test::FindControl<T>(*window_, name);
    }
    QWidget* PageWidget() { return window_->webBrowser()->focusProxy(); }
    bool Settle();
    bool LoadPicture();
    // Types `text` into a number field and leaves it with Tab, as a person does, and waits for
    // the preview that follows.
    void TypeIntoField(const char* name, const QString& text);
    // "Esq. Posts" typed as 9999: the posts block stands at its farthest and the page is
    // wider than the view.
    void MakePageWide();
    PageScroll Scroll();
    void Wheel(QPoint at, QPoint angle);
    // A drag in the view that changes the design; returns once the window has taken its end.
    bool Drag(QPoint from, QPoint to, const std::function<bool()>& holdUntil = {});
    QRect ElementRect(const QString& selector);
    // The page pixel (x) of the last mouse event the page saw.
    double PageMouseX() {
        return pagimar::test::PageMouse(*window_->webBrowser())["pageX"].toDouble(-1);
    }
    QVariant RunScript(const QString& script) {
        return pagimar::test::RunScript(*window_->webBrowser(), script, 2000);
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QString savedCurrent_;
    std::unique_ptr<TZuzodored> window_;
};

void ViewScrollTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void ViewScrollTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(folder_->path());
    window_ = pagimar::test::OpenWindow();
    QVERIFY(window_->isActiveWindow());
    QVERIFY(LoadPicture());
}

void ViewScrollTest::cleanup() {
    window_.reset();
    QDir::setCurrent(savedCurrent_);
    folder_.reset();
}

bool ViewScrollTest::Settle() {
    return QTest::qWaitFor([this] { return window_->livePreview()->Idle(); }, 30000);
}

bool ViewScrollTest::LoadPicture() {
    const QString picture = pagimar::test::WriteLayoutPicture(folder_->filePath("layout.jpg"));
    if (!window_->program().LoadPictureFile(picture.toStdString())) {
        return false;
    }
    const QString title = Control<QLineEdit>("titulopag")->text();
    // The drag script has met the window's bridge once the title's handle is there.
    return QTest::qWaitFor(
               [&] {
                   return RunScript("location.href.endsWith('preview.html') && "
                                    "document.readyState === 'complete' && "
                                    "!!document.getElementById('pagimar-title-handle') && "
                                    "document.title")
                              .toString() == title;
               },
               60000) &&
           Settle();
}

void ViewScrollTest::TypeIntoField(const char* name, const QString& text) {
    auto* field = Control<NumberFieldEdit>(name);
    QVERIFY(field != nullptr);
    for (int page = 0; page < window_->form()->count(); ++page) {
        if (window_->form()->widget(page)->isAncestorOf(field)) {
            window_->form()->setCurrentIndex(page);
        }
    }
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(!field->hasFocus());
    QVERIFY(Settle());
}

void ViewScrollTest::MakePageWide() {
    TypeIntoField("HorMen", "9999");
    QCOMPARE(Control<NumberFieldEdit>("HorMen")->text(),
             QString::number(pagimar::test::LimitsOf("HorMen").max));
    // The posts block, 480 wide, stands there in the new content.
    QTRY_VERIFY_WITH_TIMEOUT(Scroll().max > 400, 20000);
    QCOMPARE(window_->ruler()->Offset(), 0.0);
}

PageScroll ViewScrollTest::Scroll() {
    const QJsonObject state =
        QJsonDocument::fromJson(
            RunScript("(function () { var page = document.scrollingElement;"
                      " return JSON.stringify({x: window.scrollX,"
                      " max: page.scrollWidth - page.clientWidth,"
                      " width: page.clientWidth, height: page.clientHeight}); })()")
                .toString()
                .toUtf8())
            .object();
    if (state.isEmpty()) {
        return {};
    }
    return {state["x"].toDouble(), state["max"].toDouble(), state["width"].toInt(),
            state["height"].toInt()};
}

void ViewScrollTest::Wheel(QPoint at, QPoint angle) {
    QWidget* page = PageWidget();
    QWheelEvent wheel(at, page->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
}

QRect ViewScrollTest::ElementRect(const QString& selector) {
    const QString script =
        QString("(function () { var e = document.querySelector('%1'); if (!e) return '';"
                " var r = e.getBoundingClientRect();"
                " return JSON.stringify({x: r.left, y: r.top, w: r.width, h: r.height}); })()")
            .arg(selector);
    const QJsonObject box = QJsonDocument::fromJson(RunScript(script).toString().toUtf8()).object();
    return QRect(qRound(box["x"].toDouble()), qRound(box["y"].toDouble()),
                 qRound(box["w"].toDouble()), qRound(box["h"].toDouble()));
}

bool ViewScrollTest::Drag(QPoint from, QPoint to, const std::function<bool()>& holdUntil) {
    QSignalSpy finished(window_->blockDrag(), &pagimar::BlockDrag::dragFinished);
    // The page tells the end of the drag over the web channel, after it saw the button go.
    return pagimar::test::DragInView(*window_->webBrowser(), from, to, holdUntil) &&
           QTest::qWaitFor([&] { return finished.count() == 1; }, 10000);
}

// ---- the ruler follows the page ----

void ViewScrollTest::rulerFollowsEverySidewaysScroll_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("arrow keys") << Way::Keys;
    QTest::newRow("wheel") << Way::Wheel;
    QTest::newRow("scroll bar") << Way::ScrollBar;
    QTest::newRow("focus moving into a block") << Way::FocusIntoBlock;
    QTest::newRow("narrower page swapped in place") << Way::PageSwappedInPlace;
    QTest::newRow("page shown again") << Way::PageReloaded;
    QTest::newRow("drag near the edge") << Way::EdgeDrag;
}

void ViewScrollTest::rulerFollowsEverySidewaysScroll() {
    QFETCH(Way, way);
    MakePageWide();
    if (QTest::currentTestFailed()) {
        return;
    }
    pagimar::TRuler* ruler = window_->ruler();
    QWidget* page = PageWidget();
    // Clear of the blocks, the title and the measuring marks.
    const QPoint empty(300, 120);
    PageScroll before = Scroll();

    switch (way) {
    case Way::Keys:
        QTest::mouseClick(page, Qt::LeftButton, {}, empty);
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(page, Qt::Key_Right);
        }
        break;
    case Way::Wheel:
        for (int i = 0; i < 3; ++i) {
            Wheel(empty, QPoint(-120, 0));
        }
        break;
    case Way::ScrollBar: {
        // A click in the horizontal bar's track, right of its thumb, pages right.
        const int barHeight = page->height() - before.clientHeight;
        QVERIFY(barHeight > 0);
        QTest::mouseClick(page, Qt::LeftButton, {},
                          QPoint(before.clientWidth - 40, before.clientHeight + barHeight / 2));
        break;
    }
    case Way::FocusIntoBlock:
        // The profile block, with its links, at the page's left and the view scrolled to its
        // right end; Tab in the page moves the focus to a link, and the page scrolls to show
        // it.
        TypeIntoField("HorPerfil", "3");
        QTRY_COMPARE_WITH_TIMEOUT(ElementRect("#perfil").x(), 3, 20000);
        for (int i = 0; i < 6; ++i) {
            Wheel(empty, QPoint(-240, 0));
        }
        QTRY_VERIFY_WITH_TIMEOUT(Scroll().x == Scroll().max, 10000);
        QTRY_COMPARE(ruler->Offset(), Scroll().x);
        before = Scroll();
        QVERIFY(RunScript("document.querySelector('#perfil a').getBoundingClientRect().right")
                    .toDouble() < 0);
        QTest::mouseClick(page, Qt::LeftButton, {}, empty);
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(page, Qt::Key_Tab);
            if (QTest::qWaitFor(
                    [&] {
                        return RunScript("!!document.activeElement.closest('#perfil')").toBool();
                    },
                    1000)) {
                break;
            }
        }
        QVERIFY(RunScript("!!document.activeElement.closest('#perfil')").toBool());
        break;
    case Way::PageSwappedInPlace: {
        QVERIFY(RunScript("window.scrollTo(100000, 0); window.scrollX").toDouble() > 400);
        QTRY_VERIFY(ruler->Offset() > 400);
        // The posts block back at the left: the page is no wider than the view, and the view
        // scrolls back to its left edge.
        QSignalSpy shown(window_->webBrowser(), &pagimar::BrowserView::shownInPlace);
        TypeIntoField("HorMen", "10");
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Scroll().x, 0.0, 10000);
        break;
    }
    case Way::PageReloaded: {
        // "Pré-Visualizar" shows the page afresh, which comes back at its scroll position.
        QVERIFY(RunScript("window.scrollTo(250, 0); window.scrollX").toDouble() == 250);
        QTRY_COMPARE(ruler->Offset(), 250.0);
        QSignalSpy loaded(window_->webBrowser(), &QWebEngineView::loadFinished);
        RunScript("window.pagimarTestOldPage = true");
        window_->form()->setCurrentIndex(4);
        QTest::mouseClick(Control<QPushButton>("PreviewBtn"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        QVERIFY(!RunScript("window.pagimarTestOldPage === true").toBool());
        // Scrolled again in the new page.
        Wheel(empty, QPoint(-120, 0));
        break;
    }
    case Way::EdgeDrag: {
        // The profile block dragged to the view's right edge and held there: the view scrolls.
        const QRect profile = ElementRect("#perfil");
        constexpr int kGrip = 150;
        const QPoint from = profile.topLeft() + QPoint(kGrip, 30);
        const int edge = before.clientWidth - 4;
        QVERIFY(Drag(from, QPoint(edge, from.y()), [&] { return Scroll().x >= 60; }));
        // The block stands under the mouse in the page: its grip 150 pixels right of its left.
        QTRY_COMPARE(
            Control<NumberFieldEdit>("HorPerfil")->text().toInt(),
            std::min(pagimar::test::LimitsOf("HorPerfil").max, edge - kGrip + qRound(Scroll().x)));
        break;
    }
    }

    QTRY_VERIFY_WITH_TIMEOUT(Scroll().x != before.x || way == Way::PageSwappedInPlace, 10000);
    // The page may still be scrolling smoothly; the ruler catches up with where it stops.
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), Scroll().x, 10000);
    QVERIFY(Settle());
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), Scroll().x, 10000);
    QCOMPARE(window_->webBrowser()->ScrollPosition().x(), ruler->Offset());
}

// ---- the hair line ----

void ViewScrollTest::hairLineNamesThePagePixelUnderTheMouse() {
    MakePageWide();
    pagimar::TRuler* ruler = window_->ruler();
    const QPoint at(350, 140);
    auto named = [ruler] {
        return ruler->HairLinePos() < 0 ? -1.0 : ruler->ValueAt(QPoint(ruler->HairLinePos(), 5));
    };

    Wheel(at, QPoint(-120, 0));
    QTRY_VERIFY_WITH_TIMEOUT(Scroll().x > 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), Scroll().x, 10000);
    QVERIFY(pagimar::test::MoveMouseInPage(*window_->webBrowser(), at));
    const double pageX = PageMouseX();
    QCOMPARE(pageX, at.x() + Scroll().x);
    QTRY_COMPARE(named(), pageX);

    // The wheel under a still mouse: the line stays under it and names the new pixel.
    Wheel(at, QPoint(-240, 0));
    QTRY_VERIFY_WITH_TIMEOUT(Scroll().x > pageX - at.x(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ruler->Offset(), Scroll().x, 10000);
    QTRY_COMPARE(named(), at.x() + Scroll().x);

    // Away from the view, the line goes.
    QTest::mouseMove(window_->form(), QPoint(20, 20));
    QTRY_COMPARE(ruler->HairLinePos(), -1);
}

// ---- dragging in a scrolled page ----

void ViewScrollTest::dragInAScrolledPageLandsUnderTheMouse_data() {
    QTest::addColumn<QPoint>("grip"); // from the posts block's top-left; negative x: its right
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<int>>("expected");

    // The block at its farthest dragged left by 100 stands 100 nearer, wherever the view was
    // scrolled.
    const int farthest = pagimar::test::LimitsOf("HorMen").max;
    QTest::newRow("moved left") << QPoint(100, 30) << QPoint(-100, 0)
                                << QStringList{"HorMen", "VerMen"}
                                << QList<int>{farthest - 100, 300};
    QTest::newRow("moved left and up")
        << QPoint(100, 30) << QPoint(-300, -40) << QStringList{"HorMen", "VerMen"}
        << QList<int>{farthest - 300, 260};
    QTest::newRow("narrowed") << QPoint(-2, 30) << QPoint(-120, 0)
                              << QStringList{"LarMens", "HorMen"} << QList<int>{360, farthest};
}

void ViewScrollTest::dragInAScrolledPageLandsUnderTheMouse() {
    QFETCH(QPoint, grip);
    QFETCH(QPoint, move);
    QFETCH(QStringList, fields);
    QFETCH(QList<int>, expected);

    MakePageWide();
    // Scrolled to the right end with the wheel, as in a person's hands.
    const QPoint empty(300, 120);
    for (int i = 0; i < 6; ++i) {
        Wheel(empty, QPoint(-240, 0));
    }
    QTRY_VERIFY_WITH_TIMEOUT(Scroll().x == Scroll().max, 10000);
    const double scrolled = Scroll().x;
    QVERIFY(scrolled > 400);
    const QRect block = ElementRect("#postagem");
    QVERIFY(!block.isEmpty());
    const QPoint from(grip.x() >= 0 ? block.left() + grip.x() : block.right() + 1 + grip.x(),
                      block.top() + grip.y());
    QVERIFY(Drag(from, from + move));
    for (int i = 0; i < fields.size(); ++i) {
        const QByteArray name = fields[i].toLatin1();
        QTRY_COMPARE_WITH_TIMEOUT(Control<NumberFieldEdit>(name.constData())->text(),
                                  QString::number(expected[i]), 5000);
    }
    // Dropped, the page is narrower and the view scrolls back; the ruler goes with it.
    QVERIFY(Settle());
    QTRY_COMPARE_WITH_TIMEOUT(window_->ruler()->Offset(), Scroll().x, 10000);
    QTRY_COMPARE(ElementRect("#postagem").x() + qRound(Scroll().x),
                 Control<NumberFieldEdit>("HorMen")->text().toInt());
}

QTEST_MAIN(ViewScrollTest)
#include "view_scroll_test.moc"
