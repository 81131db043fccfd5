// The number field widget against the settings' number-field rules, driven by real key
// presses and clicks.
#include "settings/layout_settings.h"
#include "ui/number_field_edit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

using pagimar::NumberFieldEdit;
using pagimar::NumberFieldLimits;

Q_DECLARE_METATYPE(NumberFieldLimits)

class NumberFieldEditTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedTextStaysAsTyped_data();
    void typedTextStaysAsTyped();
    void focusLossClampsOnlyOutOfRange_data();
    void focusLossClampsOnlyOutOfRange();
    void keysStepAndClamp_data();
    void keysStepAndClamp();
    void arrowButtonsStepAndClamp_data();
    void arrowButtonsStepAndClamp();
    void characterLimit_data();
    void characterLimit();

private:
    // Puts the field in a shown, active window with a second widget to move the focus to.
    NumberFieldEdit* MakeField(const NumberFieldLimits& limits, int initial);
    void TypeInto(NumberFieldEdit* field, const QString& text);

    QWidget* window_ = nullptr;
    QLineEdit* other_ = nullptr;
};

void NumberFieldEditTest::init() {
    window_ = new QWidget;
    new QVBoxLayout(window_);
    other_ = new QLineEdit(window_);
    window_->layout()->addWidget(other_);
}

void NumberFieldEditTest::cleanup() {
    delete window_;
    window_ = nullptr;
}

NumberFieldEdit* NumberFieldEditTest::MakeField(const NumberFieldLimits& limits, int initial) {
    auto* field = new NumberFieldEdit(limits, initial, window_);
    window_->layout()->addWidget(field);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_)) {
        qWarning("the test window did not become active");
    }
    field->setFocus(Qt::TabFocusReason);
    return field;
}

void NumberFieldEditTest::TypeInto(NumberFieldEdit* field, const QString& text) {
    field->findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Every field of the window, with its own limits: the typed text is kept, and the value an
// action reads is the text read as a number (the minimum when it does not read) and clamped.
void NumberFieldEditTest::typedTextStaysAsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");

    QTest::newRow("Opaco emptied") << "Opaco"
                                   << ""
                                   << "" << 30;
    QTest::newRow("TextSize emptied") << "TextSize"
                                      << ""
                                      << "" << 6;
    QTest::newRow("HorMen lone minus") << "HorMen"
                                       << "-"
                                       << "-" << 3;
    QTest::newRow("VerMen decimal") << "VerMen"
                                    << "1.5"
                                    << "1.5" << 100;
    QTest::newRow("AltMens too big") << "AltMens"
                                     << "999"
                                     << "999" << 800;
    QTest::newRow("LarMens too small") << "LarMens"
                                       << "20"
                                       << "20" << 100;
    QTest::newRow("HorTit in range") << "HorTit"
                                     << "123"
                                     << "123" << 123;
    QTest::newRow("VerPerfil plus sign") << "VerPerfil"
                                         << "+50"
                                         << "+50" << 100;
}

void NumberFieldEditTest::typedTextStaysAsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    const auto* spec = pagimar::FindNumberField(field.toStdString());
    QVERIFY(spec != nullptr);
    NumberFieldEdit* edit = MakeField(spec->limits, 50);
    TypeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->Value(), value);
}

void NumberFieldEditTest::focusLossClampsOnlyOutOfRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("afterFocusLoss");

    QTest::newRow("999 into AltMens") << "AltMens"
                                      << "999"
                                      << "800";
    QTest::newRow("5 into Opaco") << "Opaco"
                                  << "5"
                                  << "30";
    QTest::newRow("-40 into HorMen") << "HorMen"
                                     << "-40"
                                     << "3";
    QTest::newRow("in range kept") << "LarPerfil"
                                   << "333"
                                   << "333";
    QTest::newRow("empty kept") << "TextSize"
                                << ""
                                << "";
    QTest::newRow("unreadable kept") << "VerTit"
                                     << "1,5"
                                     << "1,5";
}

void NumberFieldEditTest::focusLossClampsOnlyOutOfRange() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, afterFocusLoss);
    const auto* spec = pagimar::FindNumberField(field.toStdString());
    QVERIFY(spec != nullptr);
    NumberFieldEdit* edit = MakeField(spec->limits, 100);
    TypeInto(edit, typed);
    QVERIFY(edit->hasFocus());
    other_->setFocus(Qt::TabFocusReason);
    QVERIFY(!edit->hasFocus());
    QCOMPARE(edit->text(), afterFocusLoss);
}

void NumberFieldEditTest::keysStepAndClamp_data() {
    QTest::addColumn<NumberFieldLimits>("limits");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");

    const NumberFieldLimits horMen{3, 800, 50, 3};
    const NumberFieldLimits opaco{30, 100, 10, 3};
    QTest::newRow("down from 10 stops at 3") << horMen << "10" << int(Qt::Key_Down) << "3";
    QTest::newRow("up from 760 stops at 800") << horMen << "760" << int(Qt::Key_Up) << "800";
    QTest::newRow("up by the step") << horMen << "100" << int(Qt::Key_Up) << "150";
    QTest::newRow("down by the step") << opaco << "80" << int(Qt::Key_Down) << "70";
    QTest::newRow("empty reads the minimum") << opaco << "" << int(Qt::Key_Up) << "40";
    QTest::newRow("out of range first clamps") << opaco << "999" << int(Qt::Key_Down) << "100";
    QTest::newRow("page up steps ten times") << opaco << "30" << int(Qt::Key_PageUp) << "100";
}

void NumberFieldEditTest::keysStepAndClamp() {
    QFETCH(NumberFieldLimits, limits);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, result);
    NumberFieldEdit* edit = MakeField(limits, limits.min);
    TypeInto(edit, start);
    QTest::keyClick(edit, static_cast<Qt::Key>(key));
    QCOMPARE(edit->text(), result);
}

void NumberFieldEditTest::arrowButtonsStepAndClamp_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("result");

    QTest::newRow("up") << "12" << true << "14";
    QTest::newRow("up at the maximum") << "26" << true << "26";
    QTest::newRow("down") << "12" << false << "10";
    QTest::newRow("down below the minimum") << "7" << false << "6";
}

void NumberFieldEditTest::arrowButtonsStepAndClamp() {
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, result);
    NumberFieldEdit* edit = MakeField({6, 26, 2, 2}, 12);
    edit->resize(60, 24);
    TypeInto(edit, start);

    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect button = edit->style()->subControlRect(
        QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, edit);
    QVERIFY(button.isValid());
    QTest::mouseClick(edit, Qt::LeftButton, {}, button.center());
    QCOMPARE(edit->text(), result);
}

void NumberFieldEditTest::characterLimit_data() {
    QTest::addColumn<NumberFieldLimits>("limits");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("three characters") << NumberFieldLimits{3, 800, 50, 3} << "12345"
                                      << "123";
    QTest::newRow("two characters") << NumberFieldLimits{6, 26, 2, 2} << "123"
                                    << "12";
    QTest::newRow("letters are not taken") << NumberFieldLimits{3, 800, 50, 3} << "1a2"
                                           << "12";
}

void NumberFieldEditTest::characterLimit() {
    QFETCH(NumberFieldLimits, limits);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    NumberFieldEdit* edit = MakeField(limits, limits.min);
    TypeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
}

QTEST_MAIN(NumberFieldEditTest)
#include "number_field_edit_test.moc"
