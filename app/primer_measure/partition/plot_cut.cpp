/*
 * Runs the plot-cutting tool on two pieces of state: state.cut, with the plot index, the line's
 * ends and the held handle, and a CutGesture that the caller passes in for the drag and fine
 * control. A cut begins from a selected plot or a tap and gets a default line; taps, handle drags,
 * nudges, rotation and re-centring then rewrite the line's two ends. The split is computed anew
 * from the stored points whenever it is asked for, so no cached pieces have to be kept in step.
 * The plot itself is replaced through applyCut, which checks that split first.
 */
#include "primer_measure/partition/plot_cut.h"

#include <QPointer>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <span>

#include "framework/frame_scheduler.h"
#include "geometry/cut_line.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/partition/plot_partition.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"
#include "shell/common/platform_feedback.h"

namespace quillmark::primer {
namespace {

// With a unit vector as one argument this is a signed distance along it, which is how sides,
// crossing order and inch offsets are measured below.
double dot(MeasurePoint a, MeasurePoint b) {
    return a.first * b.first + a.second * b.second;
}
MeasurePoint midpoint(MeasurePoint a, MeasurePoint b) {
    return {(a.first + b.first) / 2, (a.second + b.second) / 2};
}
MeasurePoint plus(MeasurePoint a, MeasurePoint b) {
    return {a.first + b.first, a.second + b.second};
}
MeasurePoint scaled(MeasurePoint a, double f) {
    return {a.first * f, a.second * f};
}

// (−d.y, d.x) / |d| of a → b; none for ends closer than 1e-12.
std::optional<MeasurePoint> lineNormal(MeasurePoint a, MeasurePoint b) {
    // The negated test also gives none for a NaN length. Example: (0, 0) → (0, 4) has the normal
    // (−1, 0).
    const double length = pointDistance(a, b);
    if (!(length >= 1e-12)) return std::nullopt;
    return MeasurePoint{-(b.second - a.second) / length, (b.first - a.first) / length};
}

// Measures to the segment, not to the endless line: t runs from 0 at a to 1 at b and is clamped.
// For p (5, 3) and the segment (0, 0)–(4, 0), t = 20 / 16 = 1.25 becomes 1, so the distance is
// taken to (4, 0).
double pointSegmentDistance(MeasurePoint p, MeasurePoint a, MeasurePoint b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double lengthSq = dx * dx + dy * dy;
    // A repeated corner gives a segment of no length, for which t would be 0 / 0.
    if (lengthSq == 0) return pointDistance(p, a);
    const double t =
        std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / lengthSq, 0.0, 1.0);
    return pointDistance(p, {a.first + dx * t, a.second + dy * t});
}

std::pair<MeasurePoint, MeasurePoint> defaultLineFor(const MeasurePolygon& corners) {
    std::vector<geometry::PlanePoint> points;
    points.reserve(corners.size());
    for (const auto& [x, y] : corners) points.push_back({x, y});
    const auto [a, b] = geometry::defaultCutLine(std::span<const geometry::PlanePoint>(points));
    return {{a.x, a.y}, {b.x, b.y}};
}

double feetPerPixel(const MeasureEditorState& state) {
    return state.editor().document.feetPerPixel;
}

bool snapOn(const MeasureEditorState& state) {
    try {
        // Settings that cannot be read count as snapping off, so the tap or drag goes on with the
        // raw point.
        return settingsIsOn(normalizeDrawingSettings(state.editor().document.drawingStyle), "snap");
    } catch (const std::exception&) {
        return false;
    }
}

// The first corner of the cut plot within 14 screen pixels when snapping is on.
MeasurePoint snapToCutPlot(const MeasureEditorState& state, MeasurePoint point) {
    const auto target = cutTargetPlot(state);
    if (!target || !snapOn(state)) return point;
    // Pixels over the view scale give drawing units, so the reach looks the same at every zoom: at
    // scale 2, 14 pixels are 7 units.
    const double reach = kCutSnapPx / measureViewScale(state);
    for (const auto& corner : state.editor().document.items[*target].points) {
        if (pointDistance(corner, point) <= reach) return corner;
    }
    return point;
}

void setLine(MeasureEditorState& state, MeasurePoint a, MeasurePoint b) {
    state.cut.lineStart = a;
    state.cut.lineEnd = b;
}

// The fine control belongs to the cut that is running; anything else turns it off.
void syncFine(const MeasureEditorState& state, CutGesture& gesture) {
    // applyCut and cancelCut do not get the gesture, so stale fine control is cleared here, before
    // a press, toggle, rotation or re-centring reads fineOn. Fine control bound to plot 3 goes off
    // once state.cut.item is 5 or empty.
    if (gesture.fineOn && (state.tool != MeasureEditorTool::cut || !state.cut.item ||
                           gesture.fineFor != state.cut.item)) {
        gesture.fineOn = false;
        gesture.fineReference.reset();
        gesture.fineFor.reset();
    }
}

// Rotation and re-centring place the line afresh, so the inch reading restarts from the new line;
// against the old reference it would mix the turn into the offset.
void followWithReference(const MeasureEditorState& state, CutGesture& gesture) {
    syncFine(state, gesture);
    if (gesture.fineOn && state.cut.lineStart && state.cut.lineEnd) {
        gesture.fineReference = std::make_pair(*state.cut.lineStart, *state.cut.lineEnd);
    }
}

}  // namespace

