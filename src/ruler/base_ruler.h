#pragma once

#include "ruler/geometry/ruler_geometry.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <optional>

class QPainter;

namespace pagimar {

// The common part of the ruler: colours, flat or raised look, the unit and the label font.
//
// Colours that are system colours by default (ScaleColor clWindow, TickColor
// clWindowText, and Color from the parent) follow the widget's palette until they are set:
// ScaleColor is the palette's Base, TickColor its WindowText, Color its window background
// (which Qt inherits from the parent). The numbers and half-way marks take the colour of the
// font, which in Qt is the palette's foreground (WindowText).
class TBaseRuler : public QWidget {
    Q_OBJECT

public:
    explicit TBaseRuler(QWidget* parent = nullptr);
    ~TBaseRuler() override;

    bool Flat() const { return flat_; }
    void SetFlat(bool value);

    QColor ScaleColor() const;
    void SetScaleColor(const QColor& value);
    void ResetScaleColor(); // back to following the palette's Base

    QColor TickColor() const;
    void SetTickColor(const QColor& value);
    void ResetTickColor(); // back to following the palette's WindowText

    // The background outside the scale band (the control's Color).
    QColor Color() const;
    void SetColor(const QColor& value);
    void ResetColor(); // back to the palette's (the parent's) window colour

    TRulerUnit Units() const { return units_; }
    void SetUnits(TRulerUnit value) { AssignUnits(value); }

    // The label font: Font's face, bold and italic, with a character-cell height (ascent +
    // descent) of Font's em height in pixels. One QFont serves the three label fonts
    // (horizontal, turned 90 and 270 degrees); the painter turns it.
    const QFont& LabelFont() const { return labelFont_; }
    // How often the label font has been built: by the first paint, and once per change of
    // Font afterwards, never per paint.
    int FontBuildCount() const { return fontBuilds_; }
    // h0: the height of "0" in the canvas's own font (8-point "MS Sans Serif", not Font).
    int CanvasTextHeight() const;

protected:
    // The writer of Units; does nothing in this class.
    virtual void AssignUnits(TRulerUnit value);

    // The base class's paint: the background, and the label font when it is still pending.
    virtual void Paint(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Requests a repaint of the whole control.
    virtual void RequestRepaint();

    const QFontMetrics& LabelMetrics() const { return *labelMetrics_; }
    QColor FontColor() const;

    // Fills the rectangle the way a fill or an inversion reaches it (see FilledArea).
    static void FillArea(QPainter& painter, const ruler::Rect& rect, const QColor& colour);

    TRulerUnit units_ = ruCenti;

private:
    void HandleFontChange();
    void RebuildFonts();
    void FreeFonts();

    bool flat_ = false;
    QColor scaleColor_; // invalid: the palette's Base (clWindow)
    QColor tickColor_;  // invalid: the palette's WindowText (clWindowText)
    QColor color_;      // invalid: the palette's window background
    QFont canvasFont_;
    QFont labelFont_;
    std::optional<QFontMetrics> labelMetrics_;
    bool fontsPending_ = true;
    int fontBuilds_ = 0;
};

} // namespace pagimar
