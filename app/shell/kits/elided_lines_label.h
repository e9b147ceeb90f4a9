#pragma once
// A label that keeps its text to a number of lines of the width it is given.

#include <QLabel>
#include <QString>
#include <QStringList>

namespace quillmark::kit {

// A plain text kept to at most `maxLines` lines of the width it is given: a longer text ends its
// last line in an ellipsis, and a word wider than the whole width (a file name) is cut on its
// line. The whole text is its tooltip; its height follows its width.
class ElidedLinesLabel : public QLabel {
  public:
    ElidedLinesLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
    const QString& fullText() const { return full_; }
    // Lines `spacing` logical pixels apart instead of the font's own spacing (0: the font's).
    void setLineSpacing(double spacing);
    double lineSpacing() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QStringList linesFor(int width) const;
    void follow();
    QString full_;
    int maxLines_;
    double lineSpacing_ = 0;
};

}  // namespace quillmark::kit
