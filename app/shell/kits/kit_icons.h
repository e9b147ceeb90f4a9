#pragma once
// Icons of the kits. Icons are monochrome shapes that take the colour of their place, so kits
// take a QIcon and draw it tinted. The few shapes the kits draw themselves are here too.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace quillmark::kit {

enum class KitGlyph { forum, info, warning };

// A scalable icon of one of the kits' own shapes.
QIcon glyphIcon(KitGlyph glyph);

// `icon` drawn at `size` × `size` logical pixels in `color` (its shape kept, its colours not).
QPixmap tintedIcon(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// A square widget showing a tinted icon.
class IconView : public QWidget {
    Q_OBJECT
  public:
    IconView(const QIcon& icon, int size, const QColor& color, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    int iconSize() const { return size_; }
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QIcon icon_;
    int size_;
    QColor color_;
};

}  // namespace quillmark::kit
