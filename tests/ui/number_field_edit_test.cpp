// The number field widget against the settings' number-field rules, driven by real key
// presses and clicks.
#include "settings/layout_settings.h"
#include "ui/number_field_edit.h"
#include "window_test_support.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using pagimar::NumberFieldEdit;
using pagimar::NumberFieldLimits;
using pagimar::test::LimitsOf;

namespace {

// What a field ends with, against its limits in the settings table.
enum class Ends { AsTyped, AtMinimum, AtMaximum };

// Plain decimal text, with a leading minus for a negative value and no digit grouping, so it can
// be compared character for character with the field's text().
QString Number(int value) {
    return QString::number(value);
}

} // namespace

// Qt's meta-type system must know both types before addColumn and QFETCH can carry them in the
// test tables. The declarations have to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(NumberFieldLimits)
Q_DECLARE_METATYPE(Ends)

class NumberFieldEditTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row, so no row sees the text or focus left by another.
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
    void tooLongANumberIsCutThenClamped();

private:
    // Puts the field in a shown, active window with a second widget to move the focus to.
    NumberFieldEdit* MakeField(const NumberFieldLimits& limits, int initial);
    // Replaces the field's text through key events, so the widget's own character filter and
    // length limit apply. An empty text leaves the field empty.
    void TypeInto(NumberFieldEdit* field, const QString& text);

    // Owns the other widgets as their parent; null between cleanup() and the next init().
    QWidget* window_ = nullptr;
    // Owned by window_ and valid from init() to cleanup(). Giving it the focus is how a test makes
    // the field lose it.
    QLineEdit* other_ = nullptr;
};

void NumberFieldEditTest::init() {
    window_ = new QWidget;
    new QVBoxLayout(window_);
    other_ = new QLineEdit(window_);
    window_->layout()->addWidget(other_);
}

// Deleting the window deletes other_ and the field from MakeField() too. Setting the pointer to
// null keeps a second call harmless, which matters because tooLongANumberIsCutThenClamped() also
// calls this itself.
void NumberFieldEditTest::cleanup() {
    delete window_;
    window_ = nullptr;
}

// The returned field belongs to window_, so callers must not delete it or use it after cleanup().
// The window is shown and activated before the focus is set, because a widget has the focus only
// while its window is active.
NumberFieldEdit* NumberFieldEditTest::MakeField(const NumberFieldLimits& limits, int initial) {
    auto* field = new NumberFieldEdit(limits, initial, window_);
    window_->layout()->addWidget(field);
    window_->show();
    window_->activateWindow();
    // A timeout gives a warning and the test goes on; the tests that depend on focus check
    // hasFocus() themselves.
    if (!QTest::qWaitForWindowActive(window_)) {
        qWarning("the test window did not become active");
    }
    field->setFocus(Qt::TabFocusReason);
    return field;
}

void NumberFieldEditTest::TypeInto(NumberFieldEdit* field, const QString& text) {
    // Without selecting everything first, Delete would remove at most one character and the new
    // text would mix with the initial value. The field must contain a QLineEdit child, as the
    // result is used unchecked.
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
    QTest::addColumn<Ends>("value");

    QTest::newRow("Opaco emptied") << "Opaco"
                                   << ""
                                   << "" << Ends::AtMinimum;
    QTest::newRow("TextSize emptied") << "TextSize"
                                      << ""
                                      << "" << Ends::AtMinimum;
    QTest::newRow("HorMen lone minus") << "HorMen"
                                       << "-"
                                       << "-" << Ends::AtMinimum;
    // toInt() does not read "1.5", so the expected value is the minimum, not 1 or 2.
    QTest::newRow("VerMen decimal") << "VerMen"
                                    << "1.5"
                                    << "1.5" << Ends::AtMinimum;
    QTest::newRow("AltMens too big") << "AltMens"
                                     << "999"
                                     << "999" << Ends::AtMaximum;
    QTest::newRow("LarMens too small") << "LarMens"
                                       << "20"
                                       << "20" << Ends::AtMinimum;
    QTest::newRow("HorTit in range") << "HorTit"
                                     << "123"
                                     << "123" << Ends::AsTyped;
    QTest::newRow("VerPerfil plus sign") << "VerPerfil"
                                         << "+50"
                                         << "+50" << Ends::AtMinimum;
}

