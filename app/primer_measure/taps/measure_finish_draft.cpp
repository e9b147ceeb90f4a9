/*
 * Turns the current draft into a document item in two stages: finishDraft checks and trims the
 * draft, then completeDrawing writes the item and resets the editor. Between them a Finish copy
 * carries the checked corners and bulges, because a plot may wait for the answer to a question
 * while the editor stays live. The outline check is built from the small geometry helpers, which
 * work on plain points and know nothing of the document. Refusals happen before the undo step is
 * pushed, so a refused draft stays on the drawing, though a plot draft may already have lost its
 * repeated corners.
 */
#include "primer_measure/taps/measure_finish_draft.h"

#include <algorithm>
#include <cmath>

#include "primer_measure/document/measure_document_format.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Larger than kOutlineEpsilon, so corners that survive the trimming are too far apart to fail the
// side length check in isSimplePolygon.
constexpr double kRepeatDistance = 1e-6;
constexpr double kOutlineEpsilon = 1e-8;
constexpr double kParallelEpsilon = 1e-10;

inline constexpr const char* kRoadDoneHint = "রাস্তা সম্পন্ন · আরেকটি আঁকতে \"আঁকুন → রাস্তা আঁকুন\"";
inline constexpr const char* kPlotDoneHint = "প্লট সম্পন্ন · নতুন প্লট আঁকতে \"আঁকুন → প্লট আঁকুন\"";
inline constexpr const char* kLineDoneHint = "লাইন সেভ হয়েছে";

double cross(MeasurePoint u, MeasurePoint v) {
    return u.first * v.second - u.second * v.first;
}

MeasurePoint minus(MeasurePoint a, MeasurePoint b) {
    return {a.first - b.first, a.second - b.second};
}

// Solves a + t·(b−a) = c + u·(d−c); the sides meet when t and u both lie between 0 and 1. For
// a(0,0), b(4,0), c(1,−1), d(1,1) the denominator is 8, t = 2/8 = 0.25 and u = 4/8 = 0.5, so they
// meet at (1,0). The tolerance on t and u is a fraction of the side's length, not a distance.
bool sidesMeet(MeasurePoint a, MeasurePoint b, MeasurePoint c, MeasurePoint d) {
    const MeasurePoint r = minus(b, a);
    const MeasurePoint s = minus(d, c);
    const double denominator = cross(r, s);
    if (std::abs(denominator) >= kParallelEpsilon) {
        const MeasurePoint ca = minus(c, a);
        const double t = cross(ca, s) / denominator;
        const double u = cross(ca, r) / denominator;
        auto within = [](double v) { return v >= -kOutlineEpsilon && v <= 1 + kOutlineEpsilon; };
        return within(t) && within(u);
    }
    // Parallel sides touch only when closer than the tolerance: a corner that keeps exactly that
    // distance from a side stays clear of it.
    return pointSegmentDistance(a, c, d) < kOutlineEpsilon ||
           pointSegmentDistance(b, c, d) < kOutlineEpsilon ||
           pointSegmentDistance(c, a, b) < kOutlineEpsilon;
}

long long countItems(const MeasureDocument& document, bool roads) {
    return std::count_if(document.items.begin(), document.items.end(),
                         [roads](const MeasureItem& item) {
                             if (roads) return isRoad(item);
                             return isAreaItem(item) && !isRoad(item);
                         });
}

// Gives a JSON null for a missing style or key, so callers test the type of the result instead of
// handling an absent value.
Json setting(const MeasureDocument& document, const char* key) {
    if (!document.drawingStyle.is_object()) return nullptr;
    auto it = document.drawingStyle.find(key);
    return it == document.drawingStyle.end() ? Json(nullptr) : *it;
}

// The positions of the draft's repeated corners, last first: each corner closer than 1e-6 to the
// corner kept before it, then the trailing ones that repeat the first corner (at least 2 stay).
std::vector<std::size_t> repeatedCorners(const std::vector<MeasurePoint>& points) {
    std::vector<std::size_t> kept;
    std::vector<std::size_t> repeats;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (kept.empty() || pointDistance(points[k], points[kept.back()]) >= kRepeatDistance) {
            kept.push_back(k);
        } else {
            repeats.push_back(k);
        }
    }
    // Never leaves fewer than two of several kept corners: with two left, the second was kept
    // precisely because it is far enough from the first.
    while (kept.size() >= 2 &&
           pointDistance(points[kept.back()], points[kept.front()]) < kRepeatDistance) {
        repeats.push_back(kept.back());
        kept.pop_back();
    }
    // Descending order lets callers erase one index after another without shifting those still to
    // come. Index 0 is never in the list, as the first corner is always kept.
    std::sort(repeats.rbegin(), repeats.rend());
    return repeats;
}

