/*
 * Leads the user from asking for an automatic division, through the picks it needs on the canvas,
 * back to the division panel. startAutoPartitionPick decides whether the panel opens at once or a
 * sub-plot has to be picked first. While a pick runs, autoPickTap turns taps into sides, points or
 * a sub-plot, and the two confirm functions turn those into options or a fresh panel state and
 * reopen the panel. The steps share PartitionPhaseState::panelState: its pickMode tells which pick
 * is running, and without it taps and confirmations do nothing. AutoPickBar mirrors that state
 * through a workspace listener.
 */
#include "freeform/partition/auto_pick.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "freeform/cad/division_scope_sheet.h"
#include "freeform/canvas/tool_zoom.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/pick_tolerance.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/auto_division_panel.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_region.h"
#include "freeform/partition/pattern_preview.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/kit_style.h"

namespace quillmark::freeform {

using geometry::plainHypot;

namespace {

// The QPointer turns null when the widget is destroyed, so this can be asked after an asynchronous
// wait.
bool alive(const QPointer<QWidget>& context) {
    return !context.isNull();
}

// The region whose sides and corners the picks refer to: the target sub-plot in sub-plot scope,
// else the main boundary; the sub-plots the division started from when a pattern is shown.
PartitionRegion pickRegion(FreeformWorkspace& workspace, const PartitionPanelState& state) {
    return subPlotShape(workspace, state);
}

// The side of `region` whose path passes nearest to `p`, within `reach`; -1 when none does.
// Strictly nearer sides replace, so the first of equally near ones stays.
int nearestRegionSide(const PartitionRegion& region, PlanePoint p, double reach) {
    int best = -1;
    // Starting from the reach makes it an inclusive limit. With a reach of 10 and sides at
    // distances 10, 6 and 6, side 0 is taken first, side 1 replaces it, and side 2 does not.
    double bestDistance = reach;
    const int n = static_cast<int>(region.corners.size());
    for (int side = 0; side < n; ++side) {
        // A side may be a path of several segments (a curve, for instance), so the distance is
        // measured to each piece and the index returned is that of the whole side.
        const std::vector<PlanePoint> path = region.edgePath(side);
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            const double d = projectOntoSegment(p, path[k], path[k + 1]).distance;
            if (d <= bestDistance && (best < 0 || d < bestDistance)) {
                bestDistance = d;
                best = side;
            }
        }
    }
    return best;
}

// The sub-plot under `p`: the active one first, then the others from the last to the first;
// roads and plots of fewer than 3 points are skipped. -1 when none holds the point.
int subPlotUnder(FreeformWorkspace& workspace, PlanePoint p) {
    auto cache = workspaceGeometryCache(workspace);
    const int n = static_cast<int>(cache->subPlots.size());
    // With 4 sub-plots and sub-plot 1 active the order is 1, 3, 2, 0. An active index outside the
    // list is left out here and excludes nothing in the loop below.
    std::vector<int> order;
    const int active = workspace.activeSubPlotIdx();
    if (active >= 0 && active < n) order.push_back(active);
    for (int i = n - 1; i >= 0; --i) {
        if (i != active) order.push_back(i);
    }
    for (int i : order) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        if (plot.isRoad || plot.points.size() < 3) continue;
        // Tests against the outline rather than the bare points. The index must refer to the same
        // cache the outline is taken from.
        if (pointInPolygon(subPlotOutline(*cache, i), p)) return i;
    }
    return -1;
}

// Reopens the division panel while the screen that asked is still there.
framework::Future<void> reopenPanel(const QPointer<QWidget>& context, FreeformWorkspace& workspace,
                                    PartitionPhaseState& phaseState) {
    // Both can be gone by the time an answer arrives; the caller then gets a future that is
    // already complete and no panel opens.
    if (!alive(context) || workspace.isDisposed()) return framework::readyFuture();
    return openAutoPartitionPanel(context.data(), workspace, phaseState);
}

}  // namespace

