/*
 * Places a row of page widgets from one number, position_, which timer ticks, page controls and
 * mouse drags change. moveTo() records the target page and starts move_, whose listener turns
 * progress into position_ and calls layoutPages() to place, show or hide the widgets. One list is
 * active at a time (first, second or placeholders), and page counts and geometry follow it.
 * Changes to the pages, the pause or the surroundings end in restartTimer(), which rebuilds the
 * timer from current state. SlideRotator hooks in through timerWanted() and levelChanged().
 */
#include "shell/frame/auto_carousel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "framework/app_lifecycle.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "shell/frame/app_style.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/window_class.h"

namespace quillmark {

namespace {

// A page shown while the second list is still loading.
class PlaceholderPage : public QWidget {
  public:
    explicit PlaceholderPage(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paletteOf(this).raisedSurface);
        // Neighbouring page widgets touch, so the 6-pixel inset on each side leaves a 12-pixel gap
        // between two placeholders.
        p.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 18, 18);
    }
};

double fractionFor(AppWindowClass windowClass) {
    switch (windowClass) {
        case AppWindowClass::compact:
        case AppWindowClass::medium:
            return 0.94;
        case AppWindowClass::expanded:
            return 0.5;
        case AppWindowClass::large:
            return 1.0 / 3.0;
    }
    return 0.94;
}

}  // namespace

AutoCarousel::AutoCarousel(QWidget* parent) : AutoCarousel(Options(), parent) {}

AutoCarousel::AutoCarousel(Options options, QWidget* parent)
    : QWidget(parent), options_(options), move_(std::chrono::milliseconds(0), this) {
    // Each tick reads moveFrom_ and moveTo_, so moveTo() has to set them before it starts the
    // animation. Moving from 1 to 2 with an eased t of 0.5 gives position 1.5.
    moveListener_ = move_.listen([this] {
        const double t = framework::Curves::easeOutCubic.transform(move_.value());
        position_ = moveFrom_ + (moveTo_ - moveFrom_) * t;
        layoutPages();
    });
    lifecycleListener_ = framework::AppLifecycle::instance().listen([this] { restartTimer(); });
    subscribe();
    // During this constructor levelChanged() resolves to the base version, as no subclass part
    // exists yet.
    dependenciesChanged();
}

AutoCarousel::~AutoCarousel() = default;

const std::vector<QWidget*>& AutoCarousel::activePages() const {
    // The result refers to the member itself; layoutPages() relies on that to recognise the active
    // list by its address.
    if (!showSecond_) return first_;
    return secondPlaceholders_ ? placeholders_ : second_;
}

void AutoCarousel::setPages(std::vector<QWidget*> pages) {
    // Old pages are deleted later, from the event loop, so the new list must not contain any of
    // them.
    for (QWidget* old : first_) old->deleteLater();
    first_ = std::move(pages);
    for (QWidget* page : first_) page->setParent(this);
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in
    // order. With three new pages, a remembered page 4 becomes 2.
    current_[0] = std::clamp(current_[0], 0, std::max(0, static_cast<int>(first_.size()) - 1));
    if (!showSecond_) position_ = current_[0];
    layoutPages();
    restartTimer();
}

void AutoCarousel::setSecondPages(std::vector<QWidget*> pages) {
    for (QWidget* old : second_) old->deleteLater();
    second_ = std::move(pages);
    for (QWidget* page : second_) page->setParent(this);
    current_[1] = std::clamp(current_[1], 0, std::max(0, static_cast<int>(second_.size()) - 1));
    // The placeholders may be the list on show, with another page count, so the position comes
    // from currentPage() and not straight from current_[1].
    if (showSecond_) position_ = currentPage();
    layoutPages();
    restartTimer();
}

void AutoCarousel::ensurePlaceholders() {
    // Placeholders are built on first need and then kept, so setting the flag again reuses them.
    if (!placeholders_.empty()) return;
    for (int i = 0; i < kPlaceholderPages; ++i) {
        auto* page = new PlaceholderPage(this);
        framework::setKey(page, QStringLiteral("carousel-placeholder-%1").arg(i));
        placeholders_.push_back(page);
    }
}

void AutoCarousel::setShowSecond(bool showSecond) {
    if (showSecond == showSecond_) return;
    showSecond_ = showSecond;
    // A running move still holds endpoints from the list being left, and its next tick would
    // overwrite the position set below.
    move_.stop();
    position_ = currentPage();
    layoutPages();
    restartTimer();
}

