#pragma once
// A horizontally scrolling strip of controls, 50 high, without a scroll bar, on a rounded, lightly
// shadowed panel. A narrow chevron button covers its left end while there is content to the left
// (the offset is more than 2 px from the start) and one its right end while there is content to
// the right (more than 2 px before the end); a tap on a chevron scrolls one step that way. The
// two flags are worked out after the first frame and on every scroll, and the strip rebuilds
// (shows or hides its chevrons and reports edgesChanged) only when one of them changed.
//
//   auto* strip = new ScrollStrip({undo, redo, ...});   strip->canGoForward()

#include <QWidget>
#include <memory>
#include <vector>

#include "framework/listenable.h"

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace quillmark::framework {
class AnimationController;
}

namespace quillmark::kit {

inline constexpr int kScrollStripHeight = 50;
inline constexpr int kScrollStripChevronWidth = 18;

class ScrollStrip : public QWidget {
    Q_OBJECT
  public:
    explicit ScrollStrip(const std::vector<QWidget*>& children = {}, QWidget* parent = nullptr);
    ~ScrollStrip() override;

    // Appends a control at the end of the row.
    void addChild(QWidget* child);
    QScrollArea* scrollArea() const { return area_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }

    bool canGoBack() const { return canGoBack_; }
    bool canGoForward() const { return canGoForward_; }

    // As wide as its row of controls; it may shrink to its two chevrons, and then scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Scrolls one step back (-1) or forward (+1): 0.68 of the strip's width (200 before it has
    // been laid out) kept within 110..1000, to no further than the ends, eased over 220 ms.
    // Nothing before the strip has been shown.
    void scrollStep(int direction);

  signals:
    // The strip rebuilt because one of the two flags changed.
    void edgesChanged(bool canGoBack, bool canGoForward);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateArrows();
    void placeChevrons();

    QScrollArea* area_ = nullptr;
    QWidget* row_ = nullptr;
    QHBoxLayout* rowLayout_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    // The scroll position exists once the strip has been shown and laid out.
    bool positioned_ = false;
    bool canGoBack_ = false;
    bool canGoForward_ = false;
    std::unique_ptr<framework::AnimationController> step_;
    framework::ListenerHandle stepListener_;
    double stepFrom_ = 0;
    double stepTo_ = 0;
};

}  // namespace quillmark::kit