// Finds the side that best matches the line a-b by giving each a cost: mostly its deviation in
// direction, then the distance of its midpoint from the endless line through a and b. For the line
// (0,8)-(10,8) and the square (0,0), (10,0), (10,10), (0,10), the costs are 8, 100003, 2 and
// 100003, so side 2 is returned. With no corners the answer is 0, which is then not a valid side
// index.
int nearestParallelSide(PlanePoint a, PlanePoint b, std::span<const PlanePoint> corners) {
    if (corners.empty()) return 0;
    double length = plainHypot(b.x - a.x, b.y - a.y);
    // Two equal points would divide by zero. With length 1 the direction becomes (0,0), every side
    // costs 100000, and side 0 stays the answer.
    if (length == 0) length = 1;
    const PlanePoint u{(b.x - a.x) / length, (b.y - a.y) / length};
    const std::size_t n = corners.size();
    int best = 0;
    double bestCost = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const PlanePoint s = corners[j];
        // The modulo joins the last corner to the first, so the closing side takes part.
        const PlanePoint e = corners[(j + 1) % n];
        double sideLength = plainHypot(e.x - s.x, e.y - s.y);
        // A side of no length gets direction (0,0) and thus the full penalty of 100000, as if it
        // were perpendicular.
        if (sideLength == 0) sideLength = 1;
        const PlanePoint v{(e.x - s.x) / sideLength, (e.y - s.y) / sideLength};
        // The absolute value of the dot product ignores the drawing direction: 1 for parallel or
        // opposite sides, 0 for perpendicular ones.
        const double parallel = std::abs(v.x * u.x + v.y * u.y);
        const PlanePoint m{(s.x + e.x) / 2, (s.y + e.y) / 2};
        // The cross product with the unit vector u is the perpendicular distance from m to the
        // line, in plan units.
        const double offset = std::abs(u.y * (m.x - a.x) - u.x * (m.y - a.y));
        // The weight lets direction outrank distance without shutting distance out: a side 1
        // degree off parallel pays about 15 units, one 5 degrees off about 380.
        const double cost = (1 - parallel) * 100000 + offset;
        // The first side sets the starting cost; after that a strictly lower cost is needed, so
        // the earliest of equal sides wins.
        if (j == 0 || cost < bestCost) {
            bestCost = cost;
            best = static_cast<int>(j);
        }
    }
    return best;
}

// Chooses between three ways in: straight back to the panel when a pattern is shown, the panel for
// the main plot when there is no sub-plot to ask about, or a question whose answer opens the panel
// or starts a sub-plot pick.
framework::Future<void> startAutoPartitionPick(QWidget* context, FreeformWorkspace& workspace,
                                               PartitionPhaseState& phaseState) {
    // A region needs at least 3 boundary points; the phase is checked as well because the division
    // tools belong to the partition phase.
    if (workspace.phase() != FreeformWorkflow::partition ||
        exactBoundaryPoints(workspace.document()).size() < 3) {
        workspace.showError(kDivisionNotReadyMessage);
        return framework::readyFuture();
    }
    const QPointer<QWidget> guard(context);

    // A pattern on the canvas belongs to the division in progress: its panel comes back as is.
    if (phaseState.panelState && phaseState.panelState->previewActive)
        return reopenPanel(guard, workspace, phaseState);

    auto cache = workspaceGeometryCache(workspace);
    // Roads do not count as plots to divide: a document holding nothing but roads goes straight to
    // the main plot without a question.
    const bool hasPlot = std::any_of(cache->subPlots.begin(), cache->subPlots.end(),
                                     [](const SubPlot& plot) { return !plot.isRoad; });
    if (!hasPlot) {
        partitionPanelStateFor(workspace, phaseState, kScopeMain);
        return reopenPanel(guard, workspace, phaseState);
    }

    // Without a screen to ask on there is no answer to wait for.
    if (!alive(guard)) return framework::readyFuture();
    // The answer comes later, so the continuation holds the widget and the workspace through
    // references it can test, and touches the phase state after both tests have passed.
    const WorkspaceRef ref(workspace);
    PartitionPhaseState* phase = &phaseState;
    return chooseDivisionScope(context).then(
        [guard, ref, phase](const std::optional<std::string>& answer) -> framework::Future<void> {
            FreeformWorkspace* live = ref.get();
            // A dismissed question leaves the panel state and the tool as they were.
            if (!answer || !alive(guard) || !live) return framework::readyFuture();
            if (*answer != kScopeMain) {
                // The sub-plot to divide is picked on the canvas; the options set up so far
                // carry over until the pick is confirmed.
                PartitionOptions options =
                    phase->panelState ? phase->panelState->options
                                      : defaultPartitionOptions(kScopeSubplot, nullptr,
                                                                std::nullopt,
                                                                partitionDivisionUnit(*live));
                // The new state takes over nothing but the options; sides, points or patterns of
                // the earlier state stay behind with it.
                auto state = std::make_shared<PartitionPanelState>(std::move(options));
                // Set before the tool changes: autoPickTap and the bar both need a pickMode, so a
                // listener reacting to the tool change already finds it.
                state->pickMode = AutoPickMode::subplot;
                phase->panelState = state;
                live->setToolMode(std::string(kAutoPickTool));
                return framework::readyFuture();
            }
            partitionPanelStateFor(*live, *phase, kScopeMain);
            return reopenPanel(guard, *live, *phase);
        });
}

