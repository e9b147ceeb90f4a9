/*
 * Lets the user choose which diagonals sub-plots show, either by an "x" or "y" pattern or by
 * drawing them between vertices. The choice lives in one optional DiagonalEditState in the
 * partition phase state, present while the tool is open and shared by taps, bar buttons and
 * painting of the bar. Taps and chips change only that draft; applyDiagonals turns it into
 * sub-plots through computeDiagonalChoice and closes the tool. Sub-plots are addressed by their
 * index in the cached list, so indices are checked against the current list before use.
 */
#include "freeform/tools/subplot_diagonal_tool.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/subplot_diagonals.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/tools/auto_dimensions.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/measure_geometry.h"
#include "geometry/point_in_polygon.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

const QColor kDiagonalAccent(0x10, 0xB9, 0x81);
// Screen pixels: a hand-edit tap takes the vertex this near.
constexpr double kDiagonalPointPixels = 30;

using DiagonalList = std::vector<std::pair<int, int>>;

// Returns the live optional, not a copy. An empty one means the tool is closed, and the handlers
// below return early on it. Resetting it ends the life of the state inside, so nothing may be read
// through the reference after closeDiagonalTool.
std::optional<DiagonalEditState>& editOf(FreeformWorkspace& workspace) {
    return partitionPhaseStateOf(workspace).diagonalEdit;
}

// Hands back a copy, so callers may edit the plots freely; changes reach the workspace only
// through applySubPlots.
std::vector<SubPlot> cachedSubPlots(FreeformWorkspace& workspace) {
    return workspaceGeometryCache(workspace)->subPlots;
}

// An index out of range, such as the -1 used for "none", gives a list with no flag set.
std::vector<bool> onlyFlag(std::size_t count, int index) {
    std::vector<bool> flags(count, false);
    if (index >= 0 && static_cast<std::size_t>(index) < count)
        flags[static_cast<std::size_t>(index)] = true;
    return flags;
}

// Both ends of each segment strictly on opposite sides of the other.
bool properlyCross(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
    // A shared end or a point on the other line makes one orientation zero and so the product
    // zero, which does not count as crossing. The small negative limit keeps rounding noise from
    // passing as a crossing.
    return orientation(a, b, c) * orientation(a, b, d) < -1e-9 &&
           orientation(c, d, a) * orientation(c, d, b) < -1e-9;
}

// Counts what is left after manualDiagonalPairs has processed the list, the same call that
// computeDiagonalChoice saves from, so the bar's count and the saved count agree. A sub-plot index
// out of range counts as 0.
int validDiagonalCount(const ManualDiagonalEdit& edit, const std::vector<SubPlot>& plots) {
    if (edit.subPlotIndex < 0 || edit.subPlotIndex >= static_cast<int>(plots.size())) return 0;
    const int n =
        static_cast<int>(plots[static_cast<std::size_t>(edit.subPlotIndex)].points.size());
    return static_cast<int>(manualDiagonalPairs(n, edit.diagonals).size());
}

}  // namespace

// A triangle has no diagonals, hence the minimum of four points.
bool qualifiesForDiagonals(const SubPlot& plot) {
    return !plot.isRoad && plot.points.size() >= 4;
}

// Editing continues from the pairs already saved on a manual plot. A plot with a pattern, or with
// no mode, starts with no pairs taken over.
ManualDiagonalEdit newDiagonalPick(int index, const SubPlot& plot) {
    ManualDiagonalEdit edit;
    edit.subPlotIndex = index;
    if (plot.diagonalMode && *plot.diagonalMode == "manual")
        edit.diagonals = plot.manualDiagonalPairs;
    return edit;
}