bool CutPreview::isValid() const {
    // A line that misses the plot leaves one side empty and is refused here.
    if (firstPieces.empty() || secondPieces.empty()) return false;
    for (const auto* side : {&firstPieces, &secondPieces}) {
        for (const auto& piece : *side) {
            // Negated so that a NaN area fails too. One sliver is enough to refuse the whole cut.
            if (piece.size() < 3 || !(polygonAreaScaled(piece, 1) >= 0.001)) return false;
        }
    }
    return true;
}

// A line through a concave plot can leave it and enter again, so this may be shorter than the
// distance between the outermost crossings.
double CutPreview::cutLength() const {
    double length = 0;
    for (const auto& [a, b] : insideSegments) length += pointDistance(a, b);
    return length;
}

// Works with the endless line through a and b, so ends lying inside the plot still cut it from
// side to side. Crossings are collected from the outline, sorted along the line and paired into
// inside stretches; the pieces come separately from clipPolygonHalfPlane.
CutPreview computeCutPreview(const MeasurePolygon& corners, MeasurePoint a, MeasurePoint b) {
    CutPreview preview;
    preview.lineStart = a;
    preview.lineEnd = b;
    preview.outline = corners;
    const std::size_t n = corners.size();
    const double length = pointDistance(a, b);
    // This result has the line and outline but no pieces, so isValid refuses it. The length test
    // also protects the division for u.
    if (length < 1e-9 || n < 3) return preview;
    double reach = 1;
    for (const auto& p : corners) reach = std::max(reach, std::hypot(p.first, p.second));
    // The tolerance grows with the coordinates, as rounding errors do: a plot reaching 1000 units
    // from the origin gets t = 1e-6, and crossings within 1e-5 of each other count as one.
    const double t = 1e-9 * reach;
    const MeasurePoint u{(b.first - a.first) / length, (b.second - a.second) / length};
    const MeasurePoint normal{-u.second, u.first};
    const double c = dot(normal, a);

    auto addCrossing = [&](MeasurePoint p) {
        for (const auto& q : preview.crossings) {
            if (pointDistance(p, q) <= 10 * t) return;
        }
        preview.crossings.push_back(p);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurePoint r = corners[i];
        const MeasurePoint s = corners[(i + 1) % n];
        const double er = dot(normal, r) - c;
        const double es = dot(normal, s) - c;
        // A corner on the line is recorded by the side that starts there, and the side that ends
        // there is skipped by the next test. Neither enters crossedSides.
        if (std::abs(er) <= t) {
            addCrossing(r);
            continue;
        }
        if (std::abs(es) <= t) continue;
        if ((er < 0) == (es < 0)) continue;
        // The signs differ here, so er − es cannot be 0. With er = −2 and es = 6, f = −2 / −8 =
        // 0.25: the crossing lies a quarter of the way from r to s.
        const double f = er / (er - es);
        const MeasurePoint x{r.first + (s.first - r.first) * f,
                             r.second + (s.second - r.second) * f};
        addCrossing(x);
        preview.crossedSides.push_back({i, r, x, s, er < 0});
    }
    // Crossings were found in outline order; the pairing of neighbours below needs them in order
    // along the line.
    std::stable_sort(preview.crossings.begin(), preview.crossings.end(),
                     [&](MeasurePoint p, MeasurePoint q) {
                         return dot({p.first - a.first, p.second - a.second}, u) <
                                dot({q.first - a.first, q.second - a.second}, u);
                     });
    for (std::size_t k = 0; k + 1 < preview.crossings.size(); ++k) {
        const MeasurePoint p = preview.crossings[k];
        const MeasurePoint q = preview.crossings[k + 1];
        if (!(pointDistance(p, q) > t)) continue;
        // No other crossing lies between two neighbours, so the midpoint speaks for the whole
        // stretch.
        const MeasurePoint m = midpoint(p, q);
        bool alongOutline = false;
        for (std::size_t i = 0; i < n && !alongOutline; ++i) {
            // A stretch that runs along a side of the plot cuts nothing, and the inside test is
            // thus not relied on for a point on the outline.
            alongOutline = pointSegmentDistance(m, corners[i], corners[(i + 1) % n]) <= 10 * t;
        }
        if (!alongOutline && measurePolygonContains(corners, m)) {
            preview.insideSegments.emplace_back(p, q);
        }
    }
    // Both calls get the same normal and c, so the two sides share one line and differ only in
    // which half is kept.
    preview.firstPieces = clipPolygonHalfPlane(corners, normal, c, true);
    preview.secondPieces = clipPolygonHalfPlane(corners, normal, c, false);
    return preview;
}