// Removes the plot draft's corner at `index` (never the first) with the side that ends at it, the
// side of no length from the corner it repeats; the later sides' bulges move down by one. At the
// end of the draft this drops the last side with the last corner.
void dropDraftCorner(MeasureDocument& document, std::size_t index) {
    if (index == 0 || index >= document.currentPoints.size()) return;
    // Points and side data change in one edit so they stay aligned. Dropping corner 2 removes side
    // 1, turns side 2 into side 1 and leaves side 0 alone.
    editDraftAsItem(document, false, [index](MeasureItem& item) {
        const long long side = static_cast<long long>(index) - 1;
        remapSides(item, [side](long long s) -> std::optional<long long> {
            if (s == side) return std::nullopt;
            return s > side ? s - 1 : s;
        });
        item.points.erase(item.points.begin() + static_cast<std::ptrdiff_t>(index));
    });
}

// Held by value: it must outlive the clearing of the draft and the wait for the dag number. A road
// has both flags set, so code that tells them apart tests road first.
struct Finish {
    bool plot = false;
    bool road = false;
    std::vector<MeasurePoint> points;
    Json bulges;
};

bool completeDrawing(MeasureEditorState& state, const Finish& finish, const std::string& dagNo) {
    MeasureEditor& editor = state.editor();
    MeasureDocument& document = editor.document;
    const char* label = finish.road ? kUndoRoad : finish.plot ? kUndoPlotDone : kUndoLineSaved;
    // Pushed before the document changes, so the new item and the cleared draft fall into the same
    // undo step.
    pushMeasureUndo(state, label);

    // Counted before the item is appended, hence the + 1: with two roads present the new one gets
    // number 3. A saved line takes the plot prefix and the plot count.
    const std::string name =
        finish.road ? kRoadNamePrefix + formatBengaliDigits(countItems(document, true) + 1)
                    : kPlotNamePrefix + formatBengaliDigits(countItems(document, false) + 1);
    Json data = Json::object();
    data["name"] = name;
    data["dagNo"] = dagNo;
    if (finish.road) data["role"] = "road";
    data["lineStyle"] = setting(document, "newLineStyle");
    // Written as a real whatever number form the settings hold it in.
    if (const Json spacing = setting(document, "newLineDashSpacing"); spacing.is_number()) {
        data["dashSpacing"] = spacing.get<double>();
    }
    if (finish.bulges.is_object() && !finish.bulges.empty()) data["edgeBulge"] = finish.bulges;
    // Roads and lines take no hatch from the settings.
    if (finish.plot && !finish.road) {
        if (const Json hatch = setting(document, "newHatch"); hatch.is_object()) {
            data["hatch"] = hatch;
        }
    }
    // A road is stored with type "plot" and is told apart by its "role" entry.
    document.items.push_back(makeMeasureItem(finish.plot ? "plot" : "line", finish.points, data));
    if (finish.plot) {
        clearPlotDraft(document);
    } else {
        clearLineDraft(document);
    }
    // The tool is held in two places, in the state and in the editor, and both must change
    // together.
    state.tool = MeasureEditorTool::pan;
    editor.tool = MeasureTool::pan;
    state.drawingRoad = false;
    state.setStatusHint(QString::fromUtf8(finish.road   ? kRoadDoneHint
                                          : finish.plot ? kPlotDoneHint
                                                        : kLineDoneHint));
    if (state.openPanelName == "plot") state.openPanelName.reset();
    state.activeVertex.reset();
    state.update();

    sendSurveyHaptic(state, finish.plot);
    state.scheduleAutosave();
    return true;
}

}  // namespace

double pointSegmentDistance(MeasurePoint p, MeasurePoint a, MeasurePoint b) {
    const MeasurePoint d = minus(b, a);
    const double lengthSq = d.first * d.first + d.second * d.second;
    // Without this a segment of no length would divide zero by zero below.
    if (lengthSq == 0) return pointDistance(p, a);
    // For p(5,1) and the segment (0,0)→(4,0) the raw value is 20/16 = 1.25; clamped to 1, it
    // measures to the end (4,0) instead of a point beyond it.
    const double t = std::clamp(
        ((p.first - a.first) * d.first + (p.second - a.second) * d.second) / lengthSq, 0.0, 1.0);
    return pointDistance(p, {a.first + d.first * t, a.second + d.second * t});
}