// Turns the picks of the current mode into a change of the options, then switches the tool back
// and reopens the panel. When too little has been picked it returns before that switch, so the
// pick goes on with what is there.
framework::Future<void> confirmAutoPick(QWidget* context, FreeformWorkspace& workspace,
                                        PartitionPhaseState& phaseState) {
    // The copied shared pointer keeps this state alive to the end, even if a call below replaces
    // phaseState.panelState.
    const std::shared_ptr<PartitionPanelState> state = phaseState.panelState;
    if (!state || !state->pickMode) return framework::readyFuture();
    const PartitionOptions& o = state->options;
    PartitionOptionsChange change;
    switch (*state->pickMode) {
        case AutoPickMode::start:
            if (state->pickedSides.empty()) {
                workspace.showError(kPickOneSideMessage);
                return framework::readyFuture();
            }
            // An edge start and a reference line exclude each other, so choosing the side also
            // clears the line.
            change.startKind = std::optional<std::string>("edge");
            change.startSide = std::optional<int>(state->pickedSides.front());
            change.clearReferenceLine();
            break;
        case AutoPickMode::frontage:
            // Unlike the start side, an empty list is accepted here, and for the road entry below:
            // confirming with no side picked passes on an empty list.
            change.frontageSides = state->pickedSides;
            break;
        case AutoPickMode::road:
            change.roadEntrySides = state->pickedSides;
            break;
        case AutoPickMode::line: {
            if (state->pickedPoints.size() < 2) {
                workspace.showError(kPickTwoPointsMessage);
                return framework::readyFuture();
            }
            // The corners must come from the region that was tapped on, since startSide is an
            // index into its sides.
            const PartitionRegion region = pickRegion(workspace, *state);
            change.startKind = std::optional<std::string>("line");
            change.referenceLine = std::optional<std::vector<PlanePoint>>(state->pickedPoints);
            // The line start also gets a side: the one running most nearly along the two points.
            change.startSide = std::optional<int>(nearestParallelSide(
                state->pickedPoints[0], state->pickedPoints[1], region.corners));
            break;
        }
        // A sub-plot pick has its own confirmation, confirmSubPlotPick; here it changes nothing.
        case AutoPickMode::subplot:
            return framework::readyFuture();
    }
    // `o` refers to the very options being replaced, so from here on it reads the new values.
    state->options = o.copyWith(change);
    workspace.setToolMode(std::string(kPartitionTool));
    return reopenPanel(QPointer<QWidget>(context), workspace, phaseState);
}

// Ends the sub-plot pick by replacing the temporary state with one made for the chosen sub-plot,
// then opens the panel on it.
framework::Future<void> confirmSubPlotPick(QWidget* context, FreeformWorkspace& workspace,
                                           PartitionPhaseState& phaseState) {
    const std::shared_ptr<PartitionPanelState> state = phaseState.panelState;
    if (!state || !state->pickedSubPlot) return framework::readyFuture();
    // Copied out before the state is given up below.
    const int index = *state->pickedSubPlot;
    // A pick the document no longer has (the sub-plots changed meanwhile) is not confirmed.
    if (index < 0 || index >= static_cast<int>(workspaceGeometryCache(workspace)->subPlots.size()))
        return framework::readyFuture();
    // Clears the mode on the shared object too, so another holder of this state sees the pick as
    // ended.
    state->pickMode.reset();
    // Dropped first, so that the call below starts from an empty slot and not from the temporary
    // pick state.
    phaseState.panelState.reset();
    partitionPanelStateFor(workspace, phaseState, kScopeSubplot, index);
    workspace.setToolMode(std::string(kPartitionTool));
    return reopenPanel(QPointer<QWidget>(context), workspace, phaseState);
}

