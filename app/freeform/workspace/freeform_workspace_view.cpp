// The canvas view of the Freeform workspace: the transform (x * zoom + panX, y * zoom + panY),
// the setter every pan and zoom goes through, the zoom to a rectangle and the fit to content.
#include <algorithm>
#include <cmath>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark {

using namespace freeform;

namespace {

constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 40;
constexpr double kMinAvailable = 40;
constexpr double kCompactWidth = 640;
constexpr double kCompactFitMargin = 44;
constexpr double kFitMargin = 64;

bool finite(double v) {
    return std::isfinite(v);
}

// The exact points when every drawn point has a finite exact counterpart; otherwise none.
std::vector<CanvasPoint> usableExactPoints(const ProjectDocument& d) {
    std::vector<CanvasPoint> out;
    if (d.points.empty() || d.exactPoints.size() != d.points.size()) return out;
    for (const auto& slot : d.exactPoints) {
        if (!slot || !finite(slot->x) || !finite(slot->y)) return {};
        out.push_back(CanvasPoint{slot->x, slot->y});
    }
    return out;
}

}  // namespace

void FreeformWorkspace::setView(double zoom, double panX, double panY) {
    zoom_ = finite(zoom) ? zoom : zoom_;
    panX_ = finite(panX) ? panX : panX_;
    panY_ = finite(panY) ? panY : panY_;
    repaint_.notifyListeners();
}

void FreeformWorkspace::setCanvasSize(ViewportSize size) {
    const bool fitted = viewIsFitted();
    const bool resized = size.width != viewportSize_.width || size.height != viewportSize_.height;
    viewportSize_ = size;
    if (!(size.width > 0) || !(size.height > 0)) return;
    if (fitPending_) {
        fitPending_ = false;
        fitToContent();
    } else if (fitted && resized) {
        // A canvas that grows or shrinks under a fitted drawing (a bar below it coming or
        // going) keeps the drawing fitted in what it now shows.
        fitToContent();
    }
}

void FreeformWorkspace::fitToContentWhenSized() {
    if (viewportSize_.width > 0 && viewportSize_.height > 0) {
        fitToContent();
    } else {
        fitPending_ = true;
    }
}

void FreeformWorkspace::setViewportInsets(EdgeInsets insets) {
    const bool fitted = viewIsFitted();
    const bool changed = !(insets == viewportInsets_);
    viewportInsets_ = insets;
    // A panel that takes a strip of the canvas, or gives it back, leaves a fitted drawing fitted
    // in the part still free: never under the panel, and whole again once the panel has gone.
    if (fitted && changed) fitToContent();
}

bool FreeformWorkspace::viewIsFitted() const {
    if (!fittedView_) return false;
    const auto same = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    return same((*fittedView_)[0], zoom_) && same((*fittedView_)[1], panX_) &&
           same((*fittedView_)[2], panY_);
}

void FreeformWorkspace::zoomToRect(const CanvasRect& rect, const EdgeInsets& margin) {
    if (!(viewportSize_.width > 0) || !(viewportSize_.height > 0)) return;
    const double w = rect.right - rect.left;
    const double h = rect.bottom - rect.top;
    if (!finite(w) || !finite(h)) return;
    const EdgeInsets& in = viewportInsets_;
    const double aw = std::max(
        viewportSize_.width - in.left - in.right - margin.left - margin.right, kMinAvailable);
    const double ah = std::max(
        viewportSize_.height - in.top - in.bottom - margin.top - margin.bottom, kMinAvailable);
    const double zoom = std::clamp(std::min(aw / std::max(w, 0.000001), ah / std::max(h, 0.000001)),
                                   kMinZoom, kMaxZoom);
    referenceZoom_ = zoom;
    setView(zoom, in.left + margin.left + aw / 2 - (rect.left + w / 2) * zoom,
            in.top + margin.top + ah / 2 - (rect.top + h / 2) * zoom);
}

bool FreeformWorkspace::isCompactViewport() const {
    // A width that is not a number counts as wide.
    return viewportSize_.width <= kCompactWidth;
}

bool FreeformWorkspace::usesExactShape() const {
    return (phase_ == Phase::result || phase_ == Phase::partition) &&
           !usableExactPoints(document_).empty();
}

std::optional<CanvasRect> FreeformWorkspace::contentBounds() const {
    const bool exact = usesExactShape();
    std::vector<CanvasPoint> points;
    if (exact) {
        points = usableExactPoints(document_);
    } else {
        for (const auto& p : document_.points) points.push_back(CanvasPoint{p.x, p.y});
    }
    if (points.empty()) return std::nullopt;
    if (points.size() >= 3 && !document_.curves.empty() && outlineSource_) {
        auto outline = outlineSource_(*this, points, exact);
        if (!outline.empty()) points = std::move(outline);
    }
    if (reachSource_) {
        for (const CanvasPoint& p : reachSource_(*this)) points.push_back(p);
    }
    CanvasRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

void FreeformWorkspace::fitToContent() {
    const auto bounds = contentBounds();
    if (!bounds) return;
    if (!(viewportSize_.width > 0) || !(viewportSize_.height > 0)) return;
    zoomToRect(*bounds, EdgeInsets::all(isCompactViewport() ? kCompactFitMargin : kFitMargin));
    fittedView_ = std::array<double, 3>{zoom_, panX_, panY_};
}

}  // namespace quillmark
