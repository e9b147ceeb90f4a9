/*
 * Converts a pointer position into a side's bulge and a bulge into the place of its grip. Both
 * directions measure along the normal of the side's chord, so the grip keeps the pointer's
 * distance from the straight side within the limits. A drag finds the chord, stores the new bulge
 * through setSideBulge, then looks the target up again to describe the result and asks for the
 * repaint.
 */
#include "primer_measure/canvas/measure_side_bend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/number_text.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

struct SideChord {
    MeasurePoint a;
    MeasurePoint b;
    double length = 0;
    MeasurePoint normal;  // (chord.y, -chord.x) / length
    MeasurePoint mid;
};

// None for a side that does not exist or has almost no length, so callers may divide by `length`.
std::optional<SideChord> chordOf(const MeasureItem& target, std::size_t side) {
    const std::size_t n = target.points.size();
    // A negative count is raised to 0 first, since the cast would turn it into a huge number.
    if (n < 2 || side >= static_cast<std::size_t>(std::max(0, sideCount(target)))) {
        return std::nullopt;
    }
    SideChord c;
    c.a = target.points[side];
    // The remainder leads the closing side back to the start: side 3 of four points runs from
    // point 3 to point 0.
    c.b = target.points[(side + 1) % n];
    const double dx = c.b.first - c.a.first;
    const double dy = c.b.second - c.a.second;
    c.length = std::hypot(dx, dy);
    if (c.length < 1e-9) return std::nullopt;
    // For a chord from (0, 0) to (10, 0) this is (0, -1), so with y down a positive bulge goes up
    // the screen.
    c.normal = {dy / c.length, -dx / c.length};
    c.mid = {(c.a.first + c.b.first) / 2, (c.a.second + c.b.second) / 2};
    return c;
}

}  // namespace

void setSideBulge(MeasureEditorState& state, std::size_t target, std::size_t side, double bulge) {
    MeasureDocument& document = state.editor().document;
    const std::string key = std::to_string(side);
    // NaN and infinity count as straight and remove the entry.
    const bool keep = std::isfinite(bulge) && std::abs(bulge) >= kMinimumSideBulge;
    // The bulge as its six-decimal text reads back: the decimal rounding of the exact value, so
    // that a stored bulge matches what the drawing writes out.
    double stored = bulge;
    if (keep) {
        const std::string fixed = toStringAsFixed(bulge, 6);
        // 0.1234567 is stored as 0.123457. If the text could not be read, `stored` would keep the
        // exact value.
        std::from_chars(fixed.data(), fixed.data() + fixed.size(), stored);
    }
    // The draft targets are handled before the range check because they are markers, not indexes
    // into the items.
    if (target == kPlotDraftTarget || target == kLineDraftTarget) {
        Json& map =
            target == kPlotDraftTarget ? document.nativeDraftBulge : document.nativeLineDraftBulge;
        if (!map.is_object()) map = Json::object();
        if (keep) {
            map[key] = stored;
        } else {
            // A draft's map stays as an empty object, unlike an item's, which is removed when
            // empty.
            map.erase(key);
        }
        return;
    }
    if (target >= document.items.size()) return;
    Json& data = document.items[target].data;
    if (!data.is_object()) data = Json::object();
    if (keep) {
        Json& map = data["edgeBulge"];
        if (!map.is_object()) map = Json::object();
        map[key] = stored;
        return;
    }
    auto it = data.find("edgeBulge");
    if (it == data.end() || !it->is_object()) return;
    it->erase(key);
    if (it->empty()) data.erase("edgeBulge");
}

std::optional<std::pair<MeasurePoint, MeasurePoint>> bendHandle(const MeasureEditorState& state) {
    if (state.tool != MeasureEditorTool::bend || !state.bendTarget) return std::nullopt;
    const auto target = bendTarget(state, state.bendTarget->item);
    if (!target || isCurve(*target)) return std::nullopt;
    const auto chord = chordOf(*target, state.bendTarget->side);
    if (!chord) return std::nullopt;
    double bulge = 0;
    const auto bulges = edgeBulges(*target);
    if (auto it = bulges.find(static_cast<int>(state.bendTarget->side)); it != bulges.end()) {
        // A stored bulge may lie outside the range of the drag, so it is limited here again.
        bulge = std::clamp(it->second, -2.0, 2.0);
    }
    // The height of the arc over its chord: bulge 0.5 on a chord of 10 gives 2.5, and bulge 1
    // gives 5, a half circle.
    const double s = bulge * chord->length / 2;
    const MeasurePoint arc{chord->mid.first + chord->normal.first * s,
                           chord->mid.second + chord->normal.second * s};
    return std::make_pair(chord->mid, arc);
}

void dragBend(MeasureEditorState& state, MeasurePoint p) {
    if (!state.bendTarget) return;
    const MeasureSideRef side = *state.bendTarget;
    const auto target = bendTarget(state, side.item);
    if (!target) return;
    const auto chord = chordOf(*target, side.side);
    if (!chord) return;
    // The signed distance from the chord. Moving the pointer parallel to the side does not change
    // it, and crossing the side flips its sign.
    const double t = (p.first - chord->mid.first) * chord->normal.first +
                     (p.second - chord->mid.second) * chord->normal.second;
    // On a chord of 10, a distance of 5 gives bulge 1, while 15 would give 3 and is held at 2.
    double bulge = std::clamp(2 * t / chord->length, -2.0, 2.0);
    // Measured on the screen: at view scale 2, a distance of 2 is 4 pixels and straightens the
    // side, but 3 is 6 pixels and bends it. The 0 also makes setSideBulge remove the stored entry.
    if (std::abs(t) * measureViewScale(state) < 6) bulge = 0;
    setSideBulge(state, side.item, side.side, bulge);
    // Looked up after the storing so that the hint speaks of the new bulge.
    const auto after = bendTarget(state, side.item);
    state.setStatusHint(after ? QString::fromStdString(sideBendText(
                                    *after, side.side, state.editor().document.feetPerPixel,
                                    state.editor().document.drawingStyle))
                              : QString());
    state.update();
    state.repaint();
}

}  // namespace quillmark::primer