void toggleDiagonalTool(FreeformWorkspace& workspace) {
    const CanvasTool* tool = workspace.activeTool();
    if (tool && tool->id(workspace) == kDiagonalTool) {
        closeDiagonalTool(workspace);
        return;
    }
    const std::vector<SubPlot> plots = cachedSubPlots(workspace);
    if (std::none_of(plots.begin(), plots.end(), qualifiesForDiagonals)) {
        workspace.showError(kNeedFourSidedPlot);
        return;
    }
    DiagonalEditState state;
    state.selected.assign(plots.size(), false);
    std::optional<std::string> firstMode;
    // Plots that already carry diagonals are preselected together with the active one. The pattern
    // loop in computeDiagonalChoice strips the mode from plots left unselected, so without this,
    // opening the tool and applying would remove existing diagonals.
    for (std::size_t j = 0; j < plots.size(); ++j) {
        if (plots[j].diagonalMode && !firstMode) firstMode = plots[j].diagonalMode;
        state.selected[j] = qualifiesForDiagonals(plots[j]) &&
                            (plots[j].diagonalMode.has_value() ||
                             static_cast<int>(j) == workspace.activeSubPlotIdx());
    }
    // The first mode found decides the pattern, and anything but "y" opens as "x". A stored
    // "manual" also opens as "x"; manual editing starts from its chip.
    state.mode = firstMode && *firstMode == "y" ? "y" : "x";
    state.multiSelect = true;
    // Stored before the tool mode changes, since a bar built without a choice comes out blank.
    editOf(workspace) = std::move(state);
    workspace.setToolMode(std::string(kDiagonalTool));
    workspace.refreshSelection();
}

// Drops the draft without saving it and returns to the partition tool. The deactivation hook may
// reset the choice again, which has no effect on an empty optional.
void closeDiagonalTool(FreeformWorkspace& workspace) {
    editOf(workspace).reset();
    workspace.setToolMode(std::string("partition"));
    workspace.refreshSelection();
}

void setDiagonalMode(FreeformWorkspace& workspace, const std::string& mode) {
    std::optional<DiagonalEditState>& state = editOf(workspace);
    if (!state) return;
    state->mode = mode;
    const std::vector<SubPlot> plots = cachedSubPlots(workspace);
    if (mode == "manual") {
        // Manual editing works on one sub-plot: the active one unless it is a road, otherwise the
        // first selected. With active -1 and flags {false, true, true} the target is 1.
        int target = -1;
        const int active = workspace.activeSubPlotIdx();
        if (active >= 0 && active < static_cast<int>(plots.size()) &&
            !plots[static_cast<std::size_t>(active)].isRoad) {
            target = active;
        } else {
            for (std::size_t j = 0; j < state->selected.size(); ++j) {
                if (state->selected[j]) {
                    target = static_cast<int>(j);
                    break;
                }
            }
        }
        state->multiSelect = false;
        if (target < 0 || target >= static_cast<int>(plots.size())) {
            // With no target the mode is still "manual" but has no edit; diagonalToolTap then
            // takes the next suitable tap as the choice of sub-plot.
            state->manualEdit.reset();
            workspace.showToast(kPickSubPlotFirst);
        } else {
            state->manualEdit = newDiagonalPick(target, plots[static_cast<std::size_t>(target)]);
            state->selected = onlyFlag(plots.size(), target);
        }
    } else {
        // Going back to a pattern discards the drawn pairs that were not saved. The selection
        // stays as it was, so after manual editing it holds just the edited plot until more are
        // tapped.
        state->manualEdit.reset();
        state->multiSelect = true;
    }
    workspace.markChanged();
}

void toggleDiagonalMultiSelect(FreeformWorkspace& workspace) {
    std::optional<DiagonalEditState>& state = editOf(workspace);
    if (!state) return;
    state->multiSelect = !state->multiSelect;
    // Switching to single selection keeps the lowest selected index: {false, true, false, true}
    // becomes {false, true, false, false}. With none selected the index is -1 and the list stays
    // clear.
    if (!state->multiSelect) {
        const auto first = std::find(state->selected.begin(), state->selected.end(), true);
        const int index =
            first == state->selected.end() ? -1 : static_cast<int>(first - state->selected.begin());
        state->selected = onlyFlag(state->selected.size(), index);
    }
    workspace.refreshSelection();
}