std::vector<std::string> cutPartNames(const CutPreview& preview) {
    std::vector<std::string> names;
    // Names follow the order in which applyCut joins the pieces, so name k belongs to piece k. Two
    // first pieces and one second give "অংশ ১ · ১", "অংশ ১ · ২" and "অংশ ২".
    const auto side = [&names](const std::vector<MeasurePolygon>& pieces, const char* name) {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            names.push_back(pieces.size() == 1
                                ? std::string(name)
                                : std::string(name) + " · " + formatBengaliDigits(k + 1));
        }
    };
    side(preview.firstPieces, "অংশ ১");
    side(preview.secondPieces, "অংশ ২");
    return names;
}

bool canCutPlot(const MeasureEditorState& state, std::size_t index) {
    const auto& items = state.editor().document.items;
    if (index >= items.size()) return false;
    const MeasureItem& item = items[index];
    return item.kind == "plot" && isVisible(item) && isAreaItem(item) && item.points.size() >= 3;
}

std::optional<std::size_t> cutTargetPlot(const MeasureEditorState& state) {
    // Tested again at every call, because the plot may have been hidden or removed since the cut
    // began.
    if (!state.cut.item || !canCutPlot(state, *state.cut.item)) return std::nullopt;
    return state.cut.item;
}

std::optional<CutPreview> cutPreview(const MeasureEditorState& state) {
    if (state.tool != MeasureEditorTool::cut) return std::nullopt;
    const auto target = cutTargetPlot(state);
    if (!target || !state.cut.lineStart || !state.cut.lineEnd) return std::nullopt;
    return computeCutPreview(state.editor().document.items[*target].points, *state.cut.lineStart,
                             *state.cut.lineEnd);
}

