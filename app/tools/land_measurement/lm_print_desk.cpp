/*
 * Turns a measured plot into the JSON that Print Desk opens. The figure's corners set the order
 * for everything else: side texts and corner letters are filled once per corner, while curves and
 * diagonals refer to corners by index. Whether the points are exact decides if curves are sent, if
 * missing lengths may be read off the drawing and which scale note goes along. The sending
 * function builds the payload first and opens the desk once there is a payload and a screen.
 */
#include "tools/land_measurement/lm_print_desk.h"

#include <QPainterPath>
#include <cmath>

#include "storage/handoffs/freeform_print_desk.h"
#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_keys.h"
#include "tools/land_measurement/lm_parts.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

constexpr const char* kLandSlug = "land-measurement";

// The typed value under the key; none when the key is missing or holds no value.
std::optional<double> typed(const MeasurementInputs& inputs, const std::string& key) {
    const std::optional<double>* entry = inputs.find(key);
    if (entry == nullptr || !entry->has_value()) return std::nullopt;
    return **entry;
}

HandoffPoint handoffPoint(LandPoint p) {
    return {p.x, p.y};
}

}  // namespace

std::vector<LandPoint> curvedSidePoints(LandPoint a, LandPoint b, bool isArc, double height) {
    // Steps are equal in length, not in curve parameter, so percentAtLength converts each distance
    // first. A curve 32 long gives points at 2, 4 and so on up to 30.
    QPainterPath path(QPointF(a.x, a.y));
    addCurvedSide(path, a, b, isArc, height);
    const double length = path.length();
    std::vector<LandPoint> points;
    if (!(length > 0) || !std::isfinite(length)) return points;
    for (int k = 1; k <= 15; ++k) {
        const QPointF p = path.pointAtPercent(path.percentAtLength(k * length / 16));
        points.push_back({p.x(), p.y()});
    }
    return points;
}

std::optional<nlohmann::ordered_json> buildLandPrintDeskPayload(const LandMeasureDocument& document,
                                                                const HandoffExtras& base) {
    if (!document.result || document.points.size() < 3) return std::nullopt;
    const bool exact = document.exactPointsUsable();
    const std::vector<LandPoint> corners = document.figureCorners();
    const int n = static_cast<int>(corners.size());

    PlotShapeInput plot;
    for (const LandPoint& corner : corners) plot.points.push_back(handoffPoint(corner));
    // The area is in square feet and one decimal is 435.6 of them, so 871.2 becomes 2.
    plot.areaDecimal = roundToDecimals(3, document.result->area / 435.6);
    for (int i = 0; i < n; ++i) {
        const LandPoint a = corners[static_cast<std::size_t>(i)];
        const LandPoint b = corners[static_cast<std::size_t>((i + 1) % n)];
        std::optional<double> length = typed(document.inputs, sideKey(i));
        // A drawn distance stands in for an untyped length only when the points are exact; corners
        // (0,0) and (30,40) then give 50.
        if (!length && exact) length = std::hypot(b.x - a.x, b.y - a.y);

        const auto curve = document.curves.find(i);
        const std::optional<double> height = typed(document.inputs, curveKey(i));
        const bool curved = exact && curve != document.curves.end() && curve->second.sagitta != 0 &&
                            height && *height != 0;
        std::optional<std::string> label;
        if (curved) {
            // The drawing's sagitta gives the side of the bulge and the typed height its size:
            // sagitta -12 with height 5 is drawn with -5.
            const double sign = curve->second.sagitta < 0 ? -1 : 1;
            std::vector<HandoffPoint> points;
            for (const LandPoint& p : curvedSidePoints(a, b, curve->second.isArc, sign * *height)) {
                points.push_back(handoffPoint(p));
            }
            plot.sideCurves[i] = std::move(points);
            if (length) {
                label = cornerLetter(i) + "=" + bengaliTwoDecimals(*length) +
                        " (h=" + bengaliTwoDecimals(*height) + ")";
            }
        } else if (length) {
            label = cornerLetter(i) + "=" + bengaliTwoDecimals(*length);
        }
        // Pushed even when empty, so that entry i keeps belonging to side i.
        plot.sideTexts.push_back(std::move(label));
        plot.cornerLetters.push_back(cornerLetter(i));
    }
    if (document.strategy != LandStrategy::brahmagupta &&
        document.strategy != LandStrategy::average) {
        for (const DiagonalInput& diagonal : document.diagonalsToMeasure()) {
            // Skips a diagonal naming a corner the plot does not have, such as 0 to 4 when n is 4.
            if (diagonal.from >= n || diagonal.to >= n || diagonal.from < 0 || diagonal.to < 0) {
                continue;
            }
            const std::optional<double> length = typed(document.inputs, diagonal.key);
            if (!length) continue;
            plot.diagonals.push_back({diagonal.from, diagonal.to,
                                      "কর্ণ (" + cornerLetter(diagonal.from) +
                                          cornerLetter(diagonal.to) +
                                          ")=" + bengaliTwoDecimals(*length)});
        }
    }

    HandoffExtras extras = base;
    extras.scaleLabel = exact ? kHandoffDefaultScaleLabel : kUnscaledDrawingNote;
    auto handoff = buildPrintDeskHandoff(nlohmann::ordered_json{{"title", "জমি পরিমাপ রিপোর্ট"}},
                                         {plot}, "land_measurement", extras);
    // Set after the builder has run, so 0 stands whatever scale the builder wrote.
    if (handoff && !exact) (*handoff)["map"]["feetPerPixel"] = 0;
    return handoff;
}

framework::Future<void> sendLandReportToPrintDesk(LandMeasureState& state) {
    auto payload = buildLandPrintDeskPayload(state.document());
    if (!payload || state.screen() == nullptr) {
        state.showMessage(std::string(kCalculateFirstMessage));
        return framework::readyFuture();
    }
    return openPrintDesk(state.screen(), std::move(*payload), kLandSlug).then([](const std::any&) {
    });
}

}  // namespace quillmark::landmeasure
