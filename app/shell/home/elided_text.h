#pragma once
// A text of at most `maxLines` lines that ends in an ellipsis when it does not fit.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace quillmark {

class ElidedText : public QWidget {
  public:
    ElidedText(QString text, QFont font, QColor colour, int maxLines,
               Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);
    // Line height as a factor of the font's pixel size (the font's own spacing when 0).
    void setLineHeight(double factor);
    QString text() const { return text_; }
    void setText(const QString& text);
    void setColour(QColor colour);
    // The lines as laid out for `width`, the last one elided when the text is cut.
    QStringList linesFor(double width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    double lineSpacing() const;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QFont font_;
    QColor colour_;
    int maxLines_;
    Qt::Alignment alignment_;
    double lineHeight_ = 0;
};

}  // namespace quillmark
