#pragma once

#include "ruler/base_ruler.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace pagimar {

// The measuring scale along one edge of a content area: a coloured scale band, ticks,
// half-way marks and numbers in centimetres, millimetres, inches or pixels at a zoom in
// percent, with an optional hair line that marks one position and can follow the mouse
// without a repaint. Every position it draws comes from ruler_geometry.h.
//
// The hair line is an overlay: the ruler keeps the set of pixels it has inverted and, when
// HairLinePos moves, asks Qt to repaint only the old and the new line rectangles; that paint
// draws the ruler under them and inverts what is still marked. Any other paint (a property
// change, a resize, an update() from outside, grab()) is a full repaint, which
// removes the line and sets HairLinePos back to -1 (and says so through HairLinePosChanged).
//
// The mouse reaches the host as signals carrying the position in pixels (the control's own
// coordinates) and the value there in the current unit, read the way the numbers are
// computed (ValueAt). Moves are reported with and without a button down. Clicked and
// DoubleClicked are for the left button: a click is a left press and release both on the
// ruler; the second press of a double click gives MousePressed then DoubleClicked, and its
// release no Clicked.
class TRuler : public TBaseRuler {
    Q_OBJECT
    Q_PROPERTY(TRulerDir Direction READ Direction WRITE SetDirection NOTIFY DirectionChanged)
    Q_PROPERTY(int Scale READ Scale WRITE SetScale NOTIFY ScaleChanged)
    Q_PROPERTY(bool HairLine READ HairLine WRITE SetHairLine NOTIFY HairLineChanged)
    Q_PROPERTY(int HairLinePos READ HairLinePos WRITE SetHairLinePos NOTIFY HairLinePosChanged)
    Q_PROPERTY(THairLineStyle HairLineStyle READ HairLineStyle WRITE SetHairLineStyle NOTIFY
                   HairLineStyleChanged)
    Q_PROPERTY(double Offset READ Offset WRITE SetOffset NOTIFY OffsetChanged)
    Q_PROPERTY(bool ShowMinus READ ShowMinus WRITE SetShowMinus NOTIFY ShowMinusChanged)

public:
    explicit TRuler(QWidget* parent = nullptr); // 200 x 33, rdTop, ruCenti, scale 100

    TRulerDir Direction() const { return direction_; }
    void SetDirection(TRulerDir value);

    // Zoom in percent, always at least 1; a value of 0 or less is ignored.
    int Scale() const { return scale_; }
    void SetScale(int value);

    bool HairLine() const { return hairLine_; }
    void SetHairLine(bool value);

    // Pixel along the ruler; -1 means none. Moving it inverts the old and the new line and
    // repaints nothing else; -1 takes the line away the same way.
    int HairLinePos() const { return hairLinePos_; }
    void SetHairLinePos(int value);
    // HairLinePos for the point of the screen `globalPos` (the mouse over the content beside
    // the ruler, say): its position along the ruler, wherever it lies across it.
    void MoveHairLineTo(QPoint globalPos);

    THairLineStyle HairLineStyle() const { return hairLineStyle_; }
    void SetHairLineStyle(THairLineStyle value);

    // Added to every number, in the current unit. Units changes convert it.
    double Offset() const { return offset_; }
    void SetOffset(double value);

    bool ShowMinus() const { return showMinus_; }
    void SetShowMinus(bool value);

    // As computed by the last paint (1.0 each before the first).
    double LabelFactor() const { return labelFactor_; }
    double PixelStep() const { return pixelStep_; }

    // Offset expressed in another unit, computed with the current one.
    double ConvertOffset(TRulerUnit newUnit) const;

    // The value in the current unit at a point of the control, by the conversion the numbers
    // use (offset included; whole pixels, hundredths of an inch), at the current settings.
    double ValueAt(QPoint pixel) const;

    // The screen's logical pixels per inch, unless an override is set (0 clears it).
    double PixelsPerInch() const;
    void SetPixelsPerInchOverride(double ppi);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void DirectionChanged(TRulerDir direction);
    void ScaleChanged(int scale);
    void HairLineChanged(bool on);
    void HairLinePosChanged(int pos);
    void HairLineStyleChanged(THairLineStyle style);
    void OffsetChanged(double offset);
    void ShowMinusChanged(bool show);

    void MousePressed(QPoint pixel, double units, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers);
    void MouseMoved(QPoint pixel, double units, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers);
    void MouseReleased(QPoint pixel, double units, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers);
    void Clicked(QPoint pixel, double units);
    void DoubleClicked(QPoint pixel, double units);
    void Resized(QSize size);

protected:
    void AssignUnits(TRulerUnit value) override;
    void Paint(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void RequestRepaint() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The step and label factor the next paint will use.
    ruler::Step CurrentStep() const;
    void UpdateStep();
    void PaintTicks(QPainter& painter);
    void PaintLabels(QPainter& painter);
    void InvertHairLine();
    void ApplySizePolicy();

    TRulerDir direction_ = TRulerDir::rdTop;
    int scale_ = 100;
    double labelFactor_ = 1.0;
    double pixelStep_ = 1.0;
    bool hairLine_ = false;
    int hairLinePos_ = -1;
    THairLineStyle hairLineStyle_ = THairLineStyle::hlsLine;
    double offset_ = 0.0;
    bool showMinus_ = true;

    double ppiOverride_ = 0;
    QRegion inverted_;   // the pixels the hair line has inverted on the screen
    QRect overlayDirty_; // bounds of the hair-line rectangles waiting for their paint
    bool fullRepaintPending_ = false;
    bool overlayPaint_ = false; // the paint in progress only refreshes hair-line rectangles
    bool clickArmed_ = false;   // a left press on the ruler waits for its release
};

// The window's instance: 33 pixels high, the full width (the host puts it in its layout),
// pixels at scale 100, rdTop, raised, scale band in the palette's Base and ticks in its
// WindowText, no hair line, minus signs shown; Offset 0, font and colour from the window.
inline constexpr int kWindowRulerHeight = 33;
void ConfigureWindowRuler(TRuler& ruler);

} // namespace pagimar