void startManualCut(MeasureEditorState& state) {
    const auto& items = state.editor().document.items;
    std::vector<std::size_t> plots;
    // Gathered before selectTool runs, so the choice rests on the selection as it was when the
    // command came.
    for (std::size_t index : state.itemSelection()) {
        if (index < items.size() && items[index].kind == "plot") plots.push_back(index);
    }
    selectTool(state, MeasureEditorTool::cut);
    // If the switch did not take effect, neither a cut nor the hint may start.
    if (state.tool != MeasureEditorTool::cut) return;
    if (plots.size() == 1 && canCutPlot(state, plots.front())) {
        beginCut(state, plots.front());
        return;
    }
    state.setStatusHint(QString::fromUtf8(kCutPickHint));
    state.update();
}

void beginCut(MeasureEditorState& state, std::size_t plotIndex) {
    if (plotIndex >= state.editor().document.items.size()) return;
    const auto [a, b] = defaultLineFor(state.editor().document.items[plotIndex].points);
    // A tap left from an earlier line would otherwise count as the first end of the next one.
    state.pickedPoints.clear();
    state.cut.item = plotIndex;
    setLine(state, a, b);
    state.itemSelection() = {plotIndex};
    state.cut.draggedHandle.reset();
    state.cut.dragging = false;
    state.setStatusHint(QString::fromUtf8(kCutAdjustHint));
    state.update();
    state.repaint();
    // The canvas has its size only once the frame is laid out.
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    MeasureEditorState* target = &state;
    // The callback runs later, so it holds the editor weakly and touches the raw state pointer
    // only after the editor has locked and is still mounted. Keep the tests in this order.
    framework::afterThisFrame([editor, target] {
        const auto alive = editor.lock();
        if (!alive || !alive->mounted() || target->disposed()) return;
        fitViewToCut(*target);
    });
}

void fitViewToCut(MeasureEditorState& state) {
    if (!state.canvasSize) return;
    const auto size = state.canvasSize();
    const auto target = cutTargetPlot(state);
    if (!size || size->isEmpty() || !target || !state.cut.lineStart || !state.cut.lineEnd) return;
    double left = std::min(state.cut.lineStart->first, state.cut.lineEnd->first);
    double right = std::max(state.cut.lineStart->first, state.cut.lineEnd->first);
    double top = std::min(state.cut.lineStart->second, state.cut.lineEnd->second);
    double bottom = std::max(state.cut.lineStart->second, state.cut.lineEnd->second);
    // The half unit on each side keeps the box at least 1 wide and 1 high, so the scale below does
    // not divide by 0.
    for (const auto& [x, y] : state.editor().document.items[*target].points) {
        left = std::min(left, x - 0.5);
        right = std::max(right, x + 0.5);
        top = std::min(top, y - 0.5);
        bottom = std::max(bottom, y + 0.5);
    }
    // On a low canvas the remaining height could fall to 0 or below, hence the floor of 80.
    const double usableHeight = std::max(80.0, size->height() - 72 - 190);
    const double width = size->width();
    // The tighter direction decides. On a 400 × 600 canvas usableHeight is 338, so a 100 × 100 box
    // gives min(344 / 100, 314 / 100) = 3.14. The upper limit keeps a tiny plot from being
    // magnified more than 12 times.
    const double s =
        std::clamp(std::min((width - 56) / (right - left), (usableHeight - 24) / (bottom - top)),
                   0.000001, 12.0);
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    QTransform view;
    // QTransform applies the later call to a point first, so points are scaled by s and then
    // moved; this puts the box's centre in the middle of the free band.
    view.translate(width / 2 - cx * s, usableHeight / 2 + 72 - cy * s);
    view.scale(s, s);
    state.setViewTransform(view);
}

