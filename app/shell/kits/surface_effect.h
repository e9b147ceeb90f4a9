#pragma once
// A paint effect for one widget: scale about its centre, a vertical shift, an opacity, and soft
// shadows of its rounded shape drawn outside it (glows or drop shadows, one over another). Each
// part is neutral by default; a widget keeps one effect, so a kit element combines its parts
// here.

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <vector>

namespace quillmark::kit {

struct SoftShadow {
    QColor color = Qt::transparent;  // no shadow while fully transparent
    double blur = 0;                 // blur radius in pixels
    QPointF offset;                  // shift of the shadow against the widget
    double cornerRadius = 0;         // of the widget's rounded shape
    // How far the shape lies inside the widget's edges (a widget with room around its shape).
    QMarginsF inset;
    bool operator==(const SoftShadow&) const = default;
};

class SurfaceEffect : public QGraphicsEffect {
    Q_OBJECT
  public:
    explicit SurfaceEffect(QObject* parent = nullptr);

    double scale() const { return scale_; }
    void setScale(double scale);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    double shiftY() const { return shiftY_; }
    void setShiftY(double pixels);
    // The first shadow (a clear one when there is none).
    const SoftShadow& shadow() const;
    void setShadow(const SoftShadow& shadow);
    // Shadows drawn in their order, the first lowest, all under the widget.
    const std::vector<SoftShadow>& shadows() const { return shadows_; }
    void setShadows(std::vector<SoftShadow> shadows);

    // True when painting through the effect changes nothing.
    bool isNeutral() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

  protected:
    void draw(QPainter* painter) override;

  private:
    double scale_ = 1.0;
    double opacity_ = 1.0;
    double shiftY_ = 0.0;
    // A shadow with its blurred shape, made again when the widget's size or the shape changes.
    struct Cast {
        SoftShadow shadow;
        QImage mask;
        QSize maskFor;
    };
    std::vector<Cast> casts_;
    std::vector<SoftShadow> shadows_;
};

// The effect of `widget`, created on first use (it replaces any other effect of the widget).
SurfaceEffect* surfaceEffectOf(QWidget* widget);

}  // namespace quillmark::kit
