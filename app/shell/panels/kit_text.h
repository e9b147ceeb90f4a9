#pragma once
// A text of the kit: wraps at its width, stops after a number of lines with an ellipsis, keeps a
// line height, or shrinks a single line to fit its width (never enlarging it).

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quillmark {

class KitText : public QWidget {
    Q_OBJECT
    // Readable as the text of a label is (accessibility, tests that read what a page shows).
    Q_PROPERTY(QString text READ text WRITE setText)
    // The lines as drawn at the widget's width, for what reads the screen.
    Q_PROPERTY(QStringList shownLines READ shownLines)
  public:
    explicit KitText(const QString& text = QString(), QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    // Sets the font (the kit's fonts come from kitFont).
    void setTextFont(const QFont& font);
    // 0: as many lines as the text needs.
    void setMaxLines(int lines);
    int maxLines() const { return maxLines_; }
    // Multiple of the font size that each line takes; 0 keeps the font's own spacing.
    void setLineHeight(double factor);
    void setTextAlignment(Qt::Alignment alignment);
    // One line, scaled down when it is wider than the widget.
    void setShrinkToFit(bool shrink);

    // The lines as drawn at `width` (after the line limit and the ellipsis).
    QStringList linesAt(int width) const;
    QStringList shownLines() const { return linesAt(width()); }
    // True when the text at `width` does not fit its line limit and ends with an ellipsis.
    bool isElidedAt(int width) const;
    // The font scale a shrink-to-fit text is drawn with at its current width (1: not shrunk).
    double fitScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Laid {
        QStringList lines;
        bool elided = false;
    };
    Laid layoutAt(int width) const;
    double lineAdvance() const;
    QString text_;
    QColor colour_ = Qt::black;
    int maxLines_ = 0;
    double lineHeight_ = 0.0;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool shrink_ = false;
};

}  // namespace quillmark
