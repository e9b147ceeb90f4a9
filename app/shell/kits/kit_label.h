#pragma once
// A text of the kits: wraps at word boundaries, keeps a line height (a multiple of the font
// size), stops after a number of lines with an ellipsis, and reports its height for a width.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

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

class KitLabel : public QWidget {
    Q_OBJECT
  public:
    explicit KitLabel(const QString& text, TextLook look = TextLook(), QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    const TextLook& look() const { return look_; }
    void setLook(const TextLook& look);
    void setColor(const QColor& color);
    void setUnderline(bool underline);

    // Lines the text takes at `width` (after the line limit).
    int lineCountFor(int width) const;
    // True when the text does not fit the line limit at the current width.
    bool isElided() const;
    // The height of one line.
    int lineSpacing() const;
    // The font the text is drawn with.
    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Laid;
    Laid layoutFor(int width) const;

    QString text_;
    TextLook look_;
};

}  // namespace quillmark::kit
