#pragma once
// The rounded pill behind the chips and badges of the community screens, and the label style
// they share.

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "shell/kits/elided_lines_label.h"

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
// A text of the community screens kept to at most `maxLines` lines of the width it is given
// (the kits' label), asking for the width of its whole text.
class CommunityLinesLabel : public kit::ElidedLinesLabel {
  public:
    using kit::ElidedLinesLabel::ElidedLinesLabel;
    QSize sizeHint() const override;
};
// A `CommunityLinesLabel` in the community label style.
CommunityLinesLabel* communityLinesLabel(const QString& text, int maxLines, double size, int weight,
                                         const QColor& colour, QWidget* parent = nullptr);
// `colour` at `opacity` (0..1).
QColor communityAlpha(QColor colour, double opacity);

}  // namespace quillmark
