#pragma once
// The small line icons of the home screen (pins, chips, section bar, buttons), drawn as vectors
// so they stay sharp and take any colour.

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quillmark {

enum class HomeIcon {
    pinOutlined,
    pinFilled,
    wrench,
    sparkle,
    openArrow,
    gridView,
    playCircle,
    helpOutline,
    person,
    campaign,
    chevronRight,
    desktop
};

void paintHomeIcon(QPainter& painter, HomeIcon icon, const QRectF& box, const QColor& colour);

// A fixed-size widget showing one icon.
class HomeIconView : public QWidget {
  public:
    HomeIconView(HomeIcon icon, int size, QColor colour, QWidget* parent = nullptr);
    void setColour(QColor colour);
    void setIcon(HomeIcon icon);
    HomeIcon icon() const { return icon_; }
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HomeIcon icon_;
    int size_;
    QColor colour_;
};

}  // namespace quillmark
