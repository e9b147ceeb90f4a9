#pragma once
// Tweens and implicit animations: values between a begin and an end, and values that glide to
// each new target.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <chrono>
#include <cmath>
#include <utility>

#include "framework/animation_controller.h"
#include "framework/curves.h"
#include "framework/listenable.h"

namespace quillmark::framework {

inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline int lerp(int a, int b, double t) {
    return static_cast<int>(std::lround(a + (b - a) * t));
}
inline QPointF lerp(const QPointF& a, const QPointF& b, double t) {
    return a + (b - a) * t;
}
inline QSizeF lerp(const QSizeF& a, const QSizeF& b, double t) {
    return {lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t)};
}
inline QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    return {lerp(a.topLeft(), b.topLeft(), t), lerp(a.size(), b.size(), t)};
}
inline QColor lerp(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(lerp(a.redF(), b.redF(), t)),
                            static_cast<float>(lerp(a.greenF(), b.greenF(), t)),
                            static_cast<float>(lerp(a.blueF(), b.blueF(), t)),
                            static_cast<float>(lerp(a.alphaF(), b.alphaF(), t)));
}

template <class T>
struct Tween {
    T begin;
    T end;
    T at(double t) const { return lerp(begin, end, t); }
    T at(double t, const Curve& curve) const { return lerp(begin, end, curve.transform(t)); }
};

// A value that animates from where it is to each new target (an implicit animation).
template <class T>
class ImplicitValue : public ChangeNotifier {
  public:
    ImplicitValue(T initial, std::chrono::milliseconds duration, Curve curve = Curves::linear,
                  QObject* host = nullptr)
        : controller_(duration, host),
          curve_(curve),
          begin_(initial),
          end_(initial),
          current_(std::move(initial)) {
        sub_ = controller_.listen([this] {
            current_ = lerp(begin_, end_, curve_.transform(controller_.value()));
            notifyListeners();
        });
    }

    const T& value() const { return current_; }
    const T& target() const { return end_; }
    bool isAnimating() const { return controller_.isAnimating(); }

    void setDuration(std::chrono::milliseconds duration) { controller_.setDuration(duration); }
    void setCurve(Curve curve) { curve_ = curve; }

    // Glides from the current value to `target` (jumps when the duration is zero).
    Future<void> setTarget(T target) {
        begin_ = current_;
        end_ = std::move(target);
        if (controller_.value() == 0.0) {
            // Make sure the restart from 0 is seen as a change.
            current_ = begin_;
        }
        return controller_.forward(0.0);
    }
    // Stops and jumps to `value`.
    void jumpTo(T value) {
        controller_.stop();
        begin_ = end_ = current_ = std::move(value);
        notifyListeners();
    }

    void dispose() override {
        sub_.reset();
        controller_.dispose();
        ChangeNotifier::dispose();
    }

  private:
    AnimationController controller_;
    Curve curve_;
    T begin_, end_, current_;
    ListenerHandle sub_;
};

}  // namespace quillmark::framework
