/*
 * Finishes a plot drawn in the easy workspace and offers to build one from imported survey points.
 * `offerEasySurveyBoundary` asks a service for the order of the points, adds them to the drawing
 * and ends in `finishEasyPlot`, the step that names a plot. Continuations hold the screen weakly
 * and check it with `live` before use, because it may be closed while an answer is awaited.
 */
#include "storage/primer_store/easy_survey_boundary.h"

#include <QPointer>
#include <QTimer>
#include <exception>

#include "framework/message_host.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::primer_store {

using framework::Future;
using framework::readyFuture;

namespace {

using WeakScreen = std::weak_ptr<EasyBoundaryScreen>;

// A screen can still be held by someone after it was unmounted, so a pointer that locks is not
// enough.
bool live(const std::shared_ptr<EasyBoundaryScreen>& screen) {
    return screen && screen->mounted();
}

}  // namespace

Future<void> finishEasyPlot(const std::shared_ptr<EasyBoundaryScreen>& screen,
                            const EasyBoundaryServices& services) {
    if (!screen) return readyFuture();
    // Cleared before the point count is checked, so an attempt with too few points drops the
    // pending name too.
    screen->clearPendingPlotName();
    if (screen->drawingPointCount() < 3) {
        screen->showHint(QString::fromUtf8(kTooFewPlotPoints), std::chrono::milliseconds(2000));
        return readyFuture();
    }
    // Must be read before `namePlot`: the style hint is for the change from no plot to a plot, so
    // `hasPlot` is asked again afterwards.
    const bool firstPlot = !screen->hasPlot();
    WeakScreen weak = screen;
    const auto delay = services.styleHintDelay;
    return screen->namePlot().then([weak, firstPlot, delay] {
        auto s = weak.lock();
        if (!live(s) || !firstPlot || !s->hasPlot() || easyDrawStyleConfigured()) return;
        // The view is the timer's context, so the timer does not fire once the view is destroyed.
        QTimer::singleShot(delay, s->view(), [weak] {
            auto later = weak.lock();
            if (!live(later)) return;
            const QString hint = QString::fromUtf8(kDrawStyleHint);
            const std::chrono::milliseconds shown(2800);
            later->showHint(hint, shown);
            later->openDrawStyleSheet(hint, shown);
        });
    });
}

Future<bool> offerEasySurveyBoundary(const std::shared_ptr<EasyBoundaryScreen>& screen,
                                     const EasySurvey& survey,
                                     const EasyBoundaryServices& services) {
    // The counts must be equal because the chosen order holds indexes into `survey.points` that
    // are later used on the screen's placed points.
    if (!live(screen) || survey.points.size() < 3 ||
        screen->placedSurveyPointCount() != survey.points.size() || !services.chooseBoundary) {
        return readyFuture(false);
    }
    std::vector<std::string> codes;
    std::vector<std::string> names;
    std::vector<PlanePoint> positions;
    for (const EasySurveyPoint& point : survey.points) {
        codes.push_back(point.code);
        names.push_back(point.name);
        positions.push_back(point.position);
    }
    WeakScreen weak = screen;
    return services.chooseBoundary(codes, names, positions)
        .then([weak, services](const std::optional<BoundaryChoice>& choice) -> Future<bool> {
            auto s = weak.lock();
            if (!live(s) || !choice) return readyFuture(false);
            // Without an order, or when the user has begun drawing meanwhile, the chosen points
            // are not added to the drawing.
            if (!choice->order || s->drawingPointCount() > 0) {
                s->startSurveyPlot();
                return readyFuture(false);
            }
            PlaneRing ring;
            // The whole ring is collected before the first `addPoint`, so a bad index leaves the
            // drawing unchanged: the order 0, 1, 7 with five placed points shows the toast and
            // adds nothing.
            for (int index : *choice->order) {
                // An order naming a point the drawing does not hold cannot be a boundary.
                if (index < 0 || static_cast<std::size_t>(index) >= s->placedSurveyPointCount()) {
                    framework::showToast(s->view(), kBoundaryInvalid, true);
                    return readyFuture(false);
                }
                ring.push_back(s->placedSurveyPointPosition(static_cast<std::size_t>(index)));
            }
            for (const PlanePoint& point : ring) s->addPoint(point);
            return finishEasyPlot(s, services)
                .then([] { return true; })
                .catchError([](std::exception_ptr) { return false; });
        });
}

}  // namespace quillmark::primer_store
