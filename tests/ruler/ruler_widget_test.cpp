// The ruler widget's behaviour: initial values, property writers, the hair line as an
// overlay that repaints only its own rectangles, and rendered images checked pixel by pixel.

#include "ruler/ruler.h"
#include "ruler_test_support.h"

#include <QImage>
#include <QMetaEnum>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace pagimar {
namespace {

using test::Flush;
using test::Inverted;
using test::PaintRecorder;
using test::Screen;

QImage Render(TRuler& ruler) {
    return ruler.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of `colour` in column x, counted upwards from the bottom row.
int RunFromBottom(const QImage& image, int x, QRgb color) {
    int n = 0;
    for (int y = image.height() - 1; y >= 0 && image.pixel(x, y) == color; --y) {
        ++n;
    }
    return n;
}

// The 827 x 33 ruler of the window, at 96 pixels per inch.
void MakeWindowRuler(TRuler& ruler) {
    ConfigureWindowRuler(ruler);
    ruler.resize(827, kWindowRulerHeight);
    ruler.SetPixelsPerInchOverride(96);
}

// ---- Initial values and property writers.

TEST(RulerWidget, InitialValues) {
    TRuler ruler;
    EXPECT_EQ(ruler.size(), QSize(200, 33));
    EXPECT_FALSE(ruler.Flat());
    EXPECT_EQ(ruler.Units(), TRulerUnit::ruCenti);
    EXPECT_EQ(ruler.Direction(), TRulerDir::rdTop);
    EXPECT_EQ(ruler.Scale(), 100);
    EXPECT_DOUBLE_EQ(ruler.LabelFactor(), 1.0);
    EXPECT_DOUBLE_EQ(ruler.PixelStep(), 1.0);
    EXPECT_FALSE(ruler.HairLine());
    EXPECT_EQ(ruler.HairLinePos(), -1);
    EXPECT_EQ(ruler.HairLineStyle(), THairLineStyle::hlsLine);
    EXPECT_DOUBLE_EQ(ruler.Offset(), 0.0);
    EXPECT_TRUE(ruler.ShowMinus());
    EXPECT_EQ(ruler.ScaleColor(), ruler.palette().color(QPalette::Base));      // clWindow
    EXPECT_EQ(ruler.TickColor(), ruler.palette().color(QPalette::WindowText)); // clWindowText
    EXPECT_EQ(ruler.FontBuildCount(), 0); // built by the first paint
}

TEST(RulerWidget, BaseRulerIgnoresUnits) {
    TBaseRuler base;
    EXPECT_EQ(base.Units(), TRulerUnit::ruCenti);
    base.SetUnits(TRulerUnit::ruPixel);
    EXPECT_EQ(base.Units(), TRulerUnit::ruCenti);
}

TEST(RulerWidget, UnitsConvertTheOffset) {
    TRuler ruler;
    ruler.SetPixelsPerInchOverride(96);
    ruler.SetOffset(1);
    ruler.SetUnits(TRulerUnit::ruMilli);
    EXPECT_EQ(ruler.Units(), TRulerUnit::ruMilli);
    EXPECT_DOUBLE_EQ(ruler.Offset(), 10);

    ruler.SetOffset(25.4);
    ruler.SetUnits(TRulerUnit::ruInch);
    EXPECT_NEAR(ruler.Offset(), 1.0, 1e-12);

    ruler.SetOffset(2.5);
    ruler.SetUnits(TRulerUnit::ruInch); // the unit already set: nothing changes
    EXPECT_DOUBLE_EQ(ruler.Offset(), 2.5);

    ruler.SetUnits(TRulerUnit::ruPixel);
    EXPECT_NEAR(ruler.Offset(), 240, 1e-9);
    EXPECT_NEAR(ruler.ConvertOffset(TRulerUnit::ruCenti), 6.35, 1e-12);
}

TEST(RulerWidget, NonPositiveScaleIsIgnored) {
    TRuler ruler;
    ruler.SetScale(0);
    EXPECT_EQ(ruler.Scale(), 100);
    ruler.SetScale(-5);
    EXPECT_EQ(ruler.Scale(), 100);
    ruler.SetScale(250);
    EXPECT_EQ(ruler.Scale(), 250);
}

TEST(RulerWidget, DirectionTurnSwapsWidthAndHeight) {
    TRuler left;
    ASSERT_EQ(left.size(), QSize(200, 33));
    left.SetDirection(TRulerDir::rdLeft);
    EXPECT_EQ(left.Direction(), TRulerDir::rdLeft);
    EXPECT_EQ(left.size(), QSize(33, 200));
    left.SetDirection(TRulerDir::rdRight); // still vertical
    EXPECT_EQ(left.size(), QSize(33, 200));
    left.SetDirection(TRulerDir::rdTop);
    EXPECT_EQ(left.size(), QSize(200, 33));

    TRuler bottom;
    bottom.SetDirection(TRulerDir::rdBottom);
    EXPECT_EQ(bottom.Direction(), TRulerDir::rdBottom);
    EXPECT_EQ(bottom.size(), QSize(200, 33));
}

TEST(RulerWidget, WritersRepaintOnlyOnChange) {
    TRuler ruler;
    ruler.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
    Flush();
    PaintRecorder recorder(ruler);

    const auto repaints = [&](const auto& write) {
        recorder.regions.clear();
        write();
        Flush();
        return recorder.regions.size();
    };
    EXPECT_EQ(repaints([&] { ruler.SetFlat(false); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetFlat(true); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetScale(100); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetScale(0); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetScale(200); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetOffset(0); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetOffset(3); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetShowMinus(true); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetShowMinus(false); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetHairLineStyle(THairLineStyle::hlsLine); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetHairLineStyle(THairLineStyle::hlsRect); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetUnits(TRulerUnit::ruCenti); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetUnits(TRulerUnit::ruInch); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetTickColor(Qt::red); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetTickColor(Qt::red); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetScaleColor(Qt::yellow); }), 1u);
    EXPECT_EQ(repaints([&] { ruler.SetScaleColor(Qt::yellow); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetDirection(TRulerDir::rdTop); }), 0u);
    EXPECT_EQ(repaints([&] { ruler.SetDirection(TRulerDir::rdBottom); }), 1u);
    // Without HairLine the position is only stored.
    EXPECT_EQ(repaints([&] { ruler.SetHairLinePos(40); }), 0u);
    EXPECT_EQ(ruler.HairLinePos(), 40);
}

TEST(RulerWidget, LabelFontsBuiltOnceAndRebuiltOnFontChange) {
    TRuler ruler;
    QFont font = ruler.font();
    font.setPixelSize(11);
    ruler.setFont(font); // a change before the first paint already builds them
    EXPECT_EQ(ruler.FontBuildCount(), 1);
    (void)Render(ruler); // the first paint builds them once more
    EXPECT_EQ(ruler.FontBuildCount(), 2);
    (void)Render(ruler);
    (void)Render(ruler);
    EXPECT_EQ(ruler.FontBuildCount(), 2);

    font.setPixelSize(16);
    font.setBold(true);
    ruler.setFont(font);
    EXPECT_EQ(ruler.FontBuildCount(), 3);
    EXPECT_TRUE(ruler.LabelFont().bold());
    // The label font's cell (ascent + descent) is the font's em height.
    EXPECT_LE(QFontMetrics(ruler.LabelFont(), &ruler).height(), 16);
    EXPECT_GE(QFontMetrics(ruler.LabelFont(), &ruler).height(), 12);
    (void)Render(ruler);
    EXPECT_EQ(ruler.FontBuildCount(), 3);
}

TEST(RulerWidget, FontInheritedFromTheParentRebuildsTheLabelFont) {
    QWidget parent;
    auto* ruler = new TRuler(&parent);
    (void)Render(*ruler);
    const int builds = ruler->FontBuildCount();
    QFont font = parent.font();
    font.setPixelSize(20);
    parent.setFont(font);
    EXPECT_EQ(ruler->FontBuildCount(), builds + 1);
}

// ---- Painting.

TEST(RulerWidget, PaintComputesStepAndLabelFactor) {
    TRuler ruler;
    ruler.SetPixelsPerInchOverride(96);
    ruler.SetUnits(TRulerUnit::ruCenti);
    ruler.SetScale(200);
    (void)Render(ruler);
    EXPECT_DOUBLE_EQ(ruler.LabelFactor(), 0.5);
    EXPECT_DOUBLE_EQ(ruler.PixelStep(), 96 / 10.0 * 200 / 100 / 2.54 * 0.5);

    ruler.SetScale(5000); // above 1000: the factor of the previous paint stays
    (void)Render(ruler);
    EXPECT_DOUBLE_EQ(ruler.LabelFactor(), 0.5);
}

// The window's ruler, rendered, column by column: ticks every 10 pixels, 7 long at multiples
// of 50, 5 long elsewhere, none between. The tick colour is set apart from the edge colours
// so that the run of tick pixels from the bottom row is exact.
TEST(RulerWidget, RenderedWindowRulerTickLengthsColumnByColumn) {
    TRuler ruler;
    MakeWindowRuler(ruler);
    const QRgb tick = qRgb(200, 0, 0);
    ruler.SetTickColor(QColor::fromRgb(tick));
    const QImage image = Render(ruler);
    ASSERT_EQ(image.size(), QSize(827, 33));
    EXPECT_DOUBLE_EQ(ruler.PixelStep(), 5.0);
    for (int x = 0; x < image.width(); ++x) {
        const int expected = x % 10 != 0 ? 0 : (x % 50 == 0 ? 7 : 5);
        EXPECT_EQ(RunFromBottom(image, x, tick), expected) << "column " << x;
    }
}

// The same ruler in the window's own colours: the ticks stand in WindowText above the
// 2-pixel raised edge, on the background colour (rows 25 to 30 of 33).
TEST(RulerWidget, RenderedWindowRulerInWindowColors) {
    TRuler ruler;
    MakeWindowRuler(ruler);
    const QImage image = Render(ruler);
    const QRgb ink = ruler.TickColor().rgb();
    const QRgb background = ruler.Color().rgb();
    ASSERT_NE(ink, background);
    for (int x = 2; x < 825; ++x) {
        const int length = x % 10 != 0 ? 0 : (x % 50 == 0 ? 7 : 5);
        for (int y = 25; y <= 30; ++y) {
            const bool onTick = y >= 33 - length;
            EXPECT_EQ(image.pixel(x, y), onTick ? ink : background)
                << "column " << x << " row " << y;
        }
    }
}

TEST(RulerWidget, RenderedNumbersAreCentredAndHalfWayMarksStandBetween) {
    TRuler ruler;
    MakeWindowRuler(ruler);
    const QImage image = Render(ruler);
    const QRgb band = ruler.ScaleColor().rgb();
    const QRgb background = ruler.Color().rgb();
    const QRgb fontColor = ruler.palette().color(QPalette::WindowText).rgb();
    const int th = QFontMetrics(ruler.LabelFont(), &ruler).height();
    const int textTop = 33 - th - 8;

    const auto isInk = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return p != band && p != background;
    };
    // No number at 0: nothing but the band and the background left of the first half mark.
    for (int x = 2; x < 20; ++x) {
        for (int y = textTop; y < 25; ++y) {
            EXPECT_FALSE(isInk(x, y)) << "column " << x << " row " << y;
        }
    }
    for (int c = 50; c <= 800; c += 50) {
        int first = -1;
        int last = -1;
        for (int x = c - 22; x <= c + 22; ++x) {
            for (int y = textTop; y < 25; ++y) {
                if (isInk(x, y)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
        }
        ASSERT_GE(first, 0) << "no number at " << c;
        const double centre = (first + last + 1) / 2.0;
        EXPECT_NEAR(centre, c, 2.0) << "number at " << c;
    }
    // Half-way marks: 3 pixels in the font colour at 25, 75, ..., 825.
    const ruler::Rect mark =
        ruler::LinePixels(ruler::HalfMarkLine(ruler::TRulerDir::rdTop, 827, 33, 25, th));
    for (int c = 25; c < 827; c += 50) {
        for (int y = mark.top; y < mark.bottom; ++y) {
            EXPECT_EQ(image.pixel(c, y), fontColor) << "mark at " << c << " row " << y;
        }
        EXPECT_EQ(mark.bottom - mark.top, 3);
    }
}

// The numbers take the decimal separator of the user's locale (QLocale()): half centimetres
// draw differently under a comma locale, whole numbers of pixels do not.
TEST(RulerWidget, NumbersUseTheLocaleDecimalSeparator) {
    const QLocale saved;
    const auto render = [](TRulerUnit unit, int scale, const QLocale& locale) {
        QLocale::setDefault(locale);
        TRuler ruler;
        ruler.SetPixelsPerInchOverride(96);
        ruler.SetUnits(unit);
        ruler.SetScale(scale);
        ruler.resize(400, 33);
        return Render(ruler);
    };
    const QLocale c(QLocale::C);
    const QLocale german(QLocale::German, QLocale::Germany);
    ASSERT_EQ(german.decimalPoint(), QStringLiteral(","));
    EXPECT_NE(render(TRulerUnit::ruCenti, 200, c), render(TRulerUnit::ruCenti, 200, german));
    EXPECT_EQ(render(TRulerUnit::ruPixel, 100, c), render(TRulerUnit::ruPixel, 100, german));
    QLocale::setDefault(saved);
}

TEST(RulerWidget, FlatRulerHasNoEdge) {
    TRuler ruler;
    MakeWindowRuler(ruler);
    const QRgb background = ruler.Color().rgb();
    const QImage raised = Render(ruler);
    ruler.SetFlat(true);
    const QImage flat = Render(ruler);
    // Left edge, between ticks: the raised edge draws there, the flat ruler does not.
    EXPECT_NE(raised.pixel(0, 5), background);
    EXPECT_EQ(flat.pixel(0, 5), background);
    EXPECT_EQ(flat.pixel(826, 5), background);
    // The band reaches one pixel further to each end.
    const QRgb band = ruler.ScaleColor().rgb();
    const int bandRow = 33 - 8 - 1;
    EXPECT_EQ(flat.pixel(1, bandRow), band);
    EXPECT_EQ(flat.pixel(825, bandRow), band);
    EXPECT_NE(raised.pixel(1, bandRow), band);
}

// Every direction draws its ticks from the edge that faces the content.
TEST(RulerWidget, RenderedTicksInEveryDirection) {
    const QRgb tick = qRgb(0, 0, 200);
    for (const TRulerDir direction :
         {TRulerDir::rdTop, TRulerDir::rdBottom, TRulerDir::rdLeft, TRulerDir::rdRight}) {
        SCOPED_TRACE(static_cast<int>(direction));
        TRuler ruler;
        ruler.SetUnits(TRulerUnit::ruPixel);
        ruler.SetPixelsPerInchOverride(96);
        ruler.SetTickColor(QColor::fromRgb(tick));
        ruler.resize(300, 33);
        ruler.SetDirection(direction);
        const QImage image = Render(ruler);
        for (int c = 0; c < 300; ++c) {
            const int expected = c % 10 != 0 ? 0 : (c % 50 == 0 ? 7 : 5);
            int n = 0;
            for (int i = 0; i < 33; ++i) {
                QPoint p;
                switch (direction) {
                case TRulerDir::rdTop:
                    p = {c, 32 - i};
                    break;
                case TRulerDir::rdBottom:
                    p = {c, i};
                    break;
                case TRulerDir::rdLeft:
                    p = {32 - i, c};
                    break;
                case TRulerDir::rdRight:
                    p = {i, c};
                    break;
                }
                if (image.pixel(p) != tick) {
                    break;
                }
                ++n;
            }
            EXPECT_EQ(n, expected) << "position " << c;
        }
    }
}

// ---- The hair line.

class HairLine : public ::testing::Test {
protected:
    void SetUp() override {
        MakeWindowRuler(ruler);
        ruler.SetHairLine(true);
        ruler.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
        Flush();
        plain = Screen(ruler);
        ASSERT_EQ(plain.size(), QSize(827, 33));
        h0 = ruler.CanvasTextHeight();
    }

    QRect LineRect(int pos) const {
        const ruler::Rect r = ruler::HairLineRect(
            ruler::TRulerDir::rdTop, ToGeometry(ruler.HairLineStyle()), 827, 33, h0, pos);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    // Checks that the screen shows the plain ruler with exactly the pixels of `inverted`
    // inverted.
    void ExpectScreen(const QRegion& inverted) {
        const QImage now = Screen(ruler);
        int wrong = 0;
        for (int y = 0; y < 33; ++y) {
            for (int x = 0; x < 827; ++x) {
                const QRgb want = inverted.contains(QPoint(x, y)) ? Inverted(plain.pixel(x, y))
                                                                  : plain.pixel(x, y);
                if (now.pixel(x, y) != want && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    TRuler ruler;
    QImage plain;
    int h0 = 0;
};

TEST_F(HairLine, MovingItRepaintsOnlyTheOldAndNewLine) {
    PaintRecorder recorder(ruler);
    ruler.SetHairLinePos(100);
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), 100); // the overlay paint keeps the position
    ASSERT_EQ(recorder.regions.size(), 1u);
    EXPECT_EQ(recorder.regions[0], QRegion(LineRect(100)));
    EXPECT_EQ(LineRect(100), QRect(99, 33 - h0 - 7, 1, h0 - 1));
    ExpectScreen(LineRect(100));

    // The same position again draws nothing.
    recorder.regions.clear();
    ruler.SetHairLinePos(100);
    Flush();
    EXPECT_TRUE(recorder.regions.empty());
    ExpectScreen(LineRect(100));

    // A new position: the old line goes, the new one comes, nothing else is repainted.
    recorder.regions.clear();
    ruler.SetHairLinePos(300);
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), 300);
    ASSERT_FALSE(recorder.regions.empty());
    QRegion painted;
    for (const QRegion& region : recorder.regions) {
        painted += region;
    }
    EXPECT_TRUE(QRegion(LineRect(100).united(LineRect(300))).contains(painted.boundingRect()));
    ExpectScreen(LineRect(300));
}

TEST_F(HairLine, ARepaintRemovesItAndForgetsThePosition) {
    ruler.SetHairLinePos(100);
    Flush();
    ASSERT_EQ(ruler.HairLinePos(), 100);
    ruler.update();
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), -1);
    ExpectScreen(QRegion());

    ruler.SetHairLinePos(120);
    Flush();
    ASSERT_EQ(ruler.HairLinePos(), 120);
    (void)ruler.grab(); // rendering is a repaint too
    EXPECT_EQ(ruler.HairLinePos(), -1);
}

TEST_F(HairLine, RectStyleInvertsFromTheStart) {
    ruler.SetHairLineStyle(THairLineStyle::hlsRect);
    Flush();
    ruler.SetHairLinePos(60);
    Flush();
    EXPECT_EQ(LineRect(60), QRect(1, 33 - h0 - 7, 59, h0 - 1));
    ExpectScreen(LineRect(60));
    ruler.SetHairLinePos(30);
    Flush();
    ExpectScreen(LineRect(30));
}

// A repaint of a part of the ruler away from the line still forgets the line, and the line
// does not stay behind on the screen.
TEST_F(HairLine, PartialRepaintElsewhereRemovesTheWholeLine) {
    ruler.SetHairLinePos(400);
    Flush();
    ASSERT_EQ(ruler.HairLinePos(), 400);
    ruler.update(QRect(10, 0, 50, 33));
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), -1);
    ExpectScreen(QRegion());
}

