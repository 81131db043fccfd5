#include "ui/number_field_edit.h"

#include <QLineEdit>
#include <cstdlib>

namespace pagimar {

NumberFieldEdit::NumberFieldEdit(const NumberFieldLimits& limits, int initial, QWidget* parent)
    : QAbstractSpinBox(parent), limits_(limits) {
    // The character limit is the line edit's own: typing stops at it, pasting is cut there.
    lineEdit()->setMaxLength(limits_.maxChars);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(false);
    SetText(QString::number(initial));
}

std::string NumberFieldEdit::TextUtf8() const {
    return text().toStdString();
}

int NumberFieldEdit::Value() const {
    return NumberFieldValue(TextUtf8(), limits_);
}

void NumberFieldEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
}

void NumberFieldEdit::stepBy(int steps) {
    // Page Up/Down ask for several steps at once; each one clamps like a single step.
    const int direction = steps < 0 ? -1 : 1;
    for (int i = 0; i < std::abs(steps); ++i) {
        SetText(QString::number(StepValue(TextUtf8(), limits_, direction)));
    }
    selectAll();
}

QValidator::State NumberFieldEdit::validate(QString& input, int& pos) const {
    (void)pos;
    // Anything that could be part of a number may be typed; what does not read as a whole
    // number is the reading rule's business, not the keyboard's.
    for (QChar c : input) {
        if (!c.isDigit() && c != u'-' && c != u'+' && c != u'.' && c != u',') {
            return QValidator::Invalid;
        }
    }
    return FitsCharacterLimit(input.toStdString(), limits_) ? QValidator::Acceptable
                                                            : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled NumberFieldEdit::stepEnabled() const {
    // Both arrows always work: a step past a limit lands on the limit.
    return StepUpEnabled | StepDownEnabled;
}

void NumberFieldEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const QString clamped = QString::fromStdString(TextOnFocusLoss(TextUtf8(), limits_));
    if (clamped != text()) {
        SetText(clamped);
    }
}

} // namespace pagimar
