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
//
// Every published property has a change signal that fires only when the value read back
// changes: a write of the value already there, or one the writer ignores, emits nothing.
// A palette change that moves a colour still following the palette emits its signal too.
class TBaseRuler : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TRulerUnit Units READ Units WRITE SetUnits NOTIFY UnitsChanged)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat NOTIFY FlatChanged)
    Q_PROPERTY(QColor ScaleColor READ ScaleColor WRITE SetScaleColor RESET ResetScaleColor NOTIFY
                   ScaleColorChanged)
    Q_PROPERTY(QColor TickColor READ TickColor WRITE SetTickColor RESET ResetTickColor NOTIFY
                   TickColorChanged)

public:
    // The ruler's enumerations, registered with the meta-object system so that properties
    // and signals carry them by name. The geometry library has its own copies (it stays
    // free of Qt); ToGeometry below converts, and the two are checked to match.

    // The side of the content area at which the ruler lies.
    enum class TRulerDir { rdTop, rdLeft, rdRight, rdBottom };
    Q_ENUM(TRulerDir)
    enum class TRulerUnit { ruCenti, ruMilli, ruInch, ruPixel, ruNone };
    Q_ENUM(TRulerUnit)
    // hlsLine: a one-pixel line at the position; hlsRect: a band from the start of the ruler
    // up to the position.
    enum class THairLineStyle { hlsLine, hlsRect };
    Q_ENUM(THairLineStyle)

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

signals:
    void UnitsChanged(TRulerUnit units);
    void FlatChanged(bool flat);
    void ScaleColorChanged(const QColor& color);
    void TickColorChanged(const QColor& color);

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
    static void FillArea(QPainter& painter, const ruler::Rect& rect, const QColor& color);

    TRulerUnit units_ = TRulerUnit::ruCenti;

private:
    // Emits ScaleColorChanged and TickColorChanged for the colours whose value moved since
    // the last call (a write, a reset or a palette change).
    void NotifyColors();
    void HandleFontChange();
    void RebuildFonts();
    void FreeFonts();

    bool flat_ = false;
    QColor scaleColor_;         // invalid: the palette's Base (clWindow)
    QColor tickColor_;          // invalid: the palette's WindowText (clWindowText)
    QColor color_;              // invalid: the palette's window background
    QColor notifiedScaleColor_; // the values the change signals last reported
    QColor notifiedTickColor_;
    QFont canvasFont_;
    QFont labelFont_;
    std::optional<QFontMetrics> labelMetrics_;
    bool fontsPending_ = true;
    int fontBuilds_ = 0;
};

using TRulerDir = TBaseRuler::TRulerDir;
using TRulerUnit = TBaseRuler::TRulerUnit;
using THairLineStyle = TBaseRuler::THairLineStyle;

// The same enumerations in the geometry library, value for value.
constexpr ruler::TRulerDir ToGeometry(TRulerDir value) {
    return static_cast<ruler::TRulerDir>(static_cast<int>(value));
}
constexpr ruler::TRulerUnit ToGeometry(TRulerUnit value) {
    return static_cast<ruler::TRulerUnit>(static_cast<int>(value));
}
constexpr ruler::THairLineStyle ToGeometry(THairLineStyle value) {
    return static_cast<ruler::THairLineStyle>(static_cast<int>(value));
}

namespace detail {
constexpr bool SameEnumerator(auto published, auto geometry) {
    return static_cast<int>(published) == static_cast<int>(geometry);
}
} // namespace detail

static_assert(detail::SameEnumerator(TRulerDir::rdTop, ruler::TRulerDir::rdTop) &&
              detail::SameEnumerator(TRulerDir::rdLeft, ruler::TRulerDir::rdLeft) &&
              detail::SameEnumerator(TRulerDir::rdRight, ruler::TRulerDir::rdRight) &&
              detail::SameEnumerator(TRulerDir::rdBottom, ruler::TRulerDir::rdBottom));
static_assert(detail::SameEnumerator(TRulerUnit::ruCenti, ruler::TRulerUnit::ruCenti) &&
              detail::SameEnumerator(TRulerUnit::ruMilli, ruler::TRulerUnit::ruMilli) &&
              detail::SameEnumerator(TRulerUnit::ruInch, ruler::TRulerUnit::ruInch) &&
              detail::SameEnumerator(TRulerUnit::ruPixel, ruler::TRulerUnit::ruPixel) &&
              detail::SameEnumerator(TRulerUnit::ruNone, ruler::TRulerUnit::ruNone));
static_assert(detail::SameEnumerator(THairLineStyle::hlsLine, ruler::THairLineStyle::hlsLine) &&
              detail::SameEnumerator(THairLineStyle::hlsRect, ruler::THairLineStyle::hlsRect));

// The short name of a unit ("cm", "mm", "in", "px", "" for ruNone).
inline const char* RulerUnitName(TRulerUnit unit) {
    return ruler::RulerUnitName(ToGeometry(unit));
}

} // namespace pagimar
