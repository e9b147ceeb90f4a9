#pragma once
// The small turning progress ring the panels show while work runs behind them.

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace quillmark {

// A ring of three quarters that turns while motion is allowed (it stands still when motion is
// off), drawn with round caps in `colour`, or in the panel palette's muted text when none is
// given.
class ProgressRing : public QWidget {
  public:
    explicit ProgressRing(QWidget* parent = nullptr, int size = 22, QColor colour = {},
                          double strokeWidth = 2.5);

    bool turning() const { return timer_.isActive(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QTimer timer_;
    QColor colour_;
    double strokeWidth_;
    int angle_ = 0;
};

}  // namespace quillmark