// Works on a copy and touches no workspace, so on an error the caller can leave everything as it
// is. Manual mode changes only the edited sub-plot; a pattern mode rewrites all plots that are not
// roads.
DiagonalApplyResult computeDiagonalChoice(const std::vector<bool>& selected,
                                          const std::optional<ManualDiagonalEdit>& manualEdit,
                                          const std::string& mode,
                                          const std::vector<SubPlot>& subPlots) {
    DiagonalApplyResult result;
    result.subPlots = subPlots;
    bool anySelected = false;
    for (std::size_t j = 0; j < subPlots.size(); ++j) {
        // The flags can be shorter than the plot list if plots were added since the selection was
        // made; a plot without a flag counts as not selected.
        if (j < selected.size() && selected[j] && qualifiesForDiagonals(subPlots[j]))
            anySelected = true;
    }
    if (!anySelected) {
        result.error = kSelectFourSided;
        return result;
    }
    const bool manual = mode == "manual";
    if (manual) {
        const int k = manualEdit ? validDiagonalCount(*manualEdit, subPlots) : 0;
        // No valid pair is an error unless the user emptied the edit on purpose, which is how a
        // deletion gets saved. Passing this test also proves manualEdit is set, since both a count
        // above 0 and the cleared flag need it; the lines below dereference it without asking
        // again.
        if (k == 0 && !(manualEdit && manualEdit->cleared)) {
            result.error = kDrawOneFirst;
            return result;
        }
        // An emptied edit of a sub-plot that is gone has nothing left to change.
        if (manualEdit->subPlotIndex < 0 ||
            manualEdit->subPlotIndex >= static_cast<int>(subPlots.size()))
            return result;
        SubPlot& edited = result.subPlots[static_cast<std::size_t>(manualEdit->subPlotIndex)];
        const DiagonalList pairs =
            manualDiagonalPairs(static_cast<int>(edited.points.size()), manualEdit->diagonals);
        if (!edited.isRoad) {
            // Removing the mode, rather than saving "manual" with no pairs, returns the plot to
            // having no diagonals at all.
            if (manualEdit->cleared && pairs.empty()) {
                edited.diagonalMode.reset();
                edited.manualDiagonalPairs.clear();
                result.message = "সাব-প্লটের manual কর্ণ সরানো হয়েছে।";
            } else {
                edited.diagonalMode = "manual";
                edited.manualDiagonalPairs = pairs;
                result.message = formatBengaliDigits(std::to_string(pairs.size())) +
                                 "টি manual কর্ণ সংরক্ষিত—মাপ অটোমেটিক বসেছে।";
            }
        }
        return result;
    }
    // The selection is the full new state, not an addition. With three quadrilaterals, only the
    // first selected and mode "y", the first gets "y" and the other two lose their mode, even if
    // it was "manual". Manual pairs go in either case, as a pattern does not use them.
    for (std::size_t j = 0; j < result.subPlots.size(); ++j) {
        SubPlot& plot = result.subPlots[j];
        if (plot.isRoad) continue;
        plot.manualDiagonalPairs.clear();
        const bool chosen = j < selected.size() && selected[j] && qualifiesForDiagonals(plot);
        if (chosen) {
            plot.diagonalMode = mode;
        } else {
            plot.diagonalMode.reset();
        }
    }
    result.message =
        std::string(mode == "y" ? "Y" : "X") + " pattern-এ বহুভুজের প্রয়োজনীয় সব কর্ণ দেখানো হয়েছে।";
    return result;
}

void applyDiagonals(FreeformWorkspace& workspace) {
    std::optional<DiagonalEditState>& state = editOf(workspace);
    if (!state) return;
    const DiagonalApplyResult result = computeDiagonalChoice(
        state->selected, state->manualEdit, state->mode, cachedSubPlots(workspace));
    // An error leaves the tool open and the draft intact, so the user can correct the choice and
    // apply again.
    if (result.error) {
        workspace.showError(*result.error);
        return;
    }
    applySubPlots(workspace, result.subPlots);
    if (result.message) workspace.showSuccess(*result.message);
    closeDiagonalTool(workspace);
}

