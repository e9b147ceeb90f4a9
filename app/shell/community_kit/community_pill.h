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
// A wrapping label of the community screens whose lines stand `lineSpacing` logical pixels apart
// (a text style's line height times its size) rather than at the font's own spacing. Its text
// stays whole, so text() gives all of it; only the drawing and the height follow the spacing.
class CommunitySpacedLabel : public QLabel {
  public:
    CommunitySpacedLabel(const QString& text, double lineSpacing, QWidget* parent = nullptr);
    double lineSpacing() const { return lineSpacing_; }
    // The lines as they are drawn in `width`.
    QStringList linesFor(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double lineSpacing_;
};
// A `CommunitySpacedLabel` in the community label style: size, weight and colour as for
// `communityLabel`, lines `lineHeight` times the size apart.
CommunitySpacedLabel* communitySpacedLabel(const QString& text, double size, int weight,
                                           const QColor& colour, double lineHeight,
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
