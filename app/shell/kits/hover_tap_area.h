#pragma once
// A tap area that tints itself while the mouse is over it and can be activated from the
// keyboard (Return, Enter or Space while it has the focus). Without a tap action it is disabled:
// no tint, no activation, and the cursor of what lies below.
//
//   new HoverTapArea(child, onTap, radius)   wraps child; isHovered(), showsTint()

#include <QWidget>
#include <functional>

namespace quillmark {

class HoverTapArea : public QWidget {
    Q_OBJECT
  public:
    HoverTapArea(QWidget* child, std::function<void()> onTap, double cornerRadius = 0,
                 QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    bool isHovered() const { return hovered_; }
    // Whether the tint is drawn over the child right now.
    bool showsTint() const;
    // The hover tint (before its 6 % opacity) for the theme in force.
    QColor tintColour() const;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void setHovered(bool hovered);

    QWidget* child_;
    QWidget* tint_;
    std::function<void()> onTap_;
    double radius_;
    bool hovered_ = false;
};

}  // namespace quillmark