// Empties the picks but keeps pickMode and the tool, so the user can go on tapping at once. A
// picked sub-plot is not touched.
void clearAutoPicks(FreeformWorkspace& workspace, PartitionPhaseState& phaseState) {
    if (!phaseState.panelState) return;
    phaseState.panelState->pickedSides.clear();
    phaseState.panelState->pickedPoints.clear();
    workspace.refreshSelection();
}

// Leaves without applying the picks: the options stay as they were when the pick began, and the
// panel shows them again.
framework::Future<void> cancelEdgePick(QWidget* context, FreeformWorkspace& workspace,
                                       PartitionPhaseState& phaseState) {
    workspace.setToolMode(std::string(kPartitionTool));
    return reopenPanel(QPointer<QWidget>(context), workspace, phaseState);
}

// Applies one tap according to the pick mode. A tap that hits nothing shows a message and keeps
// the earlier picks.
void autoPickTap(FreeformWorkspace& workspace, PartitionPhaseState& phaseState, PlanePoint tap,
                 double zoom, bool touch) {
    const std::shared_ptr<PartitionPanelState> state = phaseState.panelState;
    if (!state || !state->pickMode) return;
    const double z = safeZoom(zoom);
    switch (*state->pickMode) {
        case AutoPickMode::subplot: {
            const int index = subPlotUnder(workspace, tap);
            if (index < 0) {
                workspace.showToast(kTapInsideSubPlotMessage);
                break;
            }
            state->pickedSubPlot = index;
            // Making it active also puts it first in the order subPlotUnder tries, so a second tap
            // where plots overlap finds the same one again.
            workspace.setActiveSubPlotIdx(index);
            auto cache = workspaceGeometryCache(workspace);
            workspace.showToast(cache->subPlots[static_cast<std::size_t>(index)].label +
                                " নির্বাচিত হয়েছে।");
            break;
        }
        case AutoPickMode::start:
        case AutoPickMode::road:
        case AutoPickMode::frontage: {
            // The reach is given in screen pixels and divided by the zoom to get plan units: at
            // zoom 2 it covers half the plan distance, yet the same distance on screen.
            const int side =
                nearestRegionSide(pickRegion(workspace, *state), tap, kSidePickPixels / z);
            if (side < 0) {
                workspace.showError(kTapNearSideMessage);
                break;
            }
            // Start and road entry hold a single side, so a new tap replaces it. Frontage toggles:
            // tapping sides 2, 4, 2 leaves just 4, in the order of tapping.
            if (*state->pickMode != AutoPickMode::frontage) {
                state->pickedSides = {side};
            } else if (auto it =
                           std::find(state->pickedSides.begin(), state->pickedSides.end(), side);
                       it != state->pickedSides.end()) {
                state->pickedSides.erase(it);
            } else {
                state->pickedSides.push_back(side);
            }
            break;
        }
        case AutoPickMode::line: {
            const PartitionRegion region = pickRegion(workspace, *state);
            const double reach = pickTolerance(touch, workspace.settings().magnetLevel) / z;
            // The tap itself is the fallback, so a point can lie anywhere; a corner within reach,
            // the limit included, takes its place.
            PlanePoint point = tap;
            double bestDistance = reach;
            // Of equally near corners the later one wins.
            for (const PlanePoint& corner : region.corners) {
                const double d = plainHypot(corner.x - tap.x, corner.y - tap.y);
                if (d <= bestDistance) {
                    bestDistance = d;
                    point = corner;
                }
            }
            // The newest two points are kept: after A and B, a tap at C leaves B and C.
            // confirmAutoPick relies on this when it reads points 0 and 1.
            state->pickedPoints.push_back(point);
            if (state->pickedPoints.size() > 2) {
                state->pickedPoints.erase(state->pickedPoints.begin(),
                                          state->pickedPoints.end() - 2);
            }
            break;
        }
    }
    workspace.refreshSelection();
}