void deleteDiagonals(FreeformWorkspace& workspace) {
    std::optional<DiagonalEditState>& state = editOf(workspace);
    if (!state) return;
    // With a manual edit open, only the draft is emptied. The cleared flag lets a following
    // applyDiagonals save the empty list; closing the tool instead keeps the saved diagonals.
    if (state->mode == "manual" && state->manualEdit) {
        state->manualEdit->firstVertex.reset();
        state->manualEdit->diagonals.clear();
        state->manualEdit->cleared = true;
        workspace.showToast("Manual কর্ণগুলো সরানো হয়েছে—সংরক্ষণ করলে পরিবর্তনটি কার্যকর হবে।");
        workspace.markChanged();
        return;
    }
    std::vector<SubPlot> plots = cachedSubPlots(workspace);
    int changed = 0;
    for (std::size_t j = 0; j < plots.size(); ++j) {
        // Outside a manual edit the deletion takes effect at once, for selected plots that have a
        // mode of any kind. Plots without one are skipped so that the count in the toast is the
        // number really changed.
        if (j >= state->selected.size() || !state->selected[j] || !plots[j].diagonalMode) continue;
        plots[j].diagonalMode.reset();
        plots[j].manualDiagonalPairs.clear();
        ++changed;
    }
    if (changed == 0) {
        workspace.showError(kSelectFourSided);
        return;
    }
    applySubPlots(workspace, plots);
    workspace.showToast(formatBengaliDigits(std::to_string(changed)) +
                        "টি প্লটের কর্ণ ডিলিট হয়েছে—Undo চাপলে ফিরে আসবে।");
    closeDiagonalTool(workspace);
}