bool applyCut(MeasureEditorState& state) {
    const auto preview = cutPreview(state);
    if (!state.cut.item || !preview) {
        state.toast(QString::fromUtf8(kCutNoPlotMessage), true);
        return false;
    }
    if (!preview->isValid()) {
        state.toast(QString::fromUtf8(kCutBothSidesMessage), true);
        return false;
    }
    std::vector<MeasurePolygon> pieces = preview->firstPieces;
    pieces.insert(pieces.end(), preview->secondPieces.begin(), preview->secondPieces.end());
    try {
        // A refusal thrown from here leaves state.cut as it was, so the user can move the line and
        // try again.
        applyPlotPartition(state, *state.cut.item, pieces, cutPartNames(*preview));
    } catch (const DivisionError& error) {
        state.toast(QString::fromUtf8(error.what()), true);
        return false;
    }
    selectionClickFeedback();
    // The stored index named the plot just replaced; kept on, it could pick out a different item
    // for the next tap.
    state.cut = CutToolState{};
    state.pickedPoints.clear();
    state.update();
    return true;
}

void cancelCut(MeasureEditorState& state) {
    // Placing the line does not alter the plot, so there is nothing to undo; once the tool is no
    // longer cut, cutPreview gives none.
    selectTool(state, MeasureEditorTool::select);
    state.setStatusHint(QString::fromUtf8(kCutCancelledHint));
    state.update();
}

void handleCutToolTap(MeasureEditorState& state, MeasurePoint point) {
    if (!cutTargetPlot(state)) {
        // The topmost plot under the point that can be cut.
        const auto& items = state.editor().document.items;
        for (std::size_t k = items.size(); k-- > 0;) {
            if (canCutPlot(state, k) && measurePolygonContains(items[k].points, point)) {
                // This tap only picks the plot and is not kept as an end of the line.
                beginCut(state, k);
                return;
            }
        }
        state.toast(QString::fromUtf8(kCutMissedPlot), false);
        state.setStatusHint(QString::fromUtf8(kCutMissedPlot));
        state.update();
        return;
    }
    const MeasurePoint snapped = snapToCutPlot(state, point);
    if (state.pickedPoints.empty()) {
        // The first tap just waits here; the present line stays in force until a second one is
        // accepted.
        state.pickedPoints.push_back(snapped);
        state.repaint();
        return;
    }
    const MeasurePoint first = state.pickedPoints.front();
    // At view scale 2, taps 3 units apart are 6 pixels, below 8, so the second is ignored and the
    // first stays picked. A double tap thus cannot collapse the line.
    if (pointDistance(first, snapped) * measureViewScale(state) < kCutTwoTapMinPx) return;
    state.pickedPoints.clear();
    setLine(state, first, snapped);
    state.update();
    state.repaint();
}

void installCutToolTapHandler() {
    setMeasureToolTapHandler(MeasureEditorTool::cut,
                             [](MeasureEditorState& state, MeasurePoint, MeasurePoint raw) {
                                 handleCutToolTap(state, raw);
                                 return framework::readyFuture();
                             });
}

std::optional<int> pressCutHandle(MeasureEditorState& state, CutGesture& gesture,
                                  MeasurePoint point) {
    syncFine(state, gesture);
    if (!cutTargetPlot(state) || !state.cut.lineStart || !state.cut.lineEnd) return std::nullopt;
    const auto& [a, b] = std::pair(*state.cut.lineStart, *state.cut.lineEnd);
    const auto handle =
        geometry::cutHandleAt({a.first, a.second}, {b.first, b.second}, {point.first, point.second},
                              kCutHandleGrabPx / measureViewScale(state));
    if (!handle) return std::nullopt;
    state.cut.draggedHandle = *handle;
    state.cut.dragging = true;
    gesture.dragOrigin = point;
    gesture.lastPoint = point;
    // Every move is worked out from this copy plus the total movement, so rounding does not build
    // up from one move to the next.
    gesture.lineAtPress = std::make_pair(a, b);
    gesture.stepDrag.reset();
    if (gesture.fineOn) {
        // The step direction is fixed at the press for the whole drag. A line too short for a
        // normal gets no stepDrag, and its moves are then ignored.
        if (const auto normal = lineNormal(a, b)) {
            gesture.stepDrag.emplace(QPointF(normal->first, normal->second), feetPerPixel(state));
        }
    }
    return handle;
}