TEST_F(HairLine, OutsideTheRulerInvertsOnlyTheVisiblePart) {
    ruler.SetHairLinePos(5000);
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), 5000);
    ExpectScreen(QRegion());
    ruler.SetHairLinePos(826);
    Flush();
    ExpectScreen(LineRect(826));
}

// Every direction and style, as the window would drive it: moving the line repaints only
// the old and the new rectangle, -1 takes it away the same way, and the screen shows exactly
// the current rectangle inverted.
TEST(HairLineEveryDirection, RepaintsOnlyTheOldAndNewRectangles) {
    struct Case {
        TRulerDir direction;
        THairLineStyle style;
        int from;
        int to;
    };
    const Case cases[] = {
        {TRulerDir::rdTop, THairLineStyle::hlsLine, 100, 300},
        {TRulerDir::rdBottom, THairLineStyle::hlsLine, 300, 100},
        {TRulerDir::rdLeft, THairLineStyle::hlsLine, 40, 150},
        {TRulerDir::rdRight, THairLineStyle::hlsLine, 150, 40},
        {TRulerDir::rdTop, THairLineStyle::hlsRect, 200, 60},
        {TRulerDir::rdBottom, THairLineStyle::hlsRect, 60, 200},
        {TRulerDir::rdLeft, THairLineStyle::hlsRect, 150, 40},
        {TRulerDir::rdRight, THairLineStyle::hlsRect, 40, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QMetaEnum::fromType<TRulerDir>().valueToKey(static_cast<int>(c.direction)));
        SCOPED_TRACE(QMetaEnum::fromType<THairLineStyle>().valueToKey(static_cast<int>(c.style)));
        TRuler ruler;
        ruler.SetPixelsPerInchOverride(96);
        ruler.SetUnits(TRulerUnit::ruPixel);
        ruler.resize(400, 33);
        ruler.SetDirection(c.direction);
        ruler.SetHairLineStyle(c.style);
        ruler.SetHairLine(true);
        ruler.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
        Flush();
        const QImage plain = Screen(ruler);
        const int h0 = ruler.CanvasTextHeight();
        const auto lineAt = [&](int pos) {
            const ruler::Rect r =
                ruler::FilledArea(ruler::HairLineRect(ToGeometry(c.direction), ToGeometry(c.style),
                                                      ruler.width(), ruler.height(), h0, pos));
            return QRegion(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        };
        const auto screenShows = [&](const QRegion& inverted) {
            const QImage now = Screen(ruler);
            int wrong = 0;
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x) {
                    const QRgb want = inverted.contains(QPoint(x, y)) ? Inverted(plain.pixel(x, y))
                                                                      : plain.pixel(x, y);
                    wrong += now.pixel(x, y) != want ? 1 : 0;
                }
            }
            return wrong;
        };
        PaintRecorder recorder(ruler);

        ruler.SetHairLinePos(c.from);
        Flush();
        EXPECT_EQ(recorder.Painted(), lineAt(c.from));
        EXPECT_EQ(screenShows(lineAt(c.from)), 0);

        recorder.regions.clear();
        ruler.SetHairLinePos(c.to);
        Flush();
        const QRegion moved = recorder.Painted();
        EXPECT_TRUE(moved.subtracted(lineAt(c.from) + lineAt(c.to)).isEmpty()) << "too much";
        EXPECT_TRUE(lineAt(c.from).xored(lineAt(c.to)).subtracted(moved).isEmpty())
            << "a changed pixel was not repainted";
        EXPECT_EQ(ruler.HairLinePos(), c.to);
        EXPECT_EQ(screenShows(lineAt(c.to)), 0);

        recorder.regions.clear();
        ruler.SetHairLinePos(-1);
        Flush();
        EXPECT_EQ(recorder.Painted(), lineAt(c.to));
        EXPECT_EQ(screenShows(QRegion()), 0);
    }
}

