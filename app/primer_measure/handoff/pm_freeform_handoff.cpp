/*
 * Sends plots of the measuring document to the freeform view as JSON handoffs. sendPlotsToFreeform
 * finds the candidates, lets the user tick among several, builds one handoff per chosen plot, has
 * them merged by mergeSelectedPlots and opens the result. Item indexes tie the steps together:
 * they are the candidates, the ids of the pick rows and the way back to the items when sending.
 * The editor is held weakly while the pick is open, and the document is read again at the moment
 * of sending.
 */
#include "primer_measure/handoff/pm_freeform_handoff.h"

#include <QString>
#include <cmath>

#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/handoff/pm_plot_merge.h"
#include "primer_measure/handoff/pm_print_handoff.h"
#include "shell/common/text_forms.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

// The fallback covers a map that is not an object, a missing key, a value that is not text and an
// empty text. Calls can therefore be nested to try several sources in turn.
std::string colourOr(const Json& map, const char* key, const std::string& fallback) {
    if (!map.is_object()) return fallback;
    const auto found = map.find(key);
    if (found == map.end() || !found->is_string() || found->get<std::string>().empty()) {
        return fallback;
    }
    return found->get<std::string>();
}

// The point at half the polyline's length; the middle vertex when no segment has a length.
MeasurePoint sideMiddle(const Polyline& side) {
    // The loop only asks whether some segment has a length; the first one found is enough to
    // measure along the whole side.
    for (std::size_t i = 1; i < side.size(); ++i) {
        if (std::hypot(side[i].first - side[i - 1].first, side[i].second - side[i - 1].second) >
            0) {
            return polylineHalfwayPoint(side);
        }
    }
    // The side must not be empty; freeformCurves passes at least three points.
    return side[side.size() / 2];
}

bool isPlotWithCorners(const MeasureItem& item) {
    return item.kind == "plot" && item.points.size() >= 3;
}

}  // namespace

// Describes each bent side by the signed distance in feet from the middle of its chord to its
// halfway point. The side (0,0), (5,2), (10,0) at 0.5 feet per pixel has the normal (0, 1) and a
// sagitta of 2 × 0.5 = 1. Keys are side numbers as text, and sides without an entry count as
// straight.
Json freeformCurves(const MeasureItem& item, double fpp) {
    Json curves = Json::object();
    const auto sides = sidePolylines(item);
    for (std::size_t j = 0; j < sides.size(); ++j) {
        const Polyline& side = sides[j];
        // A side of two points is its own chord.
        if (side.size() < 3) continue;
        const MeasurePoint a = side.front(), b = side.back();
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        // When both ends meet, the chord has no direction, and the normal below would divide by
        // zero.
        if (length < 1e-9) continue;
        const MeasurePoint m = sideMiddle(side);
        // The chord's direction turned a quarter and scaled to length 1. Its sign depends on the
        // order of the points, so a side walked the other way gets the opposite sagitta.
        const double nx = -(b.second - a.second) / length;
        const double ny = (b.first - a.first) / length;
        const double sagitta = ((m.first - (a.first + b.first) / 2) * nx +
                                (m.second - (a.second + b.second) / 2) * ny) *
                               fpp;
        // Extra points lying on a straight line give only rounding noise, which must not become an
        // arc.
        if (std::fabs(sagitta) < 1e-6) continue;
        curves[std::to_string(j)] = Json{
            {"type", "arc"}, {"t", 0.5}, {"sagitta", sagitta}, {"measurementMode", "midpoint"}};
    }
    return curves;
}

// Falls back from the dagNo to the name and then to the position counted from 1. An index past the
// end also gets the numbered title, so 3 gives "প্লট 4".
std::string plotTitle(const MeasureDocument& document, std::size_t index) {
    if (index < document.items.size()) {
        const MeasureItem& item = document.items[index];
        const std::string dagNo = handoffDataText(item, "dagNo");
        if (!dagNo.empty()) return "দাগ " + dagNo;
        const std::string name = handoffDataText(item, "name");
        if (!name.empty()) return name;
    }
    return "প্লট " + std::to_string(index + 1);
}