void dragCutHandle(MeasureEditorState& state, CutGesture& gesture, MeasurePoint point) {
    if (!state.cut.draggedHandle || !gesture.lineAtPress || !gesture.dragOrigin) return;
    const int handle = *state.cut.draggedHandle;
    auto [a, b] = *gesture.lineAtPress;
    if (gesture.fineOn) {
        // stepDrag is made only at the press, so fine control switched on in mid-drag moves
        // nothing until the next press.
        if (!gesture.stepDrag || !gesture.lastPoint) return;
        const MeasurePoint last = *gesture.lastPoint;
        // Updated even when no whole step results, because advance gets the movement since the
        // last call, not since the press.
        gesture.lastPoint = point;
        const int steps = gesture.stepDrag->advance(
            QPointF(point.first - last.first, point.second - last.second), measureViewScale(state));
        if (steps == 0) return;
        tapFeedback();
        const QPointF offset = gesture.stepDrag->offset();
        const MeasurePoint shift{offset.x(), offset.y()};
        // Handle 0 moves a, handle 1 moves b, and handle 2 passes both tests and moves the whole
        // line.
        if (handle != 1) a = plus(a, shift);
        if (handle != 0) b = plus(b, shift);
    } else if (handle == 2) {
        // The middle handle does not snap: both ends get the same shift, so the line keeps its
        // length and direction.
        const MeasurePoint shift{point.first - gesture.dragOrigin->first,
                                 point.second - gesture.dragOrigin->second};
        a = plus(a, shift);
        b = plus(b, shift);
    } else {
        (handle == 0 ? a : b) = snapToCutPlot(state, point);
    }
    setLine(state, a, b);
    state.repaint();
}

void releaseCutHandle(MeasureEditorState& state, CutGesture& gesture) {
    // The line stays where the last move put it. With the handle and lineAtPress empty, further
    // moves do nothing until another press.
    state.cut.draggedHandle.reset();
    state.cut.dragging = false;
    gesture.dragOrigin.reset();
    gesture.lastPoint.reset();
    gesture.lineAtPress.reset();
    gesture.stepDrag.reset();
    state.update();
}

bool cutScaleValid(const MeasureEditorState& state) {
    const double f = feetPerPixel(state);
    // nudgeCutLine divides by this value, so 0 must be refused, and a negative scale would reverse
    // the direction of the steps.
    return std::isfinite(f) && f > 0;
}

bool cutFineOn(const MeasureEditorState& state, const CutGesture& gesture) {
    // State and gesture are const here, so a stale binding is only reported as off; syncFine
    // clears it.
    return gesture.fineOn && state.tool == MeasureEditorTool::cut && state.cut.item &&
           gesture.fineFor == state.cut.item;
}

void toggleCutFineControl(MeasureEditorState& state, CutGesture& gesture) {
    syncFine(state, gesture);
    if (!state.cut.lineStart || !state.cut.lineEnd || !cutScaleValid(state)) return;
    tapFeedback();
    if (gesture.fineOn) {
        gesture.fineOn = false;
        gesture.fineReference.reset();
        gesture.fineFor.reset();
    } else {
        gesture.fineOn = true;
        gesture.fineFor = state.cut.item;
        // The inch reading starts at 0 from the line as it lies now, whatever was moved before.
        gesture.fineReference = std::make_pair(*state.cut.lineStart, *state.cut.lineEnd);
    }
    state.update();
}

