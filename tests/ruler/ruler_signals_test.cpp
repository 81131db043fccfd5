// The ruler as a Qt widget: its published properties through the meta-object system, their
// change signals, and the mouse and resize signals with the position in the ruler's unit.

#include "ruler/ruler.h"
#include "ruler_test_support.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pagimar {
namespace {

using test::Flush;

// A spy on every signal the ruler classes declare (not QWidget's), by name.
class SignalLog {
public:
    explicit SignalLog(const QObject& object) {
        const QMetaObject* meta = object.metaObject();
        for (int i = TBaseRuler::staticMetaObject.methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal) {
                spies_[method.name().toStdString()] = std::make_unique<QSignalSpy>(&object, method);
            }
        }
    }

    // The signals that fired since the last Clear, with their counts.
    std::map<std::string, int> Fired() const {
        std::map<std::string, int> fired;
        for (const auto& [name, spy] : spies_) {
            if (!spy->isEmpty()) {
                fired[name] = static_cast<int>(spy->size());
            }
        }
        return fired;
    }

    QSignalSpy& Spy(const std::string& name) { return *spies_.at(name); }

    void Clear() {
        for (const auto& entry : spies_) {
            entry.second->clear();
        }
    }

private:
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies_;
};

// ---- The enumerations and the properties.

TEST(RulerProperties, EnumerationsKeepTheirNamesAndValues) {
    const auto keys = [](const QMetaEnum& meta) {
        std::vector<std::string> names;
        for (int i = 0; i < meta.keyCount(); ++i) {
            EXPECT_EQ(meta.value(i), i) << meta.key(i);
            names.emplace_back(meta.key(i));
        }
        EXPECT_TRUE(meta.isScoped());
        return names;
    };
    EXPECT_EQ(keys(QMetaEnum::fromType<TRulerDir>()),
              (std::vector<std::string>{"rdTop", "rdLeft", "rdRight", "rdBottom"}));
    EXPECT_EQ(keys(QMetaEnum::fromType<TRulerUnit>()),
              (std::vector<std::string>{"ruCenti", "ruMilli", "ruInch", "ruPixel", "ruNone"}));
    EXPECT_EQ(keys(QMetaEnum::fromType<THairLineStyle>()),
              (std::vector<std::string>{"hlsLine", "hlsRect"}));
    EXPECT_STREQ(QMetaEnum::fromType<TRulerDir>().name(), "TRulerDir");

    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruCenti), "cm");
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruPixel), "px");
    EXPECT_STREQ(RulerUnitName(TRulerUnit::ruNone), "");
}

TEST(RulerProperties, EveryPublishedPropertyHasReaderWriterAndChangeSignal) {
    TRuler ruler;
    const QMetaObject* meta = ruler.metaObject();
    for (const char* name : {"Units", "Flat", "ScaleColor", "TickColor", "Direction", "Scale",
                             "HairLine", "HairLinePos", "HairLineStyle", "Offset", "ShowMinus"}) {
        SCOPED_TRACE(name);
        const int index = meta->indexOfProperty(name);
        ASSERT_GE(index, 0);
        const QMetaProperty property = meta->property(index);
        EXPECT_TRUE(property.isReadable());
        EXPECT_TRUE(property.isWritable());
        ASSERT_TRUE(property.hasNotifySignal());
        EXPECT_EQ(property.notifySignal().name(), QByteArray(name) + "Changed");
    }
    for (const char* name : {"Units", "Direction", "HairLineStyle"}) {
        EXPECT_TRUE(meta->property(meta->indexOfProperty(name)).isEnumType()) << name;
    }
}

