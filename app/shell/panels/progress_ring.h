#pragma once
// The small turning progress ring the panels show while work runs behind them.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace quillmark {

// A ring of three quarters that turns while it is shown and motion is allowed (it stands still
// when motion is off), drawn with round caps in `colour`, or in the panel palette's muted text
// when none is given.
class ProgressRing : public QWidget {
  public:
    explicit ProgressRing(QWidget* parent = nullptr, int size = 22, QColor colour = {},
                          double strokeWidth = 2.5);

    bool turning() const { return timer_.isActive(); }
    // A known share (held to 0..1) is drawn instead, from twelve o'clock clockwise over a faint
    // whole ring, and the ring stands still; none turns the three quarters again.
    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return fraction_; }
    // Degrees the ring has turned.
    int angle() const { return angle_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QTimer timer_;
    QColor colour_;
    double strokeWidth_;
    int angle_ = 0;
    std::optional<double> fraction_;
};

}  // namespace quillmark
