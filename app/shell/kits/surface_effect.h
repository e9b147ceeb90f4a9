#pragma once
// A paint effect for one widget: scale about its centre, a vertical shift, an opacity, and a
// soft shadow of its rounded shape drawn outside it (a glow or a drop shadow). Each part is
// neutral by default; a widget keeps one effect, so a kit element combines its parts here.

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>

namespace quillmark::kit {

struct SoftShadow {
    QColor color = Qt::transparent;  // no shadow while fully transparent
    double blur = 0;                 // blur radius in pixels
    QPointF offset;                  // shift of the shadow against the widget
    double cornerRadius = 0;         // of the widget's rounded shape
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
    const SoftShadow& shadow() const { return shadow_; }
    void setShadow(const SoftShadow& shadow);

    // True when painting through the effect changes nothing.
    bool isNeutral() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

  protected:
    void draw(QPainter* painter) override;

  private:
    double scale_ = 1.0;
    double opacity_ = 1.0;
    double shiftY_ = 0.0;
    SoftShadow shadow_;
    QImage shadowCache_;
    QSize shadowCacheFor_;
};

// The effect of `widget`, created on first use (it replaces any other effect of the widget).
SurfaceEffect* surfaceEffectOf(QWidget* widget);

}  // namespace quillmark::kit