void NumberFieldEditTest::typedTextStaysAsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(Ends, value);
    // The rows hold a field name and the limits are looked up here. A name missing from the table
    // gives null, and QVERIFY ends the test before it is dereferenced.
    const auto* spec = pagimar::FindNumberField(field.toStdString());
    QVERIFY(spec != nullptr);
    const NumberFieldLimits& limits = spec->limits;
    // The row's text is what the row says it is against the table's limits.
    bool reads = false;
    const int number = typed.toInt(&reads);
    // These three checks test the row, not the widget: if the settings' limits change so that,
    // say, 999 is no longer above AltMens's maximum, the row fails here instead of quietly testing
    // another case.
    QVERIFY(value != Ends::AsTyped || (reads && number >= limits.min && number <= limits.max));
    QVERIFY(value != Ends::AtMaximum || (reads && number > limits.max));
    // Text that does not read also counts as the minimum here: "-" leaves reads false and passes,
    // while "20" passes only below limits.min.
    QVERIFY(value != Ends::AtMinimum || !reads || number < limits.min);
    NumberFieldEdit* edit = MakeField(limits, 50);
    TypeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    // number is 0 when the text did not read, but it is used only for AsTyped, where the check
    // above has proved that it reads and is in range.
    const int expected = value == Ends::AtMinimum   ? limits.min
                         : value == Ends::AtMaximum ? limits.max
                                                    : number;
    QCOMPARE(edit->Value(), expected);
}

void NumberFieldEditTest::focusLossClampsOnlyOutOfRange_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ends>("afterFocusLoss");

    QTest::newRow("999 into AltMens") << "AltMens"
                                      << "999" << Ends::AtMaximum;
    QTest::newRow("5 into Opaco") << "Opaco"
                                  << "5" << Ends::AtMinimum;
    QTest::newRow("-40 into HorMen") << "HorMen"
                                     << "-40" << Ends::AtMinimum;
    QTest::newRow("in range kept") << "LarPerfil"
                                   << "333" << Ends::AsTyped;
    QTest::newRow("empty kept") << "TextSize"
                                << "" << Ends::AsTyped;
    QTest::newRow("unreadable kept") << "VerTit"
                                     << "1,5" << Ends::AsTyped;
}

void NumberFieldEditTest::focusLossClampsOnlyOutOfRange() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(Ends, afterFocusLoss);
    const auto* spec = pagimar::FindNumberField(field.toStdString());
    QVERIFY(spec != nullptr);
    const NumberFieldLimits& limits = spec->limits;
    // The row's text is what the row says it is against the table's limits.
    bool reads = false;
    const int number = typed.toInt(&reads);
    QVERIFY(afterFocusLoss != Ends::AtMaximum || (reads && number > limits.max));
    // Stricter than in typedTextStaysAsTyped(): text that does not read is kept on focus loss, so
    // a row expecting the minimum must hold a readable number below it.
    QVERIFY(afterFocusLoss != Ends::AtMinimum || (reads && number < limits.min));
    QVERIFY(afterFocusLoss != Ends::AsTyped || !reads ||
            (number >= limits.min && number <= limits.max));
    NumberFieldEdit* edit = MakeField(limits, 100);
    TypeInto(edit, typed);
    // Without the focus to begin with, no focus loss would follow, and the rows that expect
    // unchanged text would pass without testing anything.
    QVERIFY(edit->hasFocus());
    other_->setFocus(Qt::TabFocusReason);
    QVERIFY(!edit->hasFocus());
    // Unlike Value(), leaving the field rewrites its text, but just for a readable number out of
    // range; "" and "1,5" are expected back unchanged.
    const QString expected = afterFocusLoss == Ends::AtMinimum   ? Number(limits.min)
                             : afterFocusLoss == Ends::AtMaximum ? Number(limits.max)
                                                                 : typed;
    QCOMPARE(edit->text(), expected);
}

