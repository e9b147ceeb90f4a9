#pragma once
// The cut tool's preview on the measuring canvas, painted in drawing coordinates while the user
// drags the cut line: the two parts in their colours, the cut line (dashed beyond its ends), the
// pieces of the line inside the plot, the measured side pieces, the cut lengths, each part's
// name and area, the crossing points and the three drag handles. Every size is given in screen
// pixels and multiplied by k = 1 / zoom, so that it keeps its screen size at any zoom.
//
// The polygon routines the preview places its labels with (label point, scaled area) are here
// too; the even-odd point test is the canvases' shared one.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "primer_measure/partition/plot_cut.h"

class QPainter;

namespace quillmark::primer {

inline constexpr QRgb kCutPartOneColour = 0xFF0F8A5F;
inline constexpr QRgb kCutPartTwoColour = 0xFFB7791F;
inline constexpr QRgb kCutRedColour = 0xFFDC2626;
inline constexpr QRgb kCutHandleColour = 0xFF103D32;

// The cut line as n · p = d with n its unit normal (−dy, dx) / length; none for a line shorter
// than 1e-9.
std::optional<std::pair<MeasurePoint, double>> cutLineNormalForm(MeasurePoint start,
                                                                 MeasurePoint end);

// A point for a polygon's label: the area centroid when it lies inside; else the middle of the
// widest inside run of the horizontal line through it; the vertex average for a polygon of no
// area or when no run is found; (0, 0) without points.
MeasurePoint polygonLabelPoint(const std::vector<MeasurePoint>& points);

// The laid-out size of a part label at zoom `zoom` (13 k bold, line height 1.15), plus 10 k
// across and 4 k down.
QSizeF measureCutLabel(const QString& text, double zoom);

// A rotated pill label centred on `centre`: turned by a half turn when it would read upside down,
// a soft shadow, the pill in the background colour (outlined in the text colour when white) and
// the text centred on it. `size` is the text size in screen pixels.
void drawCutLabel(QPainter& canvas, QPointF centre, const QString& text, bool bold,
                  const QColor& textColour, double angle, double size, const QColor& background,
                  double zoom);
// The angle a label is drawn at: above π/2 or not above −π/2 it is turned by π.
double uprightCutLabelAngle(double angle);

class CutPreviewPainter {
  public:
    // `activeHandle`: 0 the start, 1 the end, 2 the middle; any other value none.
    CutPreviewPainter(CutPreview preview, double zoom, double feetPerUnit,
                      nlohmann::ordered_json settings, int activeHandle = -1)
        : preview_(std::move(preview)),
          zoom_(zoom),
          feetPerUnit_(feetPerUnit),
          settings_(std::move(settings)),
          activeHandle_(activeHandle) {}

    // Labels need a finite scale above 0.
    bool showsLabels() const;
    void paint(QPainter& canvas) const;

    // Where the labels go, for the canvas's own checks: each with its text and centre.
    struct Label {
        QString text;
        QPointF centre;
        double angle = 0;
        bool bold = false;
        QColor textColour;
        QColor background;
        double size = 0;
    };
    std::vector<Label> labels() const;

  private:
    double k() const;

    CutPreview preview_;
    double zoom_;
    double feetPerUnit_;
    nlohmann::ordered_json settings_;
    int activeHandle_;
};

// The editor's cut preview for the canvas's overlay pass (the canvas in drawing coordinates):
// painted while the cut tool holds a plot and both ends of its line, at the editor's zoom, with
// the document's feet per pixel and drawing settings and the handle being dragged as the active
// one. Answers whether anything was painted.
bool paintMeasureCutOverlay(QPainter& canvas, const MeasureEditorState& state);

}  // namespace quillmark::primer
