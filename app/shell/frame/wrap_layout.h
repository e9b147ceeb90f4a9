#pragma once
// A layout that places its items in a row and starts a new line when the row is full: items
// keep their preferred widths (an item that grows sideways takes a line of its own), lines are
// aligned to the start, centre or end, or justified (their items pushed apart, one alone at the
// start), and every item is centred vertically in its line. It is
// one of the kits, kept on the frame's floor so that the start-up splash, which the kits build
// on, wraps its chips with it too.

#include <QLayout>
#include <QList>

namespace quillmark::kit {

class WrapLayout : public QLayout {
  public:
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 8, int lineSpacing = 6,
                        Qt::Alignment lineAlignment = Qt::AlignRight);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The number of lines at `width`.
    int lineCountFor(int width) const;

  private:
    int arrange(const QRect& rect, bool apply, int* lines = nullptr) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    int lineSpacing_;
    Qt::Alignment lineAlignment_;
};

}  // namespace quillmark::kit
