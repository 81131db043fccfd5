#include "ruler/ruler.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <qdrawutil.h>

namespace pagimar {

namespace {

QRect ToQRect(const ruler::Rect& rect) {
    const ruler::Rect area = ruler::FilledArea(rect);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

} // namespace

TRuler::TRuler(QWidget* parent) : TBaseRuler(parent) {
    resize(200, 33);
    ApplySizePolicy();
    // Moves without a button pressed are reported too, so a host can follow the mouse.
    setMouseTracking(true);
}

void TRuler::SetDirection(TRulerDir value) {
    if (value == direction_) {
        return;
    }
    const ruler::Size size =
        ruler::SizeAfterTurn(ToGeometry(direction_), ToGeometry(value), width(), height());
    if (size.width != width() || size.height != height()) {
        resize(size.width, size.height);
    }
    direction_ = value;
    ApplySizePolicy();
    updateGeometry();
    RequestRepaint();
    emit DirectionChanged(direction_);
}

void TRuler::SetScale(int value) {
    if (value <= 0 || value == scale_) {
        return;
    }
    scale_ = value;
    RequestRepaint();
    emit ScaleChanged(scale_);
}

void TRuler::SetHairLine(bool value) {
    if (value == hairLine_) {
        return;
    }
    hairLine_ = value;
    RequestRepaint();
    emit HairLineChanged(hairLine_);
}

void TRuler::SetHairLinePos(int value) {
    if (value == hairLinePos_) {
        return;
    }
    InvertHairLine(); // removes the line at the old position
    hairLinePos_ = value;
    InvertHairLine(); // draws it at the new one
    emit HairLinePosChanged(hairLinePos_);
}

void TRuler::SetHairLineStyle(THairLineStyle value) {
    if (value == hairLineStyle_) {
        return;
    }
    hairLineStyle_ = value;
    RequestRepaint();
    emit HairLineStyleChanged(hairLineStyle_);
}

void TRuler::SetOffset(double value) {
    if (value == offset_) {
        return;
    }
    offset_ = value;
    RequestRepaint();
    emit OffsetChanged(offset_);
}

void TRuler::SetShowMinus(bool value) {
    if (value == showMinus_) {
        return;
    }
    showMinus_ = value;
    RequestRepaint();
    emit ShowMinusChanged(showMinus_);
}

void TRuler::MoveHairLineTo(QPoint globalPos) {
    const QPoint local = mapFromGlobal(globalPos);
    SetHairLinePos(ruler::PositionAlong(ToGeometry(direction_), local.x(), local.y()));
}

double TRuler::ConvertOffset(TRulerUnit newUnit) const {
    return ruler::ConvertOffset(offset_, ToGeometry(units_), ToGeometry(newUnit), PixelsPerInch());
}

double TRuler::ValueAt(QPoint pixel) const {
    const int along = ruler::PositionAlong(ToGeometry(direction_), pixel.x(), pixel.y());
    return ruler::ValueAtPixel(along, CurrentStep(), ToGeometry(units_), offset_);
}

double TRuler::PixelsPerInch() const {
    return ppiOverride_ > 0 ? ppiOverride_ : static_cast<double>(logicalDpiX());
}

void TRuler::SetPixelsPerInchOverride(double ppi) {
    if (ppi == ppiOverride_) {
        return;
    }
    ppiOverride_ = ppi;
    RequestRepaint();
}

QSize TRuler::sizeHint() const {
    return ruler::IsHorizontal(ToGeometry(direction_)) ? QSize(200, 33) : QSize(33, 200);
}

QSize TRuler::minimumSizeHint() const {
    return ruler::IsHorizontal(ToGeometry(direction_)) ? QSize(16, 33) : QSize(33, 16);
}

void TRuler::ApplySizePolicy() {
    if (ruler::IsHorizontal(ToGeometry(direction_))) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void TRuler::AssignUnits(TRulerUnit value) {
    if (value == units_) {
        return;
    }
    const double oldOffset = offset_;
    offset_ = ConvertOffset(value);
    units_ = value;
    RequestRepaint();
    // Both are stored before either signal, so a receiver reads a matching pair.
    if (offset_ != oldOffset) {
        emit OffsetChanged(offset_);
    }
    emit UnitsChanged(units_);
}

void TRuler::RequestRepaint() {
    fullRepaintPending_ = true;
    TBaseRuler::RequestRepaint();
}

void TRuler::paintEvent(QPaintEvent* event) {
    // Only a paint that Qt runs for the hair-line rectangles alone keeps the line; anything
    // wider is a repaint of the control, which wipes it.
    overlayPaint_ =
        !fullRepaintPending_ && !overlayDirty_.isEmpty() && overlayDirty_.contains(event->rect());
    fullRepaintPending_ = false;
    overlayDirty_ = QRect();
    if (!overlayPaint_) {
        // This paint forgets the line. Where the line shows outside the area being painted
        // (a partial expose), ask for those pixels as well, so the screen never keeps a line
        // the ruler no longer knows about.
        const QRegion stale = inverted_.subtracted(event->region());
        if (!stale.isEmpty()) {
            fullRepaintPending_ = true;
            update(stale);
        }
    }

    const int oldHairLinePos = hairLinePos_;
    {
        QPainter painter(this);
        Paint(painter);
        if (overlayPaint_ && !inverted_.isEmpty()) {
            // Difference with opaque white is 255 - each channel: the inversion of InvertRect,
            // which leaves the alpha of the backing store opaque.
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            for (const QRect& rect : inverted_) {
                painter.fillRect(rect, Qt::white);
            }
        }
    }
    overlayPaint_ = false;
    // Told only once the paint is over, so a receiver that moves the line again does not
    // do it in the middle of this one.
    if (hairLinePos_ != oldHairLinePos) {
        emit HairLinePosChanged(hairLinePos_);
    }
}

void TRuler::mousePressEvent(QMouseEvent* event) {
    const QPoint pixel = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        clickArmed_ = true;
    }
    emit MousePressed(pixel, ValueAt(pixel), event->button(), event->modifiers());
}

void TRuler::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pixel = event->position().toPoint();
    emit MouseMoved(pixel, ValueAt(pixel), event->buttons(), event->modifiers());
}

void TRuler::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pixel = event->position().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    const bool click = left && clickArmed_ && rect().contains(pixel);
    if (left) {
        clickArmed_ = false;
    }
    const double units = ValueAt(pixel);
    emit MouseReleased(pixel, units, event->button(), event->modifiers());
    if (click) {
        emit Clicked(pixel, units);
    }
}

