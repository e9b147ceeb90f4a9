#pragma once
// The tap behaviour of everything tappable on the tool pages.
//
// Without an on-tap the element is inert: no gestures (they go to the element below), no hover
// tint, the normal cursor, no keyboard activation. With one: pointer down presses it and scales
// it to 0.98 about its centre (not at motion level off) over 180 ms; a completed tap calls
// on-tap; it takes keyboard focus and Enter or Space calls on-tap; while the mouse hovers, the
// accent green at 6 % is drawn over it within the corner radius, with the click cursor.
//
// The scale is drawn without a graphics effect: an element that paints itself scales its painter
// (pressTransform), and a child is laid out in the scaled rectangle.

#include <QMargins>
#include <functional>
#include <memory>

#include "framework/listenable.h"
#include "shell/panels/kit_style.h"

class QPainter;

namespace quillmark {

namespace framework {
template <class T>
class ImplicitValue;
}

class PressableCard : public KitWidget {
    Q_OBJECT
  public:
    using Callback = std::function<void()>;

    // `child` (may be null for elements that paint themselves) fills the card.
    PressableCard(QWidget* child, Callback onTap, double cornerRadius, QWidget* parent = nullptr);
    ~PressableCard() override;

    QWidget* child() const { return child_; }
    void setChild(QWidget* child);
    // Space between the card's edges and its child.
    void setChildMargins(const QMargins& margins);

    void setOnTap(Callback onTap);
    bool tappable() const { return static_cast<bool>(onTap_); }
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double radius);

    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    // The scale the element is drawn with now.
    double pressScale() const;
    // The hover tint drawn now (transparent when none).
    QColor hoverTint() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

    // Scales `painter` about the centre by the press scale (for elements that paint themselves).
    void pressTransform(QPainter& painter) const;
    // Runs a completed tap.
    void completeTap();

  private:
    class TintOverlay;
    void setPressed(bool pressed);
    void updateTint();
    void applyTappable();
    void applyScale();

    QWidget* child_ = nullptr;
    Callback onTap_;
    double radius_;
    bool pressed_ = false;
    bool hovered_ = false;
    QColor tint_ = Qt::transparent;
    QMargins childMargins_;
    TintOverlay* overlay_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> scale_;
    framework::ListenerHandle scaleTick_;
};

// A pressable card with 12-pixel corners.
class TapArea : public PressableCard {
    Q_OBJECT
  public:
    TapArea(QWidget* child, Callback onTap, QWidget* parent = nullptr);
};

}  // namespace quillmark