void nudgeCutLine(MeasureEditorState& state, int steps) {
    if (!state.cut.lineStart || !state.cut.lineEnd || !cutScaleValid(state)) return;
    const auto normal = lineNormal(*state.cut.lineStart, *state.cut.lineEnd);
    if (!normal) return;
    // An inch is 1/12 foot, and dividing by feet per pixel gives map pixels: at 0.5 feet per pixel
    // one step is 1/6 pixel. Negative steps move toward the first part.
    const double step = (1.0 / 12.0) / feetPerPixel(state);
    const MeasurePoint shift = scaled(*normal, steps * step);
    setLine(state, plus(*state.cut.lineStart, shift), plus(*state.cut.lineEnd, shift));
    tapFeedback();
    state.update();
    state.repaint();
}

void rotateCutLine(MeasureEditorState& state, CutGesture& gesture) {
    if (!state.cut.lineStart || !state.cut.lineEnd) return;
    const MeasurePoint a = *state.cut.lineStart;
    const MeasurePoint b = *state.cut.lineEnd;
    const MeasurePoint m = midpoint(a, b);
    // h is half the line as a vector; turned and laid both ways from the midpoint, it gives a
    // quarter turn with the same centre and length. (0, 0)–(4, 0) becomes (2, −2)–(2, 2).
    const MeasurePoint h{(b.first - a.first) / 2, (b.second - a.second) / 2};
    const MeasurePoint turned{-h.second, h.first};
    setLine(state, {m.first - turned.first, m.second - turned.second}, plus(m, turned));
    followWithReference(state, gesture);
    state.update();
    state.repaint();
}

void recentreCutLine(MeasureEditorState& state, CutGesture& gesture) {
    const auto target = cutTargetPlot(state);
    if (!target) return;
    state.pickedPoints.clear();
    const auto [a, b] = defaultLineFor(state.editor().document.items[*target].points);
    setLine(state, a, b);
    followWithReference(state, gesture);
    state.update();
    state.repaint();
}

int cutFineOffsetInches(const MeasureEditorState& state, const CutGesture& gesture) {
    if (!cutFineOn(state, gesture) || !gesture.fineReference || !state.cut.lineStart ||
        !state.cut.lineEnd) {
        return 0;
    }
    const auto [r1, r2] = *gesture.fineReference;
    // The normal is the reference line's, so the sign keeps its meaning even if the present line
    // has been tilted since.
    const auto normal = lineNormal(r1, r2);
    if (!normal) return 0;
    const MeasurePoint m = midpoint(*state.cut.lineStart, *state.cut.lineEnd);
    // Any point of the reference line could stand for r1, as all have the same component along the
    // normal. A midpoint 2 pixels along it at 0.5 feet per pixel gives 12 · 2 · 0.5 = 12 inches.
    const double inches =
        12 * dot({m.first - r1.first, m.second - r1.second}, *normal) * feetPerPixel(state);
    // lround has no usable integer for NaN or infinity, so these read as 0.
    if (!std::isfinite(inches)) return 0;
    return static_cast<int>(std::lround(inches));
}

std::string cutFineOffsetText(int inches) {
    if (inches == 0) return formatBengaliDigits("0") + "″";
    // Feet and inches are split from the absolute value and the sign is written once in front: −30
    // gives 2 feet and 6 inches, "−২′ ৬″".
    const int whole = std::abs(inches);
    const int feet = whole / 12;
    const int rest = whole % 12;
    std::string text = inches > 0 ? "+" : "−";
    if (feet != 0 && rest != 0) {
        text += formatBengaliDigits(feet) + "′ " + formatBengaliDigits(rest) + "″";
    } else if (feet != 0) {
        text += formatBengaliDigits(feet) + "′";
    } else {
        text += formatBengaliDigits(rest) + "″";
    }
    return text;
}

}  // namespace quillmark::primer
