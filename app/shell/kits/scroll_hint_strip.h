#pragma once
// A horizontally scrolling strip that shows a hint at each end while there is more to see that
// way: a fading edge with a chevron on the left once the strip has been scrolled, and on the
// right while it has not reached its end. Content that fits shows neither.
//
//   new ScrollHintStrip(content)   showsBackHint()   showsForwardHint()

#include <QScrollArea>

namespace quillmark {

class ScrollHintStrip : public QScrollArea {
    Q_OBJECT
  public:
    explicit ScrollHintStrip(QWidget* content, QWidget* parent = nullptr);

    bool showsBackHint() const { return back_; }
    bool showsForwardHint() const { return forward_; }

    // Compares the scroll position with the ends and repaints when a hint changes. Runs on
    // every scroll, after the first frame and after each change of the content's size.
    void checkHints();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void checkAfterFrame();

    bool back_ = false;
    bool forward_ = false;
    bool checkQueued_ = false;
    QWidget* backHint_ = nullptr;
    QWidget* forwardHint_ = nullptr;
};

}  // namespace quillmark
