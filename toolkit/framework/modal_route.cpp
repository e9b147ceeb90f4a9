/*
 * Puts a route's content on a page-wide barrier that dims what lies below and takes the mouse
 * input the content leaves. buildPage creates the barrier and the content on it; applyTransition
 * then places both for a given progress, and the barrier reads that progress back from the route
 * when it paints. A layout request from the content repeats the last transition step, so the
 * content is placed again at its new size. ModalSurface is a rounded panel to hold such content,
 * and closeModal ends the route around a given widget.
 */
#include "framework/modal_route.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "framework/page_transition.h"

namespace quillmark::framework {

namespace {

// The full-page barrier under a modal route's content.
class ModalBarrierPage : public QWidget {
  public:
    ModalBarrierPage(ModalRoute* route, QWidget* parent) : QWidget(parent), route_(route) {
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void watchContent(QWidget* content) {
        content_ = content;
        if (content_) content_->installEventFilter(this);
    }

    // The route is gone: the page only waits for its deletion and reacts to nothing.
    void detachRoute() {
        // The page can outlive its route while it waits for deletion; with a null pointer,
        // painting, presses and layout requests no longer reach the route.
        route_ = nullptr;
        if (content_) content_->removeEventFilter(this);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!route_) return;
        const double progress = std::clamp(route_->progress(), 0.0, 1.0);
        QPainter p(this);
        QColor color = route_->barrierColor();
        if (color.alpha() > 0) {
            // Scales the colour's own alpha: one of 0.5 is painted at 0.25 when progress is 0.5.
            color.setAlphaF(color.alphaF() * static_cast<float>(progress));
            p.fillRect(rect(), color);
        }
        if (content_) route_->paintContentShadow(p, content_->geometry(), progress);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Accepted in every case, so a press does not travel on to the widgets that hold the page.
        event->accept();
        // A press the content left unhandled arrives here too; it lies inside the content and must
        // not dismiss the route.
        if (content_ && content_->geometry().contains(event->position().toPoint())) return;
        // Only the topmost route reacts, since maybePop acts on the navigator and not on this
        // route in particular.
        if (route_ && route_->barrierDismissible() && route_->isCurrent()) {
            route_->navigator()->maybePop();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (route_ && watched == content_ && event->type() == QEvent::LayoutRequest) {
            route_->relayout();
        }
        return QWidget::eventFilter(watched, event);
    }

  private:
    ModalRoute* route_;
    QPointer<QWidget> content_;
};

}  // namespace

ModalRoute::ModalRoute(RouteSettings settings, QColor barrierColor, bool barrierDismissible,
                       std::chrono::milliseconds duration, Curve curve)
    : Route(std::move(settings)),
      barrierColor_(barrierColor),
      dismissible_(barrierDismissible),
      duration_(duration),
      curve_(curve) {}

// A shadow that darkens towards the content's edge: rings of growing size and falling strength,
// shifted down by half the elevation.
void ModalRoute::paintContentShadow(QPainter& p, const QRect& content, double progress) const {
    const int elevation = contentElevation();
    if (elevation <= 0) return;
    const int radius = contentCornerRadius();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int spread = elevation * 2;
    const QRectF base = QRectF(content).translated(0, elevation / 2.0);
    // The rings overlap, so their strengths add up towards the content. Elevation 4 gives a spread
    // of 8: at full progress the outermost ring has an alpha of about 0.007 and the innermost
    // about 0.053. Elevation is at least 1 here, so the division by spread is sound.
    for (int i = spread; i >= 1; --i) {
        const double strength = 0.16 * progress * (1.0 - static_cast<double>(i) / (spread + 1));
        p.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(strength / spread * 3.0)));
        const QRectF ring = base.adjusted(-i, -i, i, i);
        p.drawRoundedRect(ring, radius + i, radius + i);
    }
    p.restore();
}

ModalRoute::~ModalRoute() {
    if (auto* page = static_cast<ModalBarrierPage*>(barrier_.data())) page->detachRoute();
}

