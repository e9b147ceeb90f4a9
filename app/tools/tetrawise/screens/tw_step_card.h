#pragma once
// The frame every guided step of the quadrilateral tool shares (also the cards that stand beside
// the steps: the coordinate list, the division's details), and the step bar's status label.

#include <QColor>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quillmark::tetrawise {

// A glyph of the icon font (`name`) as a small picture in `colour`, keyed and named so that
// tests can find it.
QLabel* twIconLabel(const char* name, const QColor& colour, int size, const QString& key = {});

// A card holding the step's icon (a Material Icons name) and title in `colour`, the badge as a
// small grey chip when not empty, a divider, then `children` stretched to the card's width.
QWidget* twStepCard(std::vector<QWidget*> children, const char* icon, const QString& title,
                    const QString& badge, const QString& key,
                    const QColor& colour = QColor(0x25, 0x63, 0xEB));

// The report table of the division's details and the report step: a thin border around and
// between all cells; the header row on #F1F5F9, its texts centred in 12 points, weight 600,
// #0F1B2D; each data cell's text centred in 13 points, weight 600, in its row's colour when one
// is given, else #4A5A70; 6 points of space left and right of each text and 4 above and below.
// The table is keyed `key`; a data cell's label is keyed `cellKey`(row, column), or `key` + "-"
// + row + "-" + column when no `cellKey` is given.
QWidget* twReportTable(const QStringList& headers, const std::vector<QStringList>& rows,
                       const std::vector<std::optional<QColor>>& rowColours, const QString& key,
                       const std::function<QString(int row, int column)>& cellKey = {});

// A wrapping label that shows at most `lines` lines of its text, the last cut with an ellipsis
// when the text needs more at the label's width.
class TwElidedLabel : public QLabel {
  public:
    explicit TwElidedLabel(int lines, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refit();
    int lines_;
    QString full_;
};

// The scrolling body of the tool's dialogs: as wide as the dialog may be (420, less 14 on each
// side of a narrower window), as tall as its content up to the window less 14 above and below,
// and never scrolling sideways.
class TwDialogScroll : public QScrollArea {
  public:
    explicit TwDialogScroll(QWidget* content);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace quillmark::tetrawise
