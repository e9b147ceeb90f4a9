#pragma once
// A thin progress line under a strip: it grows from the left with the progress, or spans the
// whole width and fades in with it.

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace quillmark {

// A line 1.5 wide at y = height + 1 from x = 0: with `grow` it ends at width × progress in the
// full colour; without, it spans the width in the colour whose alpha is scaled by the progress.
class ProgressUnderlinePainter {
  public:
    ProgressUnderlinePainter(double progress, bool grow, QColor colour)
        : progress_(progress), grow_(grow), colour_(colour) {}
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const ProgressUnderlinePainter& old) const {
        return progress_ != old.progress_ || grow_ != old.grow_ || colour_ != old.colour_;
    }

  private:
    double progress_;
    bool grow_;
    QColor colour_;
};

// The element that shows the line: 3 pixels high, the painter's box ending 2 pixels above the
// bottom so that the line (drawn one pixel below its box) lies inside the element.
class ProgressUnderline : public QWidget {
  public:
    explicit ProgressUnderline(QColor colour, bool grow = true, QWidget* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return progress_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
    bool grow_;
    double progress_ = 0;
};

}  // namespace quillmark