// Needs both the pick tool and a running pickMode, so switching the tool is enough to hide the
// bar. The order of the tests matters: the tool and the panel state may be null.
bool autoPickBarVisible(const FreeformWorkspace& workspace, const PartitionPhaseState& phaseState) {
    const CanvasTool* tool = workspace.activeTool();
    return tool && tool->id(workspace) == kAutoPickTool && phaseState.panelState &&
           phaseState.panelState->pickMode.has_value();
}

// --- the bar ---

namespace {

// Title, confirm button and frame of a form share one accent, which tells the sub-plot pick from
// the side and point picks.
const QColor kSubPlotAccent{0x7C, 0x3A, 0xED};
const QColor kEdgeAccent{0xF9, 0x73, 0x16};
const QColor kCountColour{0x10, 0xB9, 0x81};

// Creates the label without text; the titles are filled in by the form builders, the prompts and
// the count by refresh.
QLabel* barLabel(const QString& key, QWidget* parent, double size = 13, int weight = 400,
                 const QColor& colour = panel_colors::kInk) {
    return partitionLabel({}, size, weight, colour, parent, key, true);
}

}  // namespace

// Builds both forms once and lets refresh show the one that fits the mode, so a change of mode
// creates no widgets.
AutoPickBar::AutoPickBar(FreeformWorkspace& workspace, PartitionPhaseState& phaseState,
                         QWidget* parent)
    : QWidget(parent), workspace_(workspace), phaseState_(phaseState) {
    framework::setKey(this, QStringLiteral("auto-pick-bar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    subPlotForm_ = buildSubPlotForm();
    edgeForm_ = buildEdgeForm();
    column->addWidget(subPlotForm_);
    column->addWidget(edgeForm_);
    listening_ = workspace_.listen([this] { refresh(); });
    // The listener reports later changes; this call sets the state the bar starts in.
    refresh();
}

AutoPickBar::~AutoPickBar() = default;

QWidget* AutoPickBar::buildSubPlotForm() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    QLabel* title =
        barLabel(QStringLiteral("auto-subplot-title"), content, 14, 700, kSubPlotAccent);
    title->setText(QStringLiteral("সাবপ্লট নির্বাচন"));
    column->addWidget(title);
    subPlotPrompt_ = barLabel(QStringLiteral("auto-subplot-prompt"), content);
    column->addWidget(subPlotPrompt_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // The handlers hold a QPointer, not a bare `this`, and do nothing once the bar is gone.
    QPointer<AutoPickBar> self(this);
    buttons->addWidget(new OutlineActionButton(
        QStringLiteral("auto-subplot-cancel"), QStringLiteral("বাতিল"),
        [self] {
            if (self) cancelAutoPartition(self->workspace_, self->phaseState_);
        },
        QIcon(), 38, false, content));
    // Created with no handler: refresh installs one while a valid sub-plot is picked and takes it
    // away otherwise.
    subPlotConfirm_ = new FilledActionButton(QStringLiteral("auto-subplot-confirm"),
                                             QStringLiteral("নির্বাচিত প্লট বণ্টন"), {}, QIcon(),
                                             kSubPlotAccent, 40, content);
    buttons->addWidget(subPlotConfirm_);
    column->addLayout(buttons);
    return new PartitionBarFrame(QStringLiteral("auto-subplot-picker"), content, kSubPlotAccent,
                                 QMargins(), this);
}

// One form serves start, road, frontage and line picks. They share the same three actions, and
// only the prompt and the count differ by mode, so refresh fills those in.
QWidget* AutoPickBar::buildEdgeForm() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    QLabel* title = barLabel(QStringLiteral("auto-edge-title"), content, 14, 700, kEdgeAccent);
    title->setText(QStringLiteral("ক্যানভাসে বাহু নির্বাচন করুন"));
    column->addWidget(title);
    edgePrompt_ = barLabel(QStringLiteral("auto-edge-prompt"), content);
    column->addWidget(edgePrompt_);
    edgeCount_ = barLabel(QStringLiteral("auto-edge-count"), content, 13, 600, kCountColour);
    column->addWidget(edgeCount_);
    auto* buttons = new QHBoxLayout();
    QPointer<AutoPickBar> self(this);
    buttons->addWidget(new OutlineActionButton(
        QStringLiteral("auto-pick-reset"), QStringLiteral("আবার নির্বাচন"),
        [self] {
            if (self) clearAutoPicks(self->workspace_, self->phaseState_);
        },
        QIcon(), 38, false, content));
    buttons->addStretch(1);
    buttons->addWidget(new OutlineActionButton(
        QStringLiteral("auto-pick-cancel"), QStringLiteral("ক্যানসেল"),
        [self] {
            if (self) cancelEdgePick(self, self->workspace_, self->phaseState_);
        },
        QIcon(), 38, false, content));
    buttons->addWidget(new FilledActionButton(
        QStringLiteral("auto-pick-confirm"), QStringLiteral("কনফার্ম"),
        [self] {
            if (self) confirmAutoPick(self, self->workspace_, self->phaseState_);
        },
        QIcon(), kEdgeAccent, 40, content));
    column->addLayout(buttons);
    return new PartitionBarFrame(QStringLiteral("auto-edge-picker"), content, kEdgeAccent,
                                 QMargins(), this);
}

void AutoPickBar::refresh() {
    // The disposed check comes first, so a workspace that has been disposed of is not asked for
    // its tool.
    const bool shown = !workspace_.isDisposed() && autoPickBarVisible(workspace_, phaseState_);
    setVisible(shown);
    if (!shown) return;
    // The two dereferences here rest on the return above: autoPickBarVisible has confirmed that
    // the state and its pickMode exist.
    const PartitionPanelState& state = *phaseState_.panelState;
    const AutoPickMode mode = *state.pickMode;
    subPlotForm_->setVisible(mode == AutoPickMode::subplot);
    edgeForm_->setVisible(mode != AutoPickMode::subplot);

    if (mode == AutoPickMode::subplot) {
        auto cache = workspaceGeometryCache(workspace_);
        const std::optional<int> picked = state.pickedSubPlot;
        // The sub-plots may have changed since the tap, so the stored index is checked against the
        // present list before its label is read. A stale pick brings back the prompt to tap.
        const bool valid =
            picked && *picked >= 0 && *picked < static_cast<int>(cache->subPlots.size());
        subPlotPrompt_->setText(
            valid
                ? QString::fromStdString(cache->subPlots[static_cast<std::size_t>(*picked)].label) +
                      QStringLiteral(" নির্বাচিত—এর ভেতর অটো বণ্টন হবে")
                : QStringLiteral("ক্যানভাসে যে সাবপ্লটটি ভাগ করবেন সেটির ভেতরে ট্যাপ করুন"));
        QPointer<AutoPickBar> self(this);
        subPlotConfirm_->setOnPressed(valid ? std::function<void()>([self] {
            if (self) confirmSubPlotPick(self, self->workspace_, self->phaseState_);
        })
                                            : std::function<void()>());
        return;
    }

    switch (mode) {
        case AutoPickMode::frontage:
            edgePrompt_->setText(QStringLiteral("সমান frontage-এর বাহু ট্যাপ করুন"));
            break;
        case AutoPickMode::line:
            edgePrompt_->setText(
                QStringLiteral("দুইটি point দিয়ে reference line আঁকুন; point দুটি drag করা যাবে"));
            break;
        default:
            // The start side, and the road entry side, which is picked the same way.
            edgePrompt_->setText(QStringLiteral("যে বাহু থেকে বন্টন শুরু হবে সেটি ট্যাপ করুন"));
            break;
    }
    if (mode == AutoPickMode::line) {
        // The total of two is part of the text, matching the two points autoPickTap keeps and
        // confirmAutoPick asks for; after one tap the label reads ১/২.
        edgeCount_->setText(QString::fromStdString(formatBengaliDigits(
                                static_cast<long long>(state.pickedPoints.size()))) +
                            QStringLiteral("/২ point দেওয়া হয়েছে"));
    } else {
        edgeCount_->setText(QString::fromStdString(formatBengaliDigits(
                                static_cast<long long>(state.pickedSides.size()))) +
                            QStringLiteral("টি বাহু নির্বাচিত"));
    }
}

}  // namespace quillmark::freeform
