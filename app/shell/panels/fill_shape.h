#pragma once
// A small filled shape of a fixed size (an input's badge box, a stepper row's dot): a rounded
// rectangle, or a circle when the corner radius reaches half its size, painted in a colour asked
// for at each paint so it follows the theme and the owner's state. It takes no pointer input.

#include <QColor>
#include <QSize>
#include <QWidget>
#include <functional>

namespace quillmark {

class FillShape : public QWidget {
  public:
    FillShape(QSize size, double cornerRadius, std::function<QColor()> fill, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double cornerRadius_;
    std::function<QColor()> fill_;
};

}  // namespace quillmark
