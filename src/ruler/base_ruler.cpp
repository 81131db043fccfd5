#include "ruler/base_ruler.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace pagimar {

TBaseRuler::TBaseRuler(QWidget* parent) : QWidget(parent) {
    // The paint fills every pixel itself, so Qt need not clear the background first; this
    // also keeps a hair-line update from repainting anything but its own rectangles.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas font: 8-point "MS Sans Serif" (fontconfig substitutes a sans
    // face where it is missing). It only measures h0.
    canvasFont_ = QFont(QStringLiteral("MS Sans Serif"));
    canvasFont_.setStyleHint(QFont::SansSerif);
    canvasFont_.setPointSize(8);
    notifiedScaleColor_ = ScaleColor();
    notifiedTickColor_ = TickColor();
}

TBaseRuler::~TBaseRuler() {
    FreeFonts();
}

void TBaseRuler::SetFlat(bool value) {
    if (value == flat_) {
        return;
    }
    flat_ = value;
    RequestRepaint();
    emit FlatChanged(flat_);
}

QColor TBaseRuler::ScaleColor() const {
    return scaleColor_.isValid() ? scaleColor_ : palette().color(QPalette::Base);
}

void TBaseRuler::SetScaleColor(const QColor& value) {
    if (value == ScaleColor() && scaleColor_.isValid()) {
        return;
    }
    scaleColor_ = value;
    RequestRepaint();
    NotifyColors();
}

void TBaseRuler::ResetScaleColor() {
    if (!scaleColor_.isValid()) {
        return;
    }
    scaleColor_ = QColor();
    RequestRepaint();
    NotifyColors();
}

QColor TBaseRuler::TickColor() const {
    return tickColor_.isValid() ? tickColor_ : palette().color(QPalette::WindowText);
}

void TBaseRuler::SetTickColor(const QColor& value) {
    if (value == TickColor() && tickColor_.isValid()) {
        return;
    }
    tickColor_ = value;
    RequestRepaint();
    NotifyColors();
}

void TBaseRuler::ResetTickColor() {
    if (!tickColor_.isValid()) {
        return;
    }
    tickColor_ = QColor();
    RequestRepaint();
    NotifyColors();
}

QColor TBaseRuler::Color() const {
    return color_.isValid() ? color_ : palette().color(backgroundRole());
}

void TBaseRuler::SetColor(const QColor& value) {
    if (value == Color() && color_.isValid()) {
        return;
    }
    color_ = value;
    RequestRepaint();
}

void TBaseRuler::ResetColor() {
    if (!color_.isValid()) {
        return;
    }
    color_ = QColor();
    RequestRepaint();
}

int TBaseRuler::CanvasTextHeight() const {
    return QFontMetrics(canvasFont_, this).height();
}

void TBaseRuler::AssignUnits(TRulerUnit /*value*/) {}

QColor TBaseRuler::FontColor() const {
    return palette().color(foregroundRole());
}

void TBaseRuler::Paint(QPainter& painter) {
    FillArea(painter, {0, 0, width(), height()}, Color());
    if (fontsPending_) {
        fontsPending_ = false;
        RebuildFonts();
    }
}

void TBaseRuler::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    Paint(painter);
}

void TBaseRuler::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        // Font set on the ruler or inherited from its parent.
        HandleFontChange();
        break;
    case QEvent::PaletteChange:
        // The colours that follow the palette (and the font colour) change with it.
        RequestRepaint();
        NotifyColors();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TBaseRuler::RequestRepaint() {
    update();
}

void TBaseRuler::NotifyColors() {
    if (const QColor scale = ScaleColor(); scale != notifiedScaleColor_) {
        notifiedScaleColor_ = scale;
        emit ScaleColorChanged(scale);
    }
    if (const QColor tick = TickColor(); tick != notifiedTickColor_) {
        notifiedTickColor_ = tick;
        emit TickColorChanged(tick);
    }
}

void TBaseRuler::HandleFontChange() {
    RebuildFonts();
    RequestRepaint();
}

void TBaseRuler::FreeFonts() {
    labelMetrics_.reset();
    labelFont_ = QFont();
}

void TBaseRuler::RebuildFonts() {
    FreeFonts();
    const QFont& source = font();
    // Font's em height in pixels (the magnitude of a negative Font height)
    // becomes the label font's cell height.
    int emPixels = source.pixelSize();
    if (emPixels <= 0) {
        emPixels = static_cast<int>(std::lround(source.pointSizeF() * logicalDpiY() / 72.0));
    }
    emPixels = std::max(emPixels, 1);

    QFont label(source.family());
    label.setStyleHint(source.styleHint());
    label.setBold(source.bold());
    label.setItalic(source.italic());
    // Qt sizes fonts by em height; take the largest size whose cell still fits.
    int size = emPixels;
    for (;;) {
        label.setPixelSize(size);
        if (size <= 1 || QFontMetrics(label, this).height() <= emPixels) {
            break;
        }
        --size;
    }
    labelFont_ = label;
    labelMetrics_.emplace(labelFont_, this);
    ++fontBuilds_;
}

void TBaseRuler::FillArea(QPainter& painter, const ruler::Rect& rect, const QColor& color) {
    const ruler::Rect area = ruler::FilledArea(rect);
    if (area.right <= area.left || area.bottom <= area.top) {
        return;
    }
    painter.fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                     color);
}

} // namespace pagimar
