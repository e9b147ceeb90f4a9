#pragma once
// The rounded pill behind the chips and badges of the community screens, and the label style
// they share.

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace quillmark {

// A widget painting a fully rounded fill with an optional 1 px border; its children sit in a
// row with the given side spacing.
class CommunityPill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double cornerRadius READ cornerRadius)
  public:
    CommunityPill(QColor fill, QColor border, int sidePadding, int verticalPadding,
                  QWidget* parent = nullptr);
    QHBoxLayout* row() const { return row_; }
    QColor fill() const { return fill_; }
    // Rounds the corners by `radius` instead of fully (a negative radius: fully again).
    void setCornerRadius(double radius);
    // The radius the corners are drawn with now.
    double cornerRadius() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fill_;
    QColor border_;
    double cornerRadius_ = -1;
    QHBoxLayout* row_;
};

// A label of the community screens: font size and weight (400..900) and colour.
QLabel* communityLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent = nullptr);
// A text of the community screens kept to at most `maxLines` lines of the width it is given: a
// longer text ends its last line in an ellipsis, a word wider than the whole width is cut on its
// line. The whole text is its tooltip.
class CommunityLinesLabel : public QLabel {
  public:
    CommunityLinesLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
    const QString& fullText() const { return full_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QStringList linesFor(int width) const;
    void follow();
    QString full_;
    int maxLines_;
};
// A `CommunityLinesLabel` in the community label style.
CommunityLinesLabel* communityLinesLabel(const QString& text, int maxLines, double size, int weight,
                                         const QColor& colour, QWidget* parent = nullptr);
// `colour` at `opacity` (0..1).
QColor communityAlpha(QColor colour, double opacity);

}  // namespace quillmark
