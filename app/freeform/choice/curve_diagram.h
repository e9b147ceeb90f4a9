#pragma once
// A small explanatory drawing of one curved side: the chord b, the height h at the chord's middle
// and, for a circular arc, the radius R. The measure the user is working on is picked out in
// amber, pulsing while the motion level allows it. The detailed form (with labels) adds end ticks,
// a right-angle mark, the radius and the captions; the compact form sits beside a radio button.

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <optional>

#include "framework/listenable.h"

class QPainter;

namespace quillmark::framework {
class AnimationController;
}

namespace quillmark::freeform {

// The measure a diagram picks out.
enum class CurveDiagramPart { area, chord, height, radius };
// "area", "chord", "height", "radius".
const char* curveDiagramPartName(CurveDiagramPart part);

// Where the chord, the apex and (for an arc) the circle of a diagram of `size` lie.
struct CurveDiagramGeometry {
    double chord = 0;   // length of the chord
    double height = 0;  // apex above the chord's middle
    QPointF left;       // chord ends
    QPointF right;
    QPointF middle;  // chord's middle, on the baseline
    QPointF apex;
    // The arc's circle (arc only).
    double radius = 0;
    QPointF centre;
};
CurveDiagramGeometry curveDiagramGeometry(bool arc, bool detailed, QSizeF size);

// What one paint of the diagram shows; `pulse` is the highlight's current strength (0 … 1).
struct CurveDiagramLook {
    bool arc = false;
    std::optional<CurveDiagramPart> highlight;
    bool detailed = true;
    double pulse = 0;
};

// The highlight colour, amber.
inline const QColor kCurveDiagramAmber{0xF5, 0x9E, 0x0B};

// `colour` moved towards amber by `t` (0 … 1), alpha included.
QColor blendTowardsAmber(const QColor& colour, double t);
// A round-capped stroke; highlighted, its colour moves towards amber by 0.35 + 0.65 × pulse and
// it grows by 1.2 + 1.2 × pulse.
QPen diagramStroke(const QColor& colour, double width, bool highlighted, double pulse);
// Dashes 4 long every 7, the last one cut at `to`; nothing for a zero length.
void diagramDashedLine(QPainter& painter, QPointF from, QPointF to, const QPen& pen);
// Paints the whole diagram into (0, 0, size).
void paintCurveDiagram(QPainter& painter, QSizeF size, const CurveDiagramLook& look);
// Whether a paint of `now` differs from one of `before`: the kind, the highlight, the detail or the
// pulse changed (a pulse that is not a number always counts as changed).
bool curveDiagramNeedsRepaint(const CurveDiagramLook& before, const CurveDiagramLook& now);

class CurveDiagram : public QWidget {
  public:
    // The measure wizard's and curve sheet's diagram: no highlight, 88 high with labels and 28
    // without.
    CurveDiagram(bool arc, bool labelled, QWidget* parent = nullptr);
    // A diagram `size` high (as wide as its place allows) with `highlight` picked out.
    CurveDiagram(bool arc, std::optional<CurveDiagramPart> highlight, int size, bool labelled,
                 QWidget* parent = nullptr);
    ~CurveDiagram() override;

    bool isArc() const { return arc_; }
    void setArc(bool arc);
    bool isLabelled() const { return labelled_; }
    std::optional<CurveDiagramPart> highlight() const { return highlight_; }
    // A different highlight starts the pulse while the diagram is shown (below full motion it
    // holds the highlight steady at full strength); none stops it and sets it back to 0.
    void setHighlight(std::optional<CurveDiagramPart> highlight);
    int diagramSize() const { return size_; }
    void setDiagramSize(int size);

    // The highlight's current strength.
    double pulseValue() const;
    bool isPulsing() const;
    // "curve-diagram-" + "arc" or "parabolic" + ("-" + the highlighted part). It becomes the
    // widget's key unless the owner gave the widget a key of its own.
    QString diagramKey() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void updateKey();
    void syncPulse();

    bool arc_;
    bool labelled_;
    std::optional<CurveDiagramPart> highlight_;
    int size_;
    QString autoKey_;
    std::unique_ptr<framework::AnimationController> pulse_;
    framework::ListenerHandle pulseListener_;
    framework::ListenerHandle motionListener_;
    bool motionWatched_ = false;
};

}  // namespace quillmark::freeform
