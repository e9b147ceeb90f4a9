/*
 * Flattens each contour to a polyline, measures the distance to each of its points, then walks
 * that distance in alternating on and off steps, adding a separate open piece to the result for
 * each drawn step.
 */
#include "export/drawing/dash_cutter.h"

#include <QLineF>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <vector>

namespace quillmark::drawing_export {

QPainterPath cutIntoDashes(const QPainterPath& path,
                           const std::function<double(std::size_t)>& stepAt, std::size_t maxSteps) {
    // Curves are followed as fine polylines: flattened at sixteen times the path's own scale.
    constexpr double kFine = 16;
    // Flattening an enlarged copy and scaling it back makes the chords sixteen times finer than at
    // the path's own size.
    const QTransform up = QTransform::fromScale(kFine, kFine);
    const QTransform down = QTransform::fromScale(1 / kFine, 1 / kFine);
    QPainterPath out;
    for (const QPolygonF& fine : path.toSubpathPolygons(up)) {
        const QPolygonF contour = down.map(fine);
        if (contour.size() < 2) continue;
        // `at[i]` is the distance from the contour's start to point i: (0,0), (10,0), (10,10) give
        // 0, 10, 20.
        std::vector<double> at(1, 0.0);
        for (qsizetype i = 1; i < contour.size(); ++i) {
            at.push_back(at.back() + QLineF(contour[i - 1], contour[i]).length());
        }
        const double length = at.back();
        // The point at distance d along the contour; `segment` only moves forward.
        const auto pointAt = [&](double d, std::size_t& segment) {
            while (segment + 2 < at.size() && at[segment + 1] < d) ++segment;
            const double span = at[segment + 1] - at[segment];
            // Repeated points make a segment of length 0, which must not be divided by.
            const double t = span > 0 ? std::clamp((d - at[segment]) / span, 0.0, 1.0) : 0.0;
            const QPointF a = contour[static_cast<qsizetype>(segment)];
            const QPointF b = contour[static_cast<qsizetype>(segment) + 1];
            return a + (b - a) * t;
        };
        double d = 0;
        bool on = true;
        std::size_t segment = 0;
        // Steps of 0 do not advance `d`, so `maxSteps` is what ends the loop when they keep
        // coming; they still use up a step and switch on to off.
        for (std::size_t k = 0; d < length && k < maxSteps; ++k) {
            const double step = std::max(0.0, stepAt(k));
            if (on && step > 0) {
                const double end = std::min(d + step, length);
                out.moveTo(pointAt(d, segment));
                std::size_t walk = segment;
                // Corners strictly inside the dash are kept, so it bends with the contour: on the
                // points above, a first dash of 15 runs (0,0), (10,0), (10,5).
                while (walk + 2 < at.size() && at[walk + 1] < end) {
                    out.lineTo(contour[static_cast<qsizetype>(walk) + 1]);
                    ++walk;
                }
                out.lineTo(pointAt(end, walk));
            }
            on = !on;
            d += step;
        }
    }
    return out;
}

}  // namespace quillmark::drawing_export