// Each row writes through QObject::setProperty, reads back, and expects exactly the
// property's own change signal once, carrying the new value; the same write again emits
// nothing at all. The rows run in order on one ruler, each from the state the last left.
TEST(RulerProperties, WriteReadBackAndChangeSignalOnlyOnChange) {
    struct Row {
        const char* name;
        QVariant written;
        QVariant expected; // read back and carried by the signal
    };
    const Row rows[] = {
        {"Units", QVariant::fromValue(TRulerUnit::ruPixel),
         QVariant::fromValue(TRulerUnit::ruPixel)},
        {"Units", QStringLiteral("ruMilli"), QVariant::fromValue(TRulerUnit::ruMilli)}, // by name
        {"Flat", true, true},
        {"ScaleColor", QColor(Qt::yellow), QColor(Qt::yellow)},
        {"TickColor", QColor(200, 0, 0), QColor(200, 0, 0)},
        {"Direction", QVariant::fromValue(TRulerDir::rdLeft),
         QVariant::fromValue(TRulerDir::rdLeft)},
        {"Direction", QStringLiteral("rdRight"), QVariant::fromValue(TRulerDir::rdRight)},
        {"Scale", 250, 250},
        {"HairLine", true, true},
        {"HairLinePos", 40, 40},
        {"HairLinePos", -1, -1},
        {"HairLineStyle", QVariant::fromValue(THairLineStyle::hlsRect),
         QVariant::fromValue(THairLineStyle::hlsRect)},
        {"Offset", 2.5, 2.5},
        {"ShowMinus", false, false},
    };
    TRuler ruler;
    SignalLog log(ruler);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string signal = std::string(row.name) + "Changed";
        log.Clear();
        ASSERT_TRUE(ruler.setProperty(row.name, row.written));
        EXPECT_EQ(ruler.property(row.name), row.expected);
        ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{signal, 1}}));
        EXPECT_EQ(log.Spy(signal).at(0).at(0), row.expected);

        log.Clear();
        ASSERT_TRUE(ruler.setProperty(row.name, row.written));
        EXPECT_EQ(ruler.property(row.name), row.expected);
        EXPECT_TRUE(log.Fired().empty());
    }
}

// Writes the writer ignores change nothing and say nothing.
TEST(RulerProperties, IgnoredWritesEmitNothing) {
    TRuler ruler;
    SignalLog log(ruler);
    ruler.setProperty("Scale", 0);
    ruler.setProperty("Scale", -5);
    EXPECT_EQ(ruler.Scale(), 100);
    ruler.SetDirection(TRulerDir::rdTop);
    ruler.SetOffset(0.0);
    ruler.SetHairLinePos(-1);
    EXPECT_TRUE(log.Fired().empty());

    TBaseRuler base; // its Units writer does nothing
    SignalLog baseLog(base);
    base.setProperty("Units", QVariant::fromValue(TRulerUnit::ruPixel));
    EXPECT_EQ(base.Units(), TRulerUnit::ruCenti);
    EXPECT_TRUE(baseLog.Fired().empty());
}

// A unit change converts a non-zero Offset: both signals fire, after both values are stored.
TEST(RulerProperties, UnitsChangeReportsTheConvertedOffset) {
    TRuler ruler;
    ruler.SetOffset(1);
    SignalLog log(ruler);
    std::vector<TRulerUnit> unitsSeenByOffset;
    const QObject scope;
    QObject::connect(&ruler, &TRuler::OffsetChanged, &scope,
                     [&] { unitsSeenByOffset.push_back(ruler.Units()); });
    ruler.SetUnits(TRulerUnit::ruMilli);
    ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"OffsetChanged", 1}, {"UnitsChanged", 1}}));
    EXPECT_DOUBLE_EQ(log.Spy("OffsetChanged").at(0).at(0).toDouble(), 10);
    EXPECT_EQ(unitsSeenByOffset, (std::vector<TRulerUnit>{TRulerUnit::ruMilli}));

    // With Offset 0 the conversion leaves it 0: only Units changes.
    ruler.SetOffset(0);
    log.Clear();
    ruler.SetUnits(TRulerUnit::ruInch);
    EXPECT_EQ(log.Fired(), (std::map<std::string, int>{{"UnitsChanged", 1}}));
}