void markDimensionAwaitingPosition(MeasureEditorState& state) {
    state.dimensionAwaitsPosition = true;
    state.setStatusHint(QString::fromUtf8(kFinishPathPosition));
    state.update();
}

void sendSurveyHaptic(MeasureEditorState& state, bool strong) {
    // The callback may be empty, in which case nothing vibrates.
    if (auto& pulse = measureTapContext(state).surveyHaptic) {
        pulse(strong ? kPlotPulseMs : kLinePulseMs);
    }
}

std::vector<MeasurePoint> cleanPolygonPoints(const std::vector<MeasurePoint>& points) {
    std::vector<MeasurePoint> kept = points;
    for (std::size_t index : repeatedCorners(points)) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return kept;
}

bool isSimplePolygon(const std::vector<MeasurePoint>& points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    if (polygonAreaScaled(points, 1) < kOutlineEpsilon) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint a = points[i];
        const MeasurePoint b = points[(i + 1) % n];
        if (pointDistance(a, b) < kOutlineEpsilon) return false;
        // Neighbouring sides share a corner and would count as meeting, so the search starts two
        // sides on. The first and last sides are neighbours too and are skipped below; with four
        // corners just the pairs 0–2 and 1–3 are tested.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (sidesMeet(a, b, points[j], points[(j + 1) % n])) return false;
        }
    }
    return true;
}

// Completes at once with false for a refusal or another tool, and with true for a waiting
// dimension path. A line, a road or a plot without an askText callback is saved directly with an
// empty dag number; other plots are saved from the callback.
framework::Future<bool> finishDraft(MeasureEditorState& state) {
    using T = MeasureEditorTool;
    MeasureDocument& document = state.editor().document;

    if (state.tool == T::totalDimension) {
        if (state.pickedPoints.size() < 2) {
            state.toast(QString::fromUtf8(kFinishNeedTwo), true);
            return framework::readyFuture(false);
        }
        markDimensionAwaitingPosition(state);
        return framework::readyFuture(true);
    }
    if (state.tool != T::draw && state.tool != T::line) return framework::readyFuture(false);

    const bool plot = state.tool == T::draw;
    // A reference into the document, so the checks below see the corners left after trimming.
    std::vector<MeasurePoint>& draft = plot ? document.currentPoints : document.nativeLineDraft;
    Json& bulges = plot ? document.nativeDraftBulge : document.nativeLineDraftBulge;

    if (plot) {
        // Each repeat goes with its own side of no length, so a corner set twice inside the
        // draft costs none of the corners after it.
        const std::vector<std::size_t> repeats = repeatedCorners(draft);
        for (std::size_t index : repeats) dropDraftCorner(document, index);
        if (!repeats.empty()) state.update();
        // Drafts with under three corners skip this check and get the message about too few
        // corners below, not the one about crossing sides.
        if (draft.size() >= 3 && !isSimplePolygon(draft)) {
            state.toast(QString::fromUtf8(kFinishCrossing), true);
            return framework::readyFuture(false);
        }
    }
    if (draft.size() < (plot ? 3u : 2u)) {
        state.toast(QString::fromUtf8(plot ? kFinishNeedThree : kFinishNeedTwo), true);
        return framework::readyFuture(false);
    }

    Finish finish;
    finish.plot = plot;
    finish.road = plot && state.drawingRoad;
    finish.points = draft;
    finish.bulges = bulges.is_object() ? bulges : Json::object();

    MeasureTapContext& context = measureTapContext(state);
    if (!plot || finish.road || !context.askText) {
        if (!state.editor().mounted()) return framework::readyFuture(false);
        return framework::readyFuture(completeDrawing(state, finish, std::string()));
    }
    // Held weakly so that an open question does not keep the editor alive. The callback looks the
    // document up again rather than using the references above.
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    MeasureEditorState* target = &state;
    return context.askText(QString::fromUtf8(kDagPromptTitle), QString())
        .then([editor, target, finish](const std::optional<QString>& dag) {
            auto live = editor.lock();
            // No answer cancels and leaves the draft as it is, whereas an empty answer saves the
            // plot with an empty dag number. The answer is also dropped when the editor has gone
            // or been replaced meanwhile.
            if (!dag || !live || !live->mounted() || live != target->editorPtr() ||
                target->disposed()) {
                return false;
            }
            // The draft changed while the question was open: what was checked is not what
            // would be saved.
            const MeasureDocument& now = target->editor().document;
            if (target->tool != MeasureEditorTool::draw || now.currentPoints != finish.points) {
                return false;
            }
            return completeDrawing(*target, finish, dag->toStdString());
        });
}

}  // namespace quillmark::primer