// Turning the hair line off repaints the ruler, which takes the line away and forgets it;
// turned on again, it shows nothing until a position is written.
TEST_F(HairLine, TurningItOffRemovesItAndOnDrawsNothingYet) {
    ruler.SetHairLinePos(100);
    Flush();
    ExpectScreen(LineRect(100));
    ruler.SetHairLine(false);
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), -1);
    ExpectScreen(QRegion());
    ruler.SetHairLinePos(200); // stored, not drawn
    Flush();
    ExpectScreen(QRegion());
    ruler.SetHairLine(true);
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), -1);
    ExpectScreen(QRegion());
    ruler.SetHairLinePos(200);
    Flush();
    ExpectScreen(LineRect(200));
}

// The helper for a host following the mouse beside the ruler: the screen point's position
// along the ruler, wherever it lies across it.
TEST_F(HairLine, MoveHairLineToTakesThePositionAlongTheRuler) {
    PaintRecorder recorder(ruler);
    ruler.MoveHairLineTo(ruler.mapToGlobal(QPoint(150, 200)));
    Flush();
    EXPECT_EQ(ruler.HairLinePos(), 150);
    EXPECT_EQ(recorder.Painted(), QRegion(LineRect(150)));
    ExpectScreen(LineRect(150));

    TRuler vertical;
    vertical.SetDirection(TRulerDir::rdLeft);
    vertical.MoveHairLineTo(vertical.mapToGlobal(QPoint(-40, 77)));
    EXPECT_EQ(vertical.HairLinePos(), 77);
}

TEST(RulerWidgetConfig, WindowRulerSettings) {
    TRuler ruler;
    ConfigureWindowRuler(ruler);
    EXPECT_EQ(ruler.Units(), TRulerUnit::ruPixel);
    EXPECT_EQ(ruler.Direction(), TRulerDir::rdTop);
    EXPECT_EQ(ruler.Scale(), 100);
    EXPECT_FALSE(ruler.Flat());
    EXPECT_FALSE(ruler.HairLine());
    EXPECT_EQ(ruler.HairLinePos(), -1);
    EXPECT_EQ(ruler.HairLineStyle(), THairLineStyle::hlsLine);
    EXPECT_TRUE(ruler.ShowMinus());
    EXPECT_DOUBLE_EQ(ruler.Offset(), 0.0);
    EXPECT_EQ(ruler.height(), 33);
    EXPECT_EQ(ruler.minimumHeight(), 33);
    EXPECT_EQ(ruler.maximumHeight(), 33);
    EXPECT_EQ(ruler.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(ruler.ScaleColor(), ruler.palette().color(QPalette::Base));
    EXPECT_EQ(ruler.TickColor(), ruler.palette().color(QPalette::WindowText));
}

} // namespace
} // namespace pagimar
