#pragma once
// The staggered entrance of list items when a screen opens. An item below the stagger limit
// waits, from the frame after it is first shown, 30 ms × its index (index clamped to 0..4) and is
// then shown; later items are shown at once. At motion level full the child slides up from 5 % of
// its height below its place and fades in over 280 ms (eased); at light or off it is drawn
// directly, without animation. A child that casts shadows hands them to the wrapper, which then
// draws the entrance with them.
//
//   new AppearTransition(child, index, staggerLimit)   isShown(), opacity(), shiftFraction()
//   appearDelay(index)                                  the wait of an item after the frame

#include <QWidget>
#include <chrono>
#include <memory>

#include "framework/listenable.h"
#include "framework/timer.h"
#include "framework/tween.h"

namespace quillmark {

std::chrono::milliseconds appearDelay(int index);

class AppearTransition : public QWidget {
    Q_OBJECT
  public:
    AppearTransition(QWidget* child, int index, int staggerLimit = 4, QWidget* parent = nullptr);
    ~AppearTransition() override;

    QWidget* child() const { return child_; }
    int index() const { return index_; }
    bool isShown() const { return shown_; }
    // What the child is drawn with now: opacity 0..1 and the shift down as a share of its
    // height (0.05 before it is shown at motion level full).
    double opacity() const;
    double shiftFraction() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void startWaiting();
    void reveal();
    void apply();

    QWidget* child_;
    int index_;
    bool shown_ = false;
    bool waitStarted_ = false;
    // The child's shadows were handed to this wrapper (its own edges would cut them).
    bool castsShadows_ = false;
    std::unique_ptr<framework::Timer> wait_;
    std::unique_ptr<framework::ImplicitValue<double>> progress_;
    framework::ListenerHandle progressListener_;
    framework::ListenerHandle motionListener_;
};

}  // namespace quillmark
