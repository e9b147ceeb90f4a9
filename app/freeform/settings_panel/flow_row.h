#pragma once
// A layout that sets its items left to right and starts a new line when the next one would pass
// the right edge: the chip and swatch rows of the settings panel, whose labels are too long to
// share one line on a narrow window.

#include <QLayout>
#include <QList>

namespace quillmark::freeform {

class FlowRow : public QLayout {
  public:
    explicit FlowRow(QWidget* parent = nullptr, int spacing = 8);
    ~FlowRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Places the items in `rect` (only measures when `place` is false); answers the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

}  // namespace quillmark::freeform