void AutoCarousel::setSecondPlaceholders(bool placeholders) {
    if (placeholders == secondPlaceholders_) return;
    secondPlaceholders_ = placeholders;
    // The placeholders must exist before currentPage() and layoutPages() run, or both would work
    // on an empty list.
    if (placeholders) ensurePlaceholders();
    if (showSecond_) {
        move_.stop();
        position_ = currentPage();
    }
    layoutPages();
    restartTimer();
}

int AutoCarousel::pageCount() const {
    return static_cast<int>(activePages().size());
}

int AutoCarousel::currentPage() const {
    const int count = pageCount();
    if (count == 0) return 0;
    // Clamping happens on reading and leaves the stored index alone. The second list and its
    // placeholders share slot 1: a stored 7 reads as 4 while the five placeholders show, and as 7
    // again once a long enough second list returns.
    return std::clamp(current_[showSecond_ ? 1 : 0], 0, count - 1);
}

void AutoCarousel::goToPage(int index) {
    paused_ = true;
    moveTo(index, true);
    restartTimer();
}

void AutoCarousel::nextPage() {
    if (pageCount() > 0) goToPage((currentPage() + 1) % pageCount());
}

void AutoCarousel::previousPage() {
    // Adding the count first keeps the dividend from going negative: from page 0 of 3, (0 + 3 - 1)
    // % 3 gives 2.
    if (pageCount() > 0) goToPage((currentPage() + pageCount() - 1) % pageCount());
}

void AutoCarousel::setAutoAdvance(bool autoAdvance) {
    if (autoAdvance == autoAdvance_) return;
    autoAdvance_ = autoAdvance;
    restartTimer();
}

void AutoCarousel::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    restartTimer();
}

bool AutoCarousel::autoAdvanceAllowed() const {
    return motionLevelOf(this) == MotionLevel::full &&
           !framework::mediaSettingsOf(this).accessibleNavigation && isVisible();
}

void AutoCarousel::restartTimer() {
    // The old timer goes first in every case, so a call either stops the advance or starts a full
    // new period from now.
    timer_.reset();
    const bool resumed =
        framework::AppLifecycle::instance().state() == framework::AppLifecycleState::resumed;
    if (autoAdvanceAllowed() && resumed && autoAdvance_ && !paused_ && pageCount() > 1 &&
        timerWanted()) {
        timer_ = framework::Timer::periodic(options_.period, [this] { timerTick(); });
    }
}

bool AutoCarousel::mayAdvanceNow() const {
    if (pageCount() <= 1 || !isVisible()) return false;
    // A carousel outside any route passes this check; one covered by another route keeps its timer
    // but skips its ticks.
    if (const framework::Route* route = framework::Route::of(this)) {
        if (!route->isCurrent()) return false;
    }
    const QWidget* win = window();
    const int top = mapTo(win, QPoint(0, 0)).y();
    const int bottom = top + height();
    // With its top at -200 and a height of 300 the bottom lies at 100, so the carousel still
    // counts as in view; at a height of 200 the bottom is 0 and it does not.
    return bottom > 0 && top < win->height();
}

void AutoCarousel::timerTick() {
    if (!mayAdvanceNow()) return;
    // Calls moveTo() directly because goToPage() would pause the carousel after its first
    // automatic step.
    moveTo((currentPage() + 1) % pageCount(), true);
}

void AutoCarousel::moveTo(int index, bool animate) {
    const int count = pageCount();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    // Compared before the index is stored, as currentPage() reads that same slot. The signal
    // therefore goes out when a move starts, and not at all when a drag settles back on its own
    // page.
    const bool changed = index != currentPage();
    current_[showSecond_ ? 1 : 0] = index;
    const auto length = motionDuration(this, options_.moveFull, options_.moveReduced);
    if (!animate || length.count() <= 0) {
        move_.stop();
        position_ = index;
        layoutPages();
    } else {
        // Starting from position_ rather than the old page lets a move that interrupts another, or
        // follows a drag, continue from where the pages stand.
        moveFrom_ = position_;
        moveTo_ = index;
        move_.setDuration(length);
        move_.forward(0.0);
    }
    if (changed) emit pageChanged(index);
}

