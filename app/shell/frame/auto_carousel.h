#pragma once
// Carousels that advance by themselves while the motion level is full: `AutoCarousel` (7 s, a
// viewport fraction by window size class, two page lists) and `SlideRotator` (three slides, 8 s,
// with a hold flag). A page change through the carousel's own controls or a drag pauses it; a
// play/pause control of the using screen toggles the pause.

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "framework/animation_controller.h"
#include "framework/listenable.h"
#include "framework/timer.h"

namespace quillmark {

class AutoCarousel : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::chrono::milliseconds period{7000};
        std::chrono::milliseconds moveFull{320};
        std::chrono::milliseconds moveReduced{160};
        // The viewport fraction follows the window size class; otherwise pages fill the view.
        bool followWindowClass = true;
        // Pages narrower than the view stand centred in it (the first and last with room beside
        // them); otherwise the page in front starts at the view's left edge.
        bool padEnds = true;
    };

    static constexpr int kPlaceholderPages = 5;

    explicit AutoCarousel(QWidget* parent = nullptr);
    AutoCarousel(Options options, QWidget* parent);
    ~AutoCarousel() override;

    // The first page list (the carousel takes the widgets).
    void setPages(std::vector<QWidget*> pages);
    // The second page list, shown instead of the first while `showSecond` is set; while its
    // placeholder flag is set it shows five placeholder pages.
    void setSecondPages(std::vector<QWidget*> pages);
    void setShowSecond(bool showSecond);
    void setSecondPlaceholders(bool placeholders);
    bool showsSecond() const { return showSecond_; }

    int pageCount() const;
    int currentPage() const;
    // The share of the view one page takes: 0.94 on compact and medium windows, 0.5 on expanded
    // ones, one third on large ones (1 without window-class handling).
    double viewportFraction() const { return fraction_; }

    // Moves to `index` through the carousel's own controls: pauses it.
    void goToPage(int index);
    void nextPage();
    void previousPage();

    void setAutoAdvance(bool autoAdvance);
    bool autoAdvance() const { return autoAdvance_; }
    void setPaused(bool paused);
    void togglePause() { setPaused(!paused_); }
    bool paused() const { return paused_; }

    // Level full, accessible navigation off and the carousel shown.
    bool autoAdvanceAllowed() const;
    // The periodic timer runs (allowed, resumed, flag set, not paused, more than one page).
    bool timerRunning() const { return static_cast<bool>(timer_); }
    std::chrono::milliseconds period() const { return options_.period; }
    // What the timer does at each tick: the next page (wrapping) when the carousel's route is the
    // current one and the carousel lies at least partly inside the window vertically.
    void timerTick();
    // Whether a tick would move now.
    bool mayAdvanceNow() const;

    // The animated page position (page index, fractional while moving).
    double position() const { return position_; }

  signals:
    void pageChanged(int index);

  protected:
    // Extra conditions of subclasses for the timer to run.
    virtual bool timerWanted() const { return true; }
    virtual void levelChanged() {}
    void restartTimer();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    const std::vector<QWidget*>& activePages() const;
    void moveTo(int index, bool animate);
    void layoutPages();
    void subscribe();
    void dependenciesChanged();
    void ensurePlaceholders();

    Options options_;
    std::vector<QWidget*> first_;
    std::vector<QWidget*> second_;
    std::vector<QWidget*> placeholders_;
    bool showSecond_ = false;
    bool secondPlaceholders_ = false;
    int current_[2] = {0, 0};
    double position_ = 0;
    double fraction_ = 1.0;
    bool autoAdvance_ = true;
    bool paused_ = false;
    framework::AnimationController move_;
    framework::ListenerHandle moveListener_;
    double moveFrom_ = 0;
    double moveTo_ = 0;
    std::unique_ptr<framework::Timer> timer_;
    framework::ListenerHandle motionListener_;
    framework::ListenerHandle mediaListener_;
    framework::ListenerHandle lifecycleListener_;
    std::optional<QPointF> dragStart_;
    double dragStartPosition_ = 0;
    bool dragged_ = false;
};

// The home screen's three-slide panel: an `AutoCarousel` of three pages, 8 s per slide, page
// moves of 320 ms (reduced 180 ms), no viewport fraction; a hold flag that the panel sets also
// stops the timer, and below level full the highlighted slide is cleared.
class SlideRotator : public AutoCarousel {
    Q_OBJECT
  public:
    explicit SlideRotator(QWidget* parent = nullptr);

    void setHold(bool hold);
    bool hold() const { return hold_; }
    framework::ValueNotifier<std::optional<int>>& highlightedSlide() { return highlighted_; }

  protected:
    bool timerWanted() const override;
    void levelChanged() override;

  private:
    bool hold_ = false;
    framework::ValueNotifier<std::optional<int>> highlighted_;
};

}  // namespace quillmark