void NumberFieldEditTest::keysStepAndClamp_data() {
    QTest::addColumn<NumberFieldLimits>("limits");
    QTest::addColumn<QString>("start");
    // Kept as int, so the rows cast their Qt::Key values: the << of a test row checks that the
    // value's type matches the column's.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");

    // The starts lie less than a step from a limit, a step or more inside, or outside.
    const NumberFieldLimits horMen = LimitsOf("HorMen");
    const NumberFieldLimits opaco = LimitsOf("Opaco");
    // Half a step inside the limit, so a full step would overshoot. With a minimum of 10 and a
    // step of 5, the start is 12, and 12 - 5 = 7 is raised to 10.
    QTest::newRow("down near the minimum stops at it")
        << horMen << Number(horMen.min + horMen.step / 2) << int(Qt::Key_Down)
        << Number(horMen.min);
    QTest::newRow("up near the maximum stops at it")
        << horMen << Number(horMen.max - horMen.step / 2) << int(Qt::Key_Up) << Number(horMen.max);
    // Needs a range at least three steps wide; otherwise the expected result would lie past the
    // maximum.
    QTest::newRow("up by the step") << horMen << Number(horMen.min + 2 * horMen.step)
                                    << int(Qt::Key_Up) << Number(horMen.min + 3 * horMen.step);
    QTest::newRow("down by the step") << opaco << Number(opaco.max - 2 * opaco.step)
                                      << int(Qt::Key_Down) << Number(opaco.max - 3 * opaco.step);
    // The empty field counts as the minimum and the step is then added: with a minimum of 10 and a
    // step of 5 the result is 15, not 10.
    QTest::newRow("empty reads the minimum")
        << opaco << "" << int(Qt::Key_Up) << Number(opaco.min + opaco.step);
    // The result is the maximum itself, not a step below it: the press brings 999 to the limit and
    // takes no further step from there.
    QTest::newRow("out of range first clamps")
        << opaco << "999" << int(Qt::Key_Down) << Number(opaco.max);
    // Ten steps from the minimum, stopped at the maximum when that is nearer.
    QTest::newRow("page up steps ten times")
        << opaco << Number(opaco.min) << int(Qt::Key_PageUp)
        << Number(std::min(opaco.max, opaco.min + 10 * opaco.step));
    QTest::newRow("page up steps ten times inside")
        << horMen << Number(horMen.min) << int(Qt::Key_PageUp)
        << Number(std::min(horMen.max, horMen.min + 10 * horMen.step));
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

    // The text size field: a short one, with its arrows.
    const NumberFieldLimits size = LimitsOf("TextSize");
    // Three steps above the minimum leaves room to move both ways. With a minimum of 6 and a step
    // of 2 this is 12, giving 14 for up and 10 for down.
    const int middle = size.min + 3 * size.step;
    QTest::newRow("up") << Number(middle) << true << Number(middle + size.step);
    QTest::newRow("up at the maximum") << Number(size.max) << true << Number(size.max);
    QTest::newRow("down") << Number(middle) << false << Number(middle - size.step);
    // The start is in range, but less than a step above the minimum; the full step down is what
    // would pass it.
    QTest::newRow("down below the minimum")
        << Number(size.min + size.step / 2) << false << Number(size.min);
}

void NumberFieldEditTest::arrowButtonsStepAndClamp() {
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(QString, result);
    const NumberFieldLimits size = LimitsOf("TextSize");
    NumberFieldEdit* edit = MakeField(size, size.min + 3 * size.step);
    edit->resize(60, 24);
    TypeInto(edit, start);

    QStyleOptionSpinBox option;
    // Copies the field's current rectangle into the option, so it must follow resize(); the button
    // positions are worked out from that rectangle.
    option.initFrom(edit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    // Asks the field's own style where the arrow lies, so the test does not depend on one
    // platform's layout. The rectangle is in the field's coordinates, which mouseClick() expects.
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

    // Typing stops at the field's character limit.
    const NumberFieldLimits horMen = LimitsOf("HorMen");
    const NumberFieldLimits size = LimitsOf("TextSize");
    const QString digits = QStringLiteral("123456789");
    // With a limit of 4, "123456" is typed and "1234" stays: the surplus keys are dropped and the
    // earlier digits are not pushed out. The nine digits are enough only while the limit is below
    // nine.
    QTest::newRow("HorMen's character limit")
        << horMen << digits.left(horMen.maxChars + 2) << digits.left(horMen.maxChars);
    QTest::newRow("TextSize's character limit")
        << size << digits.left(size.maxChars + 1) << digits.left(size.maxChars);
    // A refused letter does not stop the typing; the 2 after it is still taken.
    QTest::newRow("letters are not taken") << horMen << "1a2"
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

// What the manual promises of a 5000 typed into any field of the window: the digits past the
// field's character limit are not taken, and leaving the field puts what is left within the
// limits.
void NumberFieldEditTest::tooLongANumberIsCutThenClamped() {
    const QString typed = QStringLiteral("5000");
    for (const pagimar::NumberFieldSpec& spec : pagimar::NumberFields()) {
        // A window of its own for each field, shown with the field in it.
        cleanup();
        init();
        const NumberFieldLimits& limits = spec.limits;
        NumberFieldEdit* edit = MakeField(limits, limits.min);
        TypeInto(edit, typed);
        // With a limit of 3, "500" is kept; a maximum of 300 then turns it into "300" on leaving,
        // while a maximum of 600 would leave it as it is, provided the minimum is not above 500.
        const QString kept = typed.left(limits.maxChars);
        // A field that had room for all four digits would cut nothing, so the row of the table
        // must allow fewer. The name is passed as the message because a loop, unlike data rows,
        // does not tell which field failed.
        QVERIFY2(limits.maxChars < typed.size(), spec.name);
        QCOMPARE(edit->text(), kept);
        QVERIFY2(edit->hasFocus(), spec.name);
        other_->setFocus(Qt::TabFocusReason);
        QVERIFY2(!edit->hasFocus(), spec.name);
        QCOMPARE(edit->text(), Number(std::clamp(kept.toInt(), limits.min, limits.max)));
    }
}

// Supplies main() with the application object that widgets need. The moc output is included below
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(NumberFieldEditTest)
#include "number_field_edit_test.moc"