void AutoCarousel::layoutPages() {
    const auto& active = activePages();
    for (const auto* list : {&first_, &second_, &placeholders_}) {
        if (list == &active) continue;
        for (QWidget* page : *list) page->hide();
    }
    // At a width of 900 and a fraction of one third, pages are 300 wide and padEnds gives left =
    // 300. At position 1, pages 0, 1 and 2 then stand at 0, 300 and 600, while page 3 starts at
    // 900 and is hidden.
    const double pageWidth = width() * fraction_;
    const double left = options_.padEnds ? (width() - pageWidth) / 2 : 0.0;
    for (std::size_t i = 0; i < active.size(); ++i) {
        QWidget* page = active[i];
        const double x = left + (static_cast<double>(i) - position_) * pageWidth;
        page->setGeometry(static_cast<int>(std::lround(x)), 0,
                          static_cast<int>(std::lround(pageWidth)), height());
        page->setVisible(x + pageWidth > 0 && x < width());
    }
}

void AutoCarousel::subscribe() {
    // The sources are looked up from this widget, so event() repeats the lookup after a change of
    // parent. Assigning an empty handle replaces a listener on a source that no longer applies.
    framework::MotionSource* motion = framework::motionSourceOf(this);
    motionListener_ =
        motion ? motion->listen([this] { dependenciesChanged(); }) : framework::ListenerHandle();
    framework::MediaSettingsHost* media = framework::mediaSettingsHostOf(this);
    mediaListener_ =
        media ? media->listen([this] { dependenciesChanged(); }) : framework::ListenerHandle();
}

void AutoCarousel::dependenciesChanged() {
    const double fraction = options_.followWindowClass ? fractionFor(windowClassOf(this)) : 1.0;
    // Exact comparison is sound here, since the fraction is always one of a few fixed constants.
    if (fraction != fraction_) {
        // Both lists keep their current pages at the new fraction.
        fraction_ = fraction;
        layoutPages();
    }
    levelChanged();
    restartTimer();
}

void AutoCarousel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    dependenciesChanged();
    // dependenciesChanged() lays out only when the fraction changes, but a new size moves the
    // pages even at the same fraction.
    layoutPages();
}

void AutoCarousel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only now does isVisible() hold, so this is where the timer can first start.
    dependenciesChanged();
}

void AutoCarousel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    restartTimer();
}

bool AutoCarousel::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        subscribe();
        dependenciesChanged();
    }
    return QWidget::event(event);
}

void AutoCarousel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pageCount() == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Stopped so that animation ticks don't compete with the drag for position_.
    move_.stop();
    dragStart_ = event->position();
    dragStartPosition_ = position_;
    dragged_ = false;
}

void AutoCarousel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragStart_) return;
    const double dx = event->position().x() - dragStart_->x();
    // Movement under 4 pixels still counts as a click. Once past that, dragged_ lets the pages
    // follow the pointer even back near its start.
    if (!dragged_ && std::abs(dx) < 4) return;
    if (!dragged_) {
        dragged_ = true;
        // A drag of the pages pauses the carousel.
        paused_ = true;
        restartTimer();
    }
    // The floor of 1 avoids a division by zero in a view without width. With 300-pixel pages,
    // dragging 150 pixels left from position 1 gives 1.5; the clamp stops the pages at either end.
    const double pageWidth = std::max(1.0, width() * fraction_);
    position_ = std::clamp(dragStartPosition_ - dx / pageWidth, 0.0,
                           static_cast<double>(std::max(0, pageCount() - 1)));
    layoutPages();
}

void AutoCarousel::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragStart_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragStart_.reset();
    if (!dragged_) return;
    dragged_ = false;
    // The nearest page wins: 1.4 settles on 1 and 1.5 on 2. Until this point the drag has left the
    // current page index unchanged.
    moveTo(static_cast<int>(std::lround(position_)), true);
}

// ---- SlideRotator ----

SlideRotator::SlideRotator(QWidget* parent)
    : AutoCarousel(Options{std::chrono::milliseconds(8000), std::chrono::milliseconds(320),
                           std::chrono::milliseconds(180), false},
                   parent) {}

void SlideRotator::setHold(bool hold) {
    if (hold == hold_) return;
    // Kept apart from paused_, so ending the hold does not undo a pause the user made.
    hold_ = hold;
    restartTimer();
}

bool SlideRotator::timerWanted() const {
    return !hold_;
}

void SlideRotator::levelChanged() {
    // dependenciesChanged() calls this on resizes and shows too, so clearing has to be harmless
    // when repeated.
    if (motionLevelOf(this) != MotionLevel::full) highlighted_.setValue(std::nullopt);
}

}  // namespace quillmark