std::vector<std::size_t> freeformCandidates(const MeasureDocument& document,
                                            const std::set<std::size_t>& selection) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (!isPlotWithCorners(item)) continue;
        // An explicit selection is taken at its word, with hidden plots and roads included.
        // Without one, only visible plots that are not roads are offered.
        const bool taken =
            selection.empty() ? isVisible(item) && !isRoad(item) : selection.contains(i);
        if (taken) out.push_back(i);
    }
    return out;
}

std::optional<Json> plotToFreeformHandoff(const MeasureDocument& document, std::size_t index,
                                          std::optional<std::int64_t> nowMs) {
    const double fpp = document.feetPerPixel;
    // The negated comparison also rejects NaN, and the second test rejects infinity; the area and
    // the sagittas are computed from this scale.
    if (!(fpp > 0) || !std::isfinite(fpp)) return std::nullopt;
    if (index >= document.items.size()) return std::nullopt;
    const MeasureItem& item = document.items[index];
    if (!isPlotWithCorners(item)) return std::nullopt;
    const Json& settings = document.drawingStyle;

    Json points = Json::array();
    for (const MeasurePoint& p : item.points)
        points.push_back(Json{{"x", p.first}, {"y", p.second}});
    Json out = Json::object();
    out["kind"] = kPrimerToFreeformKind;
    out["source"] = "measure_primer";
    out["title"] = plotTitle(document, index);
    out["plotName"] = handoffDataText(item, "name");
    out["dagNo"] = handoffDataText(item, "dagNo");
    // The corners stay in the drawing's own units, which is why sourceFeetPerPixel travels with
    // them.
    out["points"] = points;
    out["exactPoints"] = points;
    // An area of 4356 square feet gives 10.
    out["areaDec"] = areaSqft(item, fpp) / 435.6;
    out["sourceFeetPerPixel"] = fpp;
    out["sourceViewRotation"] = 0;
    out["sourceItemIndex"] = index;
    if (hasCurvedSides(item)) {
        Json curves = freeformCurves(item, fpp);
        // The key is left out when no side bulges enough, so its presence means at least one arc.
        if (!curves.empty()) out["curves"] = std::move(curves);
    }
    if (const auto hatch = hatchFor(item, settings)) {
        Json block = hatch->toJson();
        // Replaces the colour from toJson with one that is never empty: the hatch's own, else the
        // item's, else the style's line colour, else the fixed red.
        block["color"] =
            hatch->color && !hatch->color->empty()
                ? *hatch->color
                : colourOr(item.data, "color", colourOr(settings, "lineColor", "#dc2626"));
        out["hatch"] = std::move(block);
    }
    // Hiding everything overrides the three separate label settings.
    const bool hideAll = hidesAll(item);
    out["display"] = Json{{"sides", hideAll ? false : showsSideLabels(item)},
                          {"area", !hideAll && showsArea(item)},
                          {"number", !hideAll && showsNumber(item)}};
    if (isRoad(item)) out["plotRole"] = "road";
    // A caller sending several plots passes one time, so that all of them carry the same stamp.
    out["importedAt"] = nowMs.value_or(handoffNowMs());
    return out;
}

