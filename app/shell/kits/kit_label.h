#pragma once
// The kits' text label: the panels' KitText (wrapping, line limit with an ellipsis, line height,
// height for a width) styled from one look value, the way the kits describe their texts.

#include <QColor>
#include <QFont>
#include <QString>

#include "shell/panels/kit_text.h"

namespace quillmark::kit {

struct TextLook {
    double size = 14;  // logical pixels
    int weight = 400;
    QColor color{0xCB, 0xD5, 0xE1};
    double lineHeight = 0;  // multiple of the size; the font's own spacing when 0
    int maxLines = 0;       // 0: as many as the text needs
    Qt::Alignment align = Qt::AlignLeft;
    bool underline = false;
};

class KitLabel : public KitText {
    Q_OBJECT
  public:
    explicit KitLabel(const QString& text, TextLook look = TextLook(), QWidget* parent = nullptr);

    const TextLook& look() const { return look_; }
    void setLook(const TextLook& look);
    void setColor(const QColor& color);
    void setUnderline(bool underline);

    // Lines the text takes at `width` (after the line limit).
    int lineCountFor(int width) const;
    // True when the text does not fit the line limit at the current width.
    bool isElided() const;
    // The font the text is drawn with.
    QFont textFont() const;

    QSize minimumSizeHint() const override;

  private:
    void applyLook();

    TextLook look_;
};

}  // namespace quillmark::kit