// The colours that follow the palette: a reset back to the palette's colour, and a palette
// change, emit only when the colour read back moves; a set colour ignores the palette.
TEST(RulerProperties, ColorsFollowingThePaletteReportItsChanges) {
    TRuler ruler;
    SignalLog log(ruler);
    const QColor base = ruler.palette().color(QPalette::Base);

    ruler.SetScaleColor(base); // pins the colour it already shows: no change to report
    EXPECT_TRUE(log.Fired().empty());
    ruler.metaObject()->property(ruler.metaObject()->indexOfProperty("ScaleColor")).reset(&ruler);
    EXPECT_TRUE(log.Fired().empty());

    ruler.SetTickColor(Qt::red);
    log.Clear();
    ruler.ResetTickColor();
    EXPECT_EQ(log.Fired(), (std::map<std::string, int>{{"TickColorChanged", 1}}));
    EXPECT_EQ(ruler.TickColor(), ruler.palette().color(QPalette::WindowText));

    QPalette palette = ruler.palette();
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::WindowText, QColor(4, 5, 6));
    log.Clear();
    ruler.setPalette(palette);
    ASSERT_EQ(log.Fired(),
              (std::map<std::string, int>{{"ScaleColorChanged", 1}, {"TickColorChanged", 1}}));
    EXPECT_EQ(log.Spy("ScaleColorChanged").at(0).at(0).value<QColor>(), QColor(1, 2, 3));

    ruler.SetScaleColor(Qt::green);
    palette.setColor(QPalette::Base, QColor(7, 8, 9));
    log.Clear();
    ruler.setPalette(palette); // the band keeps its own colour
    EXPECT_TRUE(log.Fired().empty());
    EXPECT_EQ(ruler.ScaleColor(), QColor(Qt::green));
}

// A repaint forgets the hair line; the position reads -1 afterwards and the signal says so
// once the paint is over.
TEST(RulerProperties, RepaintThatForgetsTheHairLineReportsIt) {
    TRuler ruler;
    ruler.SetHairLine(true);
    ruler.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
    Flush();
    ruler.SetHairLinePos(100);
    Flush();
    ASSERT_EQ(ruler.HairLinePos(), 100);

    SignalLog log(ruler);
    std::vector<bool> paintingWhenTold;
    const QObject scope;
    QObject::connect(&ruler, &TRuler::HairLinePosChanged, &scope,
                     [&] { paintingWhenTold.push_back(ruler.paintingActive()); });
    ruler.update();
    Flush();
    ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"HairLinePosChanged", 1}}));
    EXPECT_EQ(log.Spy("HairLinePosChanged").at(0).at(0).toInt(), -1);
    EXPECT_EQ(paintingWhenTold, (std::vector<bool>{false}));

    log.Clear();
    ruler.update(); // nothing left to forget
    Flush();
    EXPECT_TRUE(log.Fired().empty());
}

// ---- Mouse and resize.

// The 827 x 33 window ruler at 96 pixels per inch, shown, with the unit and zoom of a case.
class RulerMouse : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigureWindowRuler(ruler);
        ruler.resize(827, kWindowRulerHeight);
        ruler.SetPixelsPerInchOverride(96);
        ruler.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
        Flush();
    }

    void TearDown() override {
        // Leaves no button down in QTest's own record for the next test.
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {5, 5});
    }

    TRuler ruler;
};

struct Reading {
    QPoint pixel;
    double units;
};

Reading Read(const QList<QVariant>& arguments) {
    return {arguments.at(0).toPoint(), arguments.at(1).toDouble()};
}