QWidget* ModalRoute::buildPage(QWidget* parent) {
    auto* page = new ModalBarrierPage(this, parent);
    barrier_ = page;
    content_ = buildContent(page);
    if (content_) {
        // Setting a parent hides a widget in Qt, so the content is shown only after this step.
        if (content_->parentWidget() != page) content_->setParent(page);
        page->watchContent(content_);
        content_->show();
    }
    return page;
}

void ModalRoute::applyTransition(QWidget* page, const QRect& area, double progress) {
    // Kept for relayout, which repeats this step, and for the barrier's painting.
    progress_ = progress;
    page->setGeometry(area);
    if (content_) {
        // The content is a child of the page, so its geometry is worked out from the origin: an
        // area of 800 × 600 at (100, 50) becomes 800 × 600 at (0, 0).
        const QRect local(QPoint(0, 0), area.size());
        applyContentTransition(content_, contentGeometry(local, content_), progress);
    }
    // The dimming and the shadow depend on progress, so the page is repainted even when its
    // geometry stays the same.
    page->update();
}

void ModalRoute::applyContentTransition(QWidget* content, const QRect& settled, double progress) {
    content->setGeometry(settled);
    setPageOpacity(content, progress);
}

void ModalRoute::relayout() {
    // Uses the stored progress, so a layout change in the middle of a transition does not make the
    // content jump to its settled state.
    if (QWidget* p = page()) applyTransition(p, p->geometry(), progress_);
}

// --- ModalSurface ------------------------------------------------------------------------------

ModalSurface::ModalSurface(QWidget* content, QColor background, int radius, bool topCornersOnly,
                           QMargins padding, QWidget* parent)
    : QWidget(parent),
      content_(content),
      background_(background),
      radius_(radius),
      topCornersOnly_(topCornersOnly) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    if (content_) layout->addWidget(content_);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ModalSurface::setClipToShape(bool clip) {
    clip_ = clip;
    updateMask();
}

void ModalSurface::setDragHandle(bool shown) {
    // The margin changes by a step and not to a fixed value, so a repeated call must do nothing. A
    // top padding of 16 becomes 64 with the handle and 16 again without it.
    if (dragHandle_ == shown) return;
    dragHandle_ = shown;
    QMargins m = layout()->contentsMargins();
    // The handle area: 48 high with a 32 × 4 pill in its middle.
    m.setTop(m.top() + (shown ? 48 : -48));
    layout()->setContentsMargins(m);
    update();
}

bool ModalSurface::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int ModalSurface::heightForWidth(int width) const {
    if (layout() && layout()->hasHeightForWidth()) return layout()->totalHeightForWidth(width);
    return sizeHint().height();
}

void ModalSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = QRectF(rect());
    if (topCornersOnly_) {
        // Rounded below the bottom edge, where the widget's own clip cuts it off.
        path.addRoundedRect(r.adjusted(0, 0, 0, radius_), radius_, radius_);
    } else {
        path.addRoundedRect(r, radius_, radius_);
    }
    p.fillPath(path, background_);
    if (dragHandle_) {
        QColor handle = palette().color(QPalette::WindowText);
        handle.setAlphaF(0.4f);
        // A top of 22 leaves 22 above and below the 4 high pill in the 48 high handle area; 16 is
        // half its width.
        const QRectF pill(r.center().x() - 16, 22, 32, 4);
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, 2, 2);
        p.fillPath(pillPath, handle);
    }
}

void ModalSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask is cut from the current size, so it has to be made again after each resize.
    updateMask();
}

void ModalSurface::updateMask() {
    if (!clip_) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    // A widget mask clips the children too, which painting a rounded background alone does not. It
    // works in whole pixels, so its edge is not smoothed.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// --- helpers -----------------------------------------------------------------------------------

bool closeModal(QWidget* inside, std::any result) {
    Route* route = Route::of(inside);
    if (!route || !route->isActive() || !route->navigator()) return false;
    Navigator* nav = route->navigator();
    // Popping takes the topmost route, so it serves only when that is this one. A route covered by
    // another is removed where it stands, and the result is not passed on.
    if (route->isCurrent()) return nav->pop(std::move(result));
    nav->removeRoute(route);
    return true;
}

Navigator* modalNavigatorFor(QWidget* context, bool useRootNavigator) {
    return Navigator::maybeOf(context, useRootNavigator);
}

}  // namespace quillmark::framework
