#pragma once
// A scroll area that asks for the full height of its content (so a dialog or sheet grows with
// it) and scrolls only when its place is smaller. Frameless and transparent.

#include <QScrollArea>

namespace quillmark::kit {

class FitScrollArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit FitScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Shows the scroll bar only when the content does not fit the area's full width and height.
    void fitContent();
    void scheduleFit();
    // The width the vertical scroll bar takes while the content scrolls, else 0.
    int barRoom() const;
    bool fitPending_ = false;
};

}  // namespace quillmark::kit