// Handles one tap of manual drawing without side effects: it returns a changed copy of the pick
// plus an optional message, and the caller stores and shows them. The first tap on a vertex is
// remembered; the second completes a pair, which is then rejected, removed if already drawn, or
// added.
DiagonalPickOutcome pickDiagonalPoint(PlanePoint p, const ManualDiagonalEdit& pick,
                                      const std::vector<SubPlot>& subPlots, double zoom) {
    DiagonalPickOutcome out{pick, std::nullopt, std::nullopt};
    const int i = pick.subPlotIndex;
    if (i < 0 || i >= static_cast<int>(subPlots.size()) ||
        subPlots[static_cast<std::size_t>(i)].isRoad) {
        out.info = kPickSubPlotFirst;
        return out;
    }
    const std::vector<PlanePoint>& points = subPlots[static_cast<std::size_t>(i)].points;
    const int n = static_cast<int>(points.size());
    // Dividing by the zoom keeps the reach constant on screen: 15 plan units at zoom 2, 60 at zoom
    // 0.5. The floor of 0.01 prevents division by zero.
    const double reach = kDiagonalPointPixels / std::max(zoom, 0.01);
    int v = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < n; ++k) {
        const double d = boundaryDistance(points[static_cast<std::size_t>(k)], p);
        // The reach itself still counts, and on equal distances the lower vertex index wins.
        if (d <= reach && d < best) {
            best = d;
            v = k;
        }
    }
    if (v < 0) {
        // A tap away from the vertices may mean another sub-plot. The search runs from the last
        // plot to the first, so where plots overlap the later one wins. If that is the plot being
        // edited, the loop stops and the user is asked for a vertex; otherwise the new pick
        // replaces the old one with its unsaved pairs.
        for (int j = static_cast<int>(subPlots.size()) - 1; j >= 0; --j) {
            const SubPlot& other = subPlots[static_cast<std::size_t>(j)];
            if (!qualifiesForDiagonals(other) || !pointInPolygon(other.points, p)) continue;
            if (j == i) break;
            out.pick = newDiagonalPick(j, other);
            out.info = kSubPlotPickedTapPoints;
            return out;
        }
        out.info = kTouchSubPlotPoint;
        return out;
    }
    if (!pick.firstVertex) {
        out.pick.firstVertex = v;
        return out;
    }
    const int r = *pick.firstVertex;
    // Forgotten before the checks, so a rejected second tap also ends the pair and the next tap
    // starts a new one.
    out.pick.firstVertex.reset();
    const int lo = std::min(r, v);
    const int hi = std::max(r, v);
    // A side of the outline is not a diagonal. With n = 5, vertices 1 and 2 differ by 1, and 0 and
    // 4 are neighbours across the closing side; 0 and 2 pass. Tapping the same vertex twice ends
    // here too.
    if (lo == hi || hi - lo == 1 || (lo == 0 && hi == n - 1)) {
        out.info = kNotNeighbourPoint;
        return out;
    }
    const auto interior = polygonInteriorDiagonals(points);
    // Pairs are looked up as (low, high), so tapping 3 then 1 searches for (1, 3). In a concave
    // plot a line between two vertices can leave the outline, and such a pair is refused.
    if (std::find(interior.begin(), interior.end(), std::pair{lo, hi}) == interior.end()) {
        out.error = kDiagonalOutside;
        return out;
    }
    DiagonalList cleaned = manualDiagonalPairs(n, pick.diagonals);
    const auto same = std::find(cleaned.begin(), cleaned.end(), std::pair{lo, hi});
    // Drawing an existing diagonal again removes it. Taking away the last one sets cleared,
    // without which applying the empty list would fail with the request to draw one first.
    if (same != cleaned.end()) {
        cleaned.erase(same);
        out.pick.diagonals = cleaned;
        out.pick.cleared = cleaned.empty();
        out.info = kDiagonalRemoved;
        return out;
    }
    const PlanePoint a = points[static_cast<std::size_t>(lo)];
    const PlanePoint b = points[static_cast<std::size_t>(hi)];
    for (const auto& [c, d] : cleaned) {
        // Diagonals with a common vertex meet there without crossing, such as (0, 2) and (0, 3) in
        // a pentagon. In a convex quadrilateral, (1, 3) against an existing (0, 2) shares no
        // vertex and is refused as a crossing.
        if (c == lo || c == hi || d == lo || d == hi) continue;
        if (properlyCross(a, b, points[static_cast<std::size_t>(c)],
                          points[static_cast<std::size_t>(d)])) {
            out.error = kDiagonalsCross;
            return out;
        }
    }
    // Extends the list as it came in, not the cleaned one; counting and saving both pass it
    // through manualDiagonalPairs again.
    out.pick.diagonals.emplace_back(lo, hi);
    out.pick.cleared = false;
    return out;
}

void diagonalToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer) {
    std::optional<DiagonalEditState>& state = editOf(workspace);
    if (!state) return;
    const PlanePoint p{pointer.planPoint.x, pointer.planPoint.y};
    const std::vector<SubPlot> plots = cachedSubPlots(workspace);
    // The number of plots can change while the tool is open. Matching the sizes here is what
    // allows the flag to be indexed by plot further down; added entries start unselected.
    if (state->selected.size() != plots.size()) state->selected.resize(plots.size(), false);
    if (state->mode == "manual") {
        if (!state->manualEdit) {
            const int index = subPlotAt(workspace, p);
            if (index < 0 || plots[static_cast<std::size_t>(index)].points.size() < 4) {
                workspace.showToast(kPickSubPlotFirst);
            } else {
                state->manualEdit = newDiagonalPick(index, plots[static_cast<std::size_t>(index)]);
                state->selected = onlyFlag(plots.size(), index);
                workspace.showToast(kSubPlotPickedTapPoints);
            }
        } else {
            const DiagonalPickOutcome outcome =
                pickDiagonalPoint(p, *state->manualEdit, plots, pointer.zoom);
            state->manualEdit = outcome.pick;
            // The tap may have moved the edit to another sub-plot. The flag must follow, because
            // computeDiagonalChoice refuses to apply when no qualifying plot is selected.
            state->selected = onlyFlag(plots.size(), outcome.pick.subPlotIndex);
            if (outcome.error) workspace.showError(*outcome.error);
            if (outcome.info) workspace.showToast(*outcome.info);
        }
        workspace.refreshSelection();
        return;
    }
    const int index = subPlotAt(workspace, p);
    if (index < 0) return;
    if (plots[static_cast<std::size_t>(index)].points.size() < 4) {
        workspace.showError(kNeedFourSidedPlot);
    } else if (!state->multiSelect) {
        // In single selection a second tap on the same plot keeps it selected; only
        // multi-selection toggles.
        state->selected = onlyFlag(plots.size(), index);
    } else {
        state->selected[static_cast<std::size_t>(index)] =
            !state->selected[static_cast<std::size_t>(index)];
    }
    workspace.refreshSelection();
}

