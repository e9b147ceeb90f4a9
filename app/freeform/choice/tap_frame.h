#pragma once
// A frame that reports a tap (a left-button release inside it, or Space/Enter with the focus).
// The tiles of the choice screens are built on it.

#include <QFrame>
#include <functional>

namespace quillmark::freeform {

class TapFrame : public QFrame {
  public:
    explicit TapFrame(std::function<void()> onTap, QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> onTap_;
};

}  // namespace quillmark::freeform
