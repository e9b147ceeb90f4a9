#pragma once
// The ink ripple of tappable surfaces: a splash that grows from the press point and a
// highlight while pressed, both fading out after release, clipped to the surface's rounded
// shape. It covers its parent, paints over it and lets every input through.

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <memory>

namespace quillmark::framework {
class AnimationController;
}

namespace quillmark::kit {

class InkOverlay : public QWidget {
    Q_OBJECT
  public:
    InkOverlay(QWidget* surface, QColor color, double cornerRadius);
    ~InkOverlay() override;

    void setColor(const QColor& color) { color_ = color; }
    void setCornerRadius(double radius) { radius_ = radius; }

    void press(const QPointF& at);
    void release();
    // Strength of the ink now (0 when nothing shows).
    double inkOpacity() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QColor color_;
    double radius_;
    QPointF origin_;
    bool down_ = false;
    std::unique_ptr<framework::AnimationController> spread_;
    std::unique_ptr<framework::AnimationController> fade_;
};

}  // namespace quillmark::kit