// Press, drag, release and double-click, read in centimetres and in pixels: each signal
// carries the pixel and the value there as the numbers count it.
TEST_F(RulerMouse, SignalsCarryThePixelAndTheValueInTheUnit) {
    struct Case {
        TRulerUnit units;
        int scale;
        double offset;
        QPoint press, move, release, doubleClick;
        double pressUnits, moveUnits, releaseUnits, doubleClickUnits;
    };
    const double cmPerPixel = 25.4 / 96 / 10;
    const Case cases[] = {
        // Pixels at actual size read the pixel itself, wherever across the ruler.
        {TRulerUnit::ruPixel, 100, 0, {50, 20}, {123, 3}, {400, 30}, {800, 10}, 50, 123, 400, 800},
        // At 200 % a screen pixel is half a pixel, rounded as the numbers are: halves to even.
        {TRulerUnit::ruPixel, 200, 0, {50, 20}, {121, 3}, {123, 30}, {801, 10}, 25, 60, 62, 400},
        // The offset is added, as to the numbers (-100: the number at 50 reads -50).
        {TRulerUnit::ruPixel, 100, -100, {50, 20}, {100, 3}, {30, 30}, {826, 10}, -50, 0, -70, 726},
        // Centimetres: 96 / 2.54 pixels each, not rounded.
        {TRulerUnit::ruCenti,
         100,
         0,
         {378, 20},
         {189, 3},
         {1, 30},
         {800, 10},
         378 * cmPerPixel,
         189 * cmPerPixel,
         cmPerPixel,
         800 * cmPerPixel},
        {TRulerUnit::ruCenti,
         200,
         1.5,
         {378, 20},
         {2, 3},
         {40, 30},
         {800, 10},
         1.5 + 378 * cmPerPixel / 2,
         1.5 + cmPerPixel,
         1.5 + 20 * cmPerPixel,
         1.5 + 400 * cmPerPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QMetaEnum::fromType<TRulerUnit>().valueToKey(static_cast<int>(c.units)) +
                     std::string(" at ") + std::to_string(c.scale));
        ruler.SetOffset(0);
        ruler.SetUnits(c.units);
        ruler.SetScale(c.scale);
        ruler.SetOffset(c.offset);
        Flush();
        SignalLog log(ruler);

        QTest::mousePress(&ruler, Qt::LeftButton, Qt::ShiftModifier, c.press);
        QTest::mouseMove(&ruler, c.move); // with the button down
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, c.release);
        QTest::mouseDClick(&ruler, Qt::LeftButton, {}, c.doubleClick);
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, c.doubleClick);

        ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"MousePressed", 2},
                                                           {"MouseMoved", 1},
                                                           {"MouseReleased", 2},
                                                           {"Clicked", 1},
                                                           {"DoubleClicked", 1}}));
        const auto expect = [](const QList<QVariant>& arguments, QPoint pixel, double units) {
            const Reading reading = Read(arguments);
            EXPECT_EQ(reading.pixel, pixel);
            EXPECT_NEAR(reading.units, units, 1e-9) << "at " << pixel.x() << "," << pixel.y();
        };
        QSignalSpy& pressed = log.Spy("MousePressed");
        expect(pressed.at(0), c.press, c.pressUnits);
        EXPECT_EQ(pressed.at(0).at(2).value<Qt::MouseButton>(), Qt::LeftButton);
        EXPECT_EQ(pressed.at(0).at(3).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        expect(log.Spy("MouseMoved").at(0), c.move, c.moveUnits);
        EXPECT_EQ(log.Spy("MouseMoved").at(0).at(2).value<Qt::MouseButtons>(),
                  Qt::MouseButtons(Qt::LeftButton));
        expect(log.Spy("MouseReleased").at(0), c.release, c.releaseUnits);
        expect(log.Spy("Clicked").at(0), c.release, c.releaseUnits);
        expect(pressed.at(1), c.doubleClick, c.doubleClickUnits);
        expect(log.Spy("DoubleClicked").at(0), c.doubleClick, c.doubleClickUnits);
        // The value is the one ValueAt gives for the same point.
        EXPECT_EQ(Read(pressed.at(0)).units, ruler.ValueAt(c.press));
    }
}

// Where the ruler draws a number, the mouse reads that number.
TEST_F(RulerMouse, PositionOfANumberReadsThatNumber) {
    for (const int scale : {100, 200, 50}) {
        SCOPED_TRACE(scale);
        ruler.SetScale(scale);
        ruler.SetOffset(-30);
        const ruler::LabelLayout layout =
            ruler::Labels(827, ruler::UpdateStep(96, scale, ruler::TRulerUnit::ruPixel, 1.0),
                          ruler::TRulerUnit::ruPixel, -30, true, ".");
        ASSERT_FALSE(layout.numbers.empty());
        for (const ruler::NumberLabel& label : layout.numbers) {
            EXPECT_EQ(ruler.ValueAt({label.pos, 12}), label.value) << label.text;
        }
    }
}