// The candidates must be valid item indexes, as they are not checked here.
std::vector<PrintDeskPickItem> freeformPickRows(const MeasureDocument& document,
                                                const std::vector<std::size_t>& candidates,
                                                const std::set<std::size_t>& selection) {
    std::vector<PrintDeskPickItem> rows;
    for (std::size_t i : candidates) {
        const MeasureItem& item = document.items[i];
        PrintDeskPickItem row;
        // The id is the index as text; sendPlotsToFreeform compares the ticked ids with the same
        // text.
        row.id = std::to_string(i);
        row.label = QString::fromStdString(plotTitle(document, i));
        std::string subtitle =
            formatAreaLabel(document.drawingStyle, areaSqft(item, document.feetPerPixel));
        // A `hatch` entry that is null counts as no hatch.
        if (item.data.is_object() && item.data.contains("hatch") &&
            !item.data.at("hatch").is_null())
            subtitle += " · হ্যাচসহ";
        row.detail = QString::fromStdString(subtitle);
        row.preselected = selection.contains(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

PrintDeskPickOptions freeformPickOptions() {
    PrintDeskPickOptions options;
    options.title = QStringLiteral("ভাগ-বণ্টন · কোন প্লট?");
    options.message = QStringLiteral(
        "পাশাপাশি প্লট একসাথে বাছলে জোড়া দিয়ে একটি জমি হিসেবে ভাগ হবে; আলাদা প্লট আলাদা ট্যাবে খুলবে।");
    options.confirmLabel = QStringLiteral("Freeform-এ পাঠান");
    options.icon = PrintDeskPickIcon::split;
    options.selectAllFallback = false;
    return options;
}

framework::Future<void> sendPlotsToFreeform(const std::shared_ptr<MeasureEditor>& editor,
                                            std::optional<std::size_t> index,
                                            HandoffCommandServices services) {
    QWidget* context = editor->view();
    const MeasureDocument& document = editor->document;
    if (!(document.feetPerPixel > 0)) {
        services.toast(context, kNoScaleMessage, true);
        return framework::readyFuture();
    }
    const std::set<std::size_t> selection = validSelection(*editor);
    const std::vector<std::size_t> candidates = freeformCandidates(document, selection);
    if (candidates.empty()) {
        services.toast(context, kNoFreeformPlotMessage, true);
        return framework::readyFuture();
    }
    // The services are moved to shared ownership because `send` and the pick's continuation need
    // them after this function returns.
    auto shared = std::make_shared<HandoffCommandServices>(std::move(services));
    // A weak pointer keeps an open pick from holding the editor alive; `send` does nothing once
    // the editor is gone or unmounted.
    std::weak_ptr<MeasureEditor> weak = editor;
    auto send = [weak, shared](const std::vector<std::size_t>& chosen) -> framework::Future<void> {
        const auto editor = weak.lock();
        if (!editor || !editor->mounted()) return framework::readyFuture();
        QWidget* context = editor->view();
        const std::int64_t now = shared->nowMs();
        std::vector<Json> handoffs;
        // Plots that cannot be handed over are skipped, and the error appears only if none is
        // left.
        for (std::size_t i : chosen) {
            if (auto handoff = plotToFreeformHandoff(editor->document, i, now)) {
                handoffs.push_back(std::move(*handoff));
            }
        }
        if (handoffs.empty()) {
            shared->toast(context, kPlotNotSentMessage, true);
            return framework::readyFuture();
        }
        std::vector<Json> payloads = mergeSelectedPlots(std::move(handoffs));
        shared->toast(context, kFreeformOpeningMessage, false);
        Json argument;
        // After merging, a single payload goes as a plain object and several go as an array, so
        // openFreeform has to accept both forms.
        if (payloads.size() == 1) {
            argument = std::move(payloads.front());
        } else {
            argument = Json::array();
            for (Json& payload : payloads) argument.push_back(std::move(payload));
        }
        return shared->openFreeform(context, std::move(argument));
    };
    // A given index goes past the pick and need not be a candidate; plotToFreeformHandoff still
    // checks its range and corners.
    if (index) return send({*index});
    if (candidates.size() == 1) return send(candidates);
    return shared
        ->pick(context, freeformPickRows(document, candidates, selection), freeformPickOptions())
        .then([candidates, send](
                  const std::optional<std::set<std::string>>& ticked) -> framework::Future<void> {
            // No answer means the pick was dismissed; an answer with nothing ticked ends below in
            // the same silent way.
            if (!ticked) return framework::readyFuture();
            std::vector<std::size_t> chosen;
            // Walking the candidates and not the ticked set keeps the plots in document order; as
            // text, "10" would sort before "2".
            for (std::size_t i : candidates) {
                if (ticked->contains(std::to_string(i))) chosen.push_back(i);
            }
            if (chosen.empty()) return framework::readyFuture();
            return send(chosen);
        });
}

}  // namespace quillmark::primer