// --- the bar ---

DiagonalBar::DiagonalBar(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new PartitionBarFrame(QStringLiteral("diag-bar"), buildContent(), kDiagonalAccent,
                                   QMargins(), this);
    layout->addWidget(frame_);
    // Both the listener and the queued call can run after the bar is gone; the QPointer is then
    // null and they return.
    QPointer<DiagonalBar> self(this);
    // Rebuilt after the turn that changed the choice: a chip's own press must not delete it.
    listening_ = workspace_.listen([self] {
        // Several changes within one turn of the event loop lead to a single rebuild.
        if (!self || self->rebuildQueued_) return;
        self->rebuildQueued_ = true;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (!self) return;
                // Cleared before rebuilding, so a change reported during the rebuild queues
                // another one.
                self->rebuildQueued_ = false;
                self->rebuild();
            },
            Qt::QueuedConnection);
    });
}

DiagonalBar::~DiagonalBar() = default;

void DiagonalBar::rebuild() {
    frame_->setChild(buildContent());
}

// Builds the whole bar from the current choice each time instead of updating widgets in place.
// With the tool closed it returns an empty widget, so the frame still gets a child.
QWidget* DiagonalBar::buildContent() {
    auto* content = new QWidget();
    const std::optional<DiagonalEditState>& state = editOf(workspace_);
    if (!state) return content;
    const bool manual = state->mode == "manual";
    const WorkspaceRef ref(workspace_);
    // Wraps a button action so that it looks up the workspace when pressed and does nothing if the
    // reference yields null.
    auto run = [ref](auto act) {
        return [ref, act] {
            if (FreeformWorkspace* ws = ref.get()) act(*ws);
        };
    };
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 6, 8);
    column->setSpacing(6);

    auto* top = new QHBoxLayout();
    const QString hint =
        manual ? QStringLiteral("নির্বাচিত সাব-প্লটের এক point, তারপর বিপরীত point স্পর্শ করুন")
               : QStringLiteral("প্লট নির্বাচন করুন—বহুভুজে প্রয়োজনীয় সব কর্ণ অটোমেটিক হবে (") +
                     (state->mode == "y" ? "Y" : "X") + QStringLiteral(" বিকল্প)");
    top->addWidget(partitionLabel(hint, 12, 600, kPartitionTextInk, content,
                                  QStringLiteral("diag-hint"), true),
                   1);
    top->addWidget(new BarCloseButton(run([](FreeformWorkspace& ws) { closeDiagonalTool(ws); }),
                                      QStringLiteral("diag-close"), content));
    column->addLayout(top);

    auto* chips = new QHBoxLayout();
    chips->setSpacing(6);
    // The handler runs long after this lambda's parameters are gone, so the mode is captured by
    // value.
    auto chip = [&](const char* key, const QString& label, const std::string& mode) {
        chips->addWidget(
            new BarChip(QString::fromLatin1(key), label,
                        run([mode](FreeformWorkspace& ws) { setDiagonalMode(ws, mode); }), false,
                        kDiagonalAccent, {}, state->mode == mode, content));
    };
    chip("diag-x", QStringLiteral("X কর্ণ"), "x");
    chip("diag-y", QStringLiteral("Y কর্ণ"), "y");
    chip("diag-manual", QStringLiteral("নিজে আঁকুন"), "manual");
    if (manual) {
        // Manual editing takes one plot at a time, so this chip is only a notice and gets an empty
        // handler.
        chips->addWidget(new BarChip(QStringLiteral("diag-multi"), QStringLiteral("একটি প্লট"), {},
                                     false, kDiagonalAccent, {}, false, content));
    } else {
        chips->addWidget(new BarChip(
            QStringLiteral("diag-multi"), QStringLiteral("মাল্টি-সিলেক্ট"),
            run([](FreeformWorkspace& ws) { toggleDiagonalMultiSelect(ws); }), false,
            kDiagonalAccent, chipTickBoxIcon(state->multiSelect), state->multiSelect, content));
    }
    chips->addStretch(1);
    column->addLayout(chips);

    const std::vector<SubPlot> plots = cachedSubPlots(workspace_);
    // The edited index is checked against the present list, as the plot may have gone since it was
    // picked.
    if (manual && state->manualEdit && state->manualEdit->subPlotIndex >= 0 &&
        state->manualEdit->subPlotIndex < static_cast<int>(plots.size())) {
        const ManualDiagonalEdit& edit = *state->manualEdit;
        QString line;
        if (edit.firstVertex) {
            line = QStringLiteral("প্রথম point নির্বাচিত · এখন বিপরীত point দিন");
        } else {
            const int n =
                static_cast<int>(plots[static_cast<std::size_t>(edit.subPlotIndex)].points.size());
            const int k = validDiagonalCount(edit, plots);
            // A simple polygon with n vertices holds at most n - 3 diagonals that do not cross.
            // For a hexagon with two drawn, the line reads 2/3 in Bengali digits.
            const int m = n > 3 ? n - 3 : 0;
            line = QStringLiteral("আঁকা কর্ণ ") +
                   QString::fromStdString(formatBengaliDigits(std::to_string(k))) + "/" +
                   QString::fromStdString(formatBengaliDigits(std::to_string(m))) +
                   QStringLiteral(" · কর্ণের মাপ অটোমেটিক");
        }
        column->addWidget(partitionLabel(line, 11.5, 600, QColor(0x04, 0x78, 0x57), content,
                                         QStringLiteral("diag-edit-line"), true));
    }

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(new OutlineActionButton(
        QStringLiteral("diag-delete"), QStringLiteral("কর্ণ ডিলিট"),
        run([](FreeformWorkspace& ws) { deleteDiagonals(ws); }), {}, 38, true, content));
    buttons->addWidget(new FilledActionButton(
        QStringLiteral("diag-apply"),
        manual ? QStringLiteral("কর্ণ সংরক্ষণ") : QStringLiteral("প্রয়োগ করুন"),
        run([](FreeformWorkspace& ws) { applyDiagonals(ws); }), {}, kDiagonalAccent, 40, content));
    column->addLayout(buttons);
    return content;
}

// --- installation ---

void installDiagonalTool(const CommandGroupList& groups) {
    // Fills in the hooks of a tool already registered in the groups; if there is none under this
    // id, nothing is installed.
    if (const auto tool = featureToolOf(groups, kDiagonalTool)) {
        tool->spec().onTap = diagonalToolTap;
        tool->spec().bottomPanel = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return new DiagonalBar(workspace, parent);
        };
        // Leaving the tool any other way drops the choice too.
        auto leave = tool->spec().onDeactivate;
        // An earlier hook is kept and runs first, while the choice still exists; replacing it
        // outright would lose its work.
        tool->spec().onDeactivate = [leave](FreeformWorkspace& workspace) {
            if (leave) leave(workspace);
            editOf(workspace).reset();
        };
    }
}

}  // namespace quillmark::freeform