// A vertical ruler measures along its height.
TEST_F(RulerMouse, VerticalRulerReadsAlongItsHeight) {
    TRuler vertical;
    vertical.SetPixelsPerInchOverride(96);
    vertical.SetUnits(TRulerUnit::ruPixel);
    vertical.SetDirection(TRulerDir::rdLeft);
    vertical.resize(33, 300);
    SignalLog log(vertical);
    QTest::mousePress(&vertical, Qt::LeftButton, {}, {10, 77});
    QTest::mouseRelease(&vertical, Qt::LeftButton, {}, {10, 77});
    const Reading reading = Read(log.Spy("MousePressed").at(0));
    EXPECT_EQ(reading.pixel, QPoint(10, 77));
    EXPECT_EQ(reading.units, 77);
}

// Moves without a button are reported too (the ruler tracks the mouse).
TEST_F(RulerMouse, HoverMovesAreReported) {
    SignalLog log(ruler);
    QTest::mouseMove(&ruler, {300, 16});
    Flush();
    ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"MouseMoved", 1}}));
    const QList<QVariant> moved = log.Spy("MouseMoved").at(0);
    EXPECT_EQ(Read(moved).pixel, QPoint(300, 16));
    EXPECT_EQ(Read(moved).units, 300);
    EXPECT_EQ(moved.at(2).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::NoButton));
}

// The order of a double click: press, release, click, then the second press and the double
// click, and a release that is no second click.
TEST_F(RulerMouse, DoubleClickSequence) {
    std::vector<std::string> order;
    const QObject scope; // disconnects the lambdas before `order` goes
    QObject::connect(&ruler, &TRuler::MousePressed, &scope, [&] { order.push_back("pressed"); });
    QObject::connect(&ruler, &TRuler::MouseReleased, &scope, [&] { order.push_back("released"); });
    QObject::connect(&ruler, &TRuler::Clicked, &scope, [&] { order.push_back("clicked"); });
    QObject::connect(&ruler, &TRuler::DoubleClicked, &scope, [&] { order.push_back("double"); });
    const QPoint at(60, 20);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, at);
    QTest::mouseDClick(&ruler, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, at);
    EXPECT_EQ(order, (std::vector<std::string>{"pressed", "released", "clicked", "pressed",
                                               "double", "released"}));
}

// A click is a left press and release both on the ruler.
TEST_F(RulerMouse, ClickNeedsTheLeftButtonReleasedOnTheRuler) {
    SignalLog log(ruler);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, {60, 20});
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {900, 20}); // dragged off the end
    QTest::mousePress(&ruler, Qt::RightButton, {}, {60, 20});
    QTest::mouseRelease(&ruler, Qt::RightButton, {}, {60, 20});
    QTest::mouseDClick(&ruler, Qt::RightButton, {}, {60, 20});
    QTest::mouseRelease(&ruler, Qt::RightButton, {}, {60, 20});
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {60, 20}); // no press before it
    ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"MousePressed", 3}, {"MouseReleased", 4}}));
    EXPECT_EQ(log.Spy("MouseReleased").at(0).at(2).value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(log.Spy("MouseReleased").at(1).at(2).value<Qt::MouseButton>(), Qt::RightButton);
}

TEST(RulerResize, ResizedCarriesTheNewSizeOnlyWhenItChanges) {
    QWidget host;
    host.resize(900, 400);
    auto* ruler = new TRuler(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Flush();
    SignalLog log(*ruler);
    ruler->resize(500, 33);
    Flush();
    ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"Resized", 1}}));
    EXPECT_EQ(log.Spy("Resized").at(0).at(0).toSize(), QSize(500, 33));

    log.Clear();
    ruler->resize(500, 33);
    ruler->SetDirection(TRulerDir::rdBottom); // keeps its size
    Flush();
    EXPECT_EQ(log.Fired(), (std::map<std::string, int>{{"DirectionChanged", 1}}));

    log.Clear();
    ruler->SetDirection(TRulerDir::rdLeft); // turns: width and height swap
    Flush();
    ASSERT_EQ(log.Fired(), (std::map<std::string, int>{{"DirectionChanged", 1}, {"Resized", 1}}));
    EXPECT_EQ(log.Spy("Resized").at(0).at(0).toSize(), QSize(33, 500));
}

} // namespace
} // namespace pagimar
