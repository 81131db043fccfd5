#pragma once

#include "settings/number_field.h"

#include <QAbstractSpinBox>

namespace pagimar {

// A number field with up and down buttons. Unlike QSpinBox it keeps the text exactly as the
// user typed it (an empty field stays empty); the value an action reads is the text read by
// the settings' number-field rules and clamped, and leaving the field puts an out-of-range
// text back to the nearest limit.
class NumberFieldEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    NumberFieldEdit(const NumberFieldLimits& limits, int initial, QWidget* parent = nullptr);

    const NumberFieldLimits& Limits() const { return limits_; }
    // The value an action sees: always within the limits.
    int Value() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::string TextUtf8() const;

    NumberFieldLimits limits_;
};

} // namespace pagimar