void TRuler::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: still a press, but it does not arm a click, so
    // its release is none.
    const QPoint pixel = event->position().toPoint();
    const double units = ValueAt(pixel);
    emit MousePressed(pixel, units, event->button(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked(pixel, units);
    }
}

void TRuler::resizeEvent(QResizeEvent* event) {
    TBaseRuler::resizeEvent(event);
    emit Resized(event->size());
}

void TRuler::Paint(QPainter& painter) {
    TBaseRuler::Paint(painter);
    if (!overlayPaint_) {
        // A repaint wipes the hair line, and the ruler forgets its position.
        hairLinePos_ = -1;
        inverted_ = QRegion();
    }
    const int w = width();
    const int h = height();
    if (!Flat()) {
        // The raised 2-pixel edge of DrawEdge(EDGE_RAISED, BF_RECT).
        qDrawWinPanel(&painter, 0, 0, w, h, palette(), false, nullptr);
    }
    const int h0 = CanvasTextHeight();
    FillArea(painter, ruler::ScaleBand(ToGeometry(direction_), w, h, h0, Flat()), ScaleColor());
    UpdateStep();
    PaintTicks(painter);
    PaintLabels(painter);
}

ruler::Step TRuler::CurrentStep() const {
    return ruler::UpdateStep(PixelsPerInch(), scale_, ToGeometry(units_), labelFactor_);
}

void TRuler::UpdateStep() {
    const ruler::Step step = CurrentStep();
    pixelStep_ = step.pixelStep;
    labelFactor_ = step.labelFactor;
}

void TRuler::PaintTicks(QPainter& painter) {
    const QColor color = TickColor();
    for (const ruler::Tick& tick :
         ruler::Ticks(ToGeometry(direction_), width(), height(), pixelStep_)) {
        FillArea(painter, ruler::LinePixels(tick.line), color);
    }
}

void TRuler::PaintLabels(QPainter& painter) {
    const int w = width();
    const int h = height();
    const ruler::TRulerDir direction = ToGeometry(direction_);
    const std::string separator = QLocale().decimalPoint().toStdString();
    const ruler::LabelLayout layout =
        ruler::Labels(ruler::RulerLength(direction, w, h), {pixelStep_, labelFactor_},
                      ToGeometry(units_), offset_, showMinus_, separator);
    const QFontMetrics& metrics = LabelMetrics();
    const int th = metrics.height();
    const QColor color = FontColor();

    for (const int c : layout.halfMarks) {
        FillArea(painter, ruler::LinePixels(ruler::HalfMarkLine(direction, w, h, c, th)), color);
    }

    painter.save();
    painter.setFont(LabelFont());
    painter.setPen(color);
    const double angle = -ruler::LabelEscapement(direction) / 10.0; // Qt turns clockwise
    for (const ruler::NumberLabel& label : layout.numbers) {
        const QString text = QString::fromStdString(label.text);
        const int tw = metrics.horizontalAdvance(text);
        const ruler::Point origin = ruler::LabelOrigin(direction, w, h, label.pos, tw, th);
        painter.save();
        painter.translate(origin.x, origin.y);
        painter.rotate(angle);
        // The origin is the top-left corner of the text cell; Qt draws from the baseline.
        painter.drawText(0, metrics.ascent(), text);
        painter.restore();
    }
    painter.restore();
}

void TRuler::InvertHairLine() {
    if (!hairLine_ || hairLinePos_ == -1) {
        return;
    }
    const QRect rect =
        ToQRect(ruler::HairLineRect(ToGeometry(direction_), ToGeometry(hairLineStyle_), width(),
                                    height(), CanvasTextHeight(), hairLinePos_))
            .intersected(this->rect());
    if (rect.isEmpty()) {
        return; // outside the ruler nothing is visible to invert
    }
    // Inverting twice restores the pixels: the marked set is an exclusive or.
    inverted_ = inverted_.xored(rect);
    overlayDirty_ = overlayDirty_.united(rect);
    update(rect);
}

void ConfigureWindowRuler(TRuler& ruler) {
    ruler.SetUnits(TRulerUnit::ruPixel);
    ruler.SetFlat(false);
    ruler.ResetScaleColor(); // clWindow
    ruler.ResetTickColor();  // clWindowText
    ruler.SetDirection(TRulerDir::rdTop);
    ruler.SetScale(100);
    ruler.SetHairLine(false);
    ruler.SetHairLinePos(-1);
    ruler.SetHairLineStyle(THairLineStyle::hlsLine);
    ruler.SetShowMinus(true);
    ruler.setFixedHeight(kWindowRulerHeight);
    ruler.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace pagimar
