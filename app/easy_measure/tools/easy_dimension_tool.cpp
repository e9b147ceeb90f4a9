/*
 * Turns taps into dimensions through two fields of the model, the list of picks and the flag that
 * a placement tap is awaited. tapDimension adds caught points until the chain is complete, which
 * the second pick does for a plain dimension and finishTotalDimension for a total one. The next
 * tap then gives the offset at which addDimension builds, stores and commits the dimension, and
 * clears both fields. The row reads the same fields whenever the model notifies, and its buttons
 * call the same functions as the taps.
 */
#include "easy_measure/tools/easy_dimension_tool.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <cmath>
#include <limits>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/tools/easy_mode_bar.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

const QString kPlaceHint = QStringLiteral("ডাইমেনশন লাইন কোথায় বসবে—পাশে ট্যাপ করুন");

bool isTotal(const EasyWorkspaceModel& model) {
    return model.toolMode == toolmode::kTotalDimension;
}

}  // namespace

EasyPoint pickDimensionPoint(EasyWorkspaceModel& model, EasyPoint point) {
    // Dividing by the zoom keeps the catch the same size on the screen: at zoom 3 it is 12 map
    // pixels.
    const double catchRadius = kDimensionCatchPx / safeZoom(model);
    const auto& plots = model.drawing().plots;
    std::optional<EasyPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& candidate : model.dragTargets(false)) {
        const DragTarget& t = candidate.target;
        if (t.kind == "plot") {
            // A target whose index lies outside the plots is skipped before the index is used.
            if (t.item < 0 || t.item >= static_cast<int>(plots.size()) ||
                plots[static_cast<std::size_t>(t.item)].isCircle()) {
                continue;
            }
        } else if (t.kind != "line") {
            continue;
        }
        const double dist = pointDistance(candidate.position, point);
        // Both tests are strict, so of two candidates equally near the first one listed wins.
        if (dist < catchRadius && dist < bestDistance) {
            bestDistance = dist;
            best = candidate.position;
        }
    }
    if (best) return *best;
    return snapPoint(model, point);
}

void tapDimension(EasyWorkspaceModel& model, EasyPoint point) {
    // This tap only places the line; it must be handled before picking, or its point would join
    // the chain.
    if (model.dimensionAwaitingPlacement) {
        const double offset =
            easycanvas::dimensionPlacementOffset(model, model.dimensionPicks, point);
        addDimension(model, false, offset);
        return;
    }
    const EasyPoint pick = pickDimensionPoint(model, point);
    auto& picks = model.dimensionPicks;
    const double unit = touchUnit(model);
    // Only the last pick is compared, as a repeat of it would add a piece of almost no length. An
    // earlier point may be picked again.
    if (!picks.empty() && pointDistance(pick, picks.back()) < 2 * unit) {
        model.showHint(QStringLiteral("একই পয়েন্ট আবার নেওয়া যাবে না"));
        return;
    }
    // A tap near the first pick ends the chain instead of adding a point. Two picks are needed
    // first, or the tap after a lone pick could end it.
    if (isTotal(model) && picks.size() >= 2 && pointDistance(pick, picks.front()) < 12 * unit) {
        finishTotalDimension(model);
        return;
    }
    picks.push_back(pick);
    // Only the moment of exactly two picks is rerouted. On a square, corners 0 and 2 become 0, 1,
    // 2, since both ways are equal and forward wins; points picked after that are joined on
    // directly.
    if (isTotal(model) && picks.size() == 2) {
        if (const auto link = findPlotLink(model, picks)) {
            const auto path =
                shorterBoundaryPath(model, link->first, link->second[0], link->second[1]);
            if (!path.empty()) {
                const auto& corners =
                    model.drawing().plots[static_cast<std::size_t>(link->first)].points;
                picks.clear();
                for (int i : path) picks.push_back(corners[static_cast<std::size_t>(i)]);
            }
        }
    }
    // A plain dimension is complete here, so the next tap places it. A total one goes on until the
    // finish button or a tap near its first pick.
    if (!isTotal(model) && picks.size() == 2) {
        model.dimensionAwaitingPlacement = true;
        model.showHint(kPlaceHint);
    }
    model.notifyListeners();
}

void finishTotalDimension(EasyWorkspaceModel& model) {
    // With too few picks only the hint appears; the picks stay, so the user can go on from there.
    if (model.dimensionPicks.size() < 2) {
        model.showHint(QStringLiteral("কমপক্ষে ২টি পয়েন্ট দরকার!"));
        return;
    }
    model.dimensionAwaitingPlacement = true;
    model.showHint(kPlaceHint);
    model.notifyListeners();
}

// Reached from the placement tap with a measured offset, and from the row's centre button with
// `centered` true and offset 0.
void addDimension(EasyWorkspaceModel& model, bool centered, double offset) {
    // Nothing to measure without two points (a stray placement tap).
    if (model.dimensionPicks.size() < 2) return;
    // A copy, because the picks are cleared below while the dimension keeps its points.
    const std::vector<EasyPoint> points = model.dimensionPicks;
    EasyDimension dim;
    dim.id = newDimensionId();
    dim.kind = isTotal(model) ? "total" : "normal";
    dim.points = points;
    dim.visible = true;
    dim.lane = 0;
    // The corner indexes follow the order of the points. When no single plot holds them all, both
    // link fields keep their defaults.
    if (const auto link = findPlotLink(model, points)) {
        dim.plotIdx = link->first;
        dim.vertexIndexes = link->second;
    }
    dim.placementOffset = offset;
    dim.manualPlacement = true;
    dim.centered = centered;
    dim.circleDiameter = false;
    model.drawing().dimensions.push_back(std::move(dim));
    model.dimensionPicks.clear();
    model.dimensionAwaitingPlacement = false;
    // The commit comes last, after the dimension is stored and the picks and flag are reset, so it
    // meets the finished state.
    model.commit("ডাইমেনশন যোগ");
}

std::optional<std::pair<int, std::vector<int>>> findPlotLink(const EasyWorkspaceModel& model,
                                                             const std::vector<EasyPoint>& points) {
    // Without this the first plot that is no circle would match an empty list, as 0 corners found
    // equals 0 points.
    if (points.empty()) return std::nullopt;
    const auto& plots = model.drawing().plots;
    for (std::size_t p = 0; p < plots.size(); ++p) {
        // Circles are left out here just as in pickDimensionPoint.
        if (plots[p].isCircle()) continue;
        std::vector<int> corners;
        for (const auto& point : points) {
            int found = -1;
            for (std::size_t c = 0; c < plots[p].points.size(); ++c) {
                if (pointDistance(plots[p].points[c], point) < 0.01) {
                    found = static_cast<int>(c);
                    break;
                }
            }
            // One point that is no corner ends the search in this plot; the shorter corner list
            // then fails the size test below. Where neighbouring plots share the corners, the plot
            // with the lower index is linked.
            if (found < 0) break;
            corners.push_back(found);
        }
        if (corners.size() == points.size()) return std::make_pair(static_cast<int>(p), corners);
    }
    return std::nullopt;
}

std::vector<int> shorterBoundaryPath(const EasyWorkspaceModel& model, int plot, int from, int to) {
    const auto& plots = model.drawing().plots;
    if (plot < 0 || plot >= static_cast<int>(plots.size())) return {};
    const auto& corners = plots[static_cast<std::size_t>(plot)].points;
    const int n = static_cast<int>(corners.size());
    // Both indexes must be in range, or the walk below would never meet `to` and would not end.
    if (n == 0 || from < 0 || from >= n || to < 0 || to >= n) return {};
    auto walk = [&](int step) {
        std::vector<int> path{from};
        double length = 0;
        int i = from;
        while (i != to) {
            // Adding n before the second remainder handles the backward step from 0: with 4
            // corners, -1 % 4 is -1, and (-1 + 4) % 4 is 3.
            const int next = ((i + step) % n + n) % n;
            length += pointDistance(corners[static_cast<std::size_t>(i)],
                                    corners[static_cast<std::size_t>(next)]);
            path.push_back(next);
            i = next;
        }
        return std::make_pair(path, length);
    };
    auto forward = walk(1);
    auto backward = walk(-1);
    // On a 10 by 4 rectangle, from corner 0 to 3 along a short side, forward measures 24 and
    // backward 4, so the path is 0, 3. Equal indexes give a path of that one corner.
    return forward.second <= backward.second ? forward.first : backward.first;
}

// ---- the row ----

QString dimensionRowHint(const EasyWorkspaceModel& model) {
    // Awaiting comes first, because the picks are still held in that state and would otherwise ask
    // for another point.
    if (model.dimensionAwaitingPlacement) {
        return QStringLiteral("ডাইমেনশন লাইনের অবস্থান ট্যাপ করুন");
    }
    const auto picks = model.dimensionPicks.size();
    if (isTotal(model)) {
        if (picks == 0) return QStringLiteral("Total: প্রথম পয়েন্ট নির্বাচন করুন");
        return QStringLiteral("Total: পরের পয়েন্ট নির্বাচন করুন (") +
               formatBengaliDigits(QString::number(picks)) + QStringLiteral("টি)");
    }
    if (picks == 0) return QStringLiteral("প্রথম পয়েন্ট নির্বাচন করুন");
    return QStringLiteral("দ্বিতীয় পয়েন্ট নির্বাচন করুন");
}

namespace {

// Gives the chip's first direct child widget, or the chip itself when it has none, so that the
// keys below land on the inner widget.
QWidget* tappable(QWidget* chip) {
    auto* inner = chip->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return inner ? inner : chip;
}

}  // namespace

EasyDimensionRow::EasyDimensionRow(EasyWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("easy-dimension-row"));
    // The button actions hold this pointer, so the workspace must outlive the row.
    EasyWorkspace* ws = &workspace;
    hint_ = kit::plainLabel(QString(), 12, 700, Qt::white);
    hint_->setWordWrap(true);
    framework::setKey(hint_, QStringLiteral("easy-dimension-hint"));
    undo_ = modeGlyphChip("undo", kModeChipUndoTip, [ws] {
        auto& m = ws->model();
        // Undo takes back one stored point, not one tap: after a boundary path was filled in, its
        // corners go one at a time. While placement is awaited it does nothing.
        if (m.dimensionPicks.empty() || m.dimensionAwaitingPlacement) return;
        m.dimensionPicks.pop_back();
        m.notifyListeners();
    });
    framework::setKey(tappable(undo_), QStringLiteral("easy-dimension-undo"));
    finish_ = modeChip(QStringLiteral("সম্পন্ন"), [ws] { finishTotalDimension(ws->model()); });
    framework::setKey(tappable(finish_), QStringLiteral("easy-dimension-finish"));
    centre_ = modeChip(QStringLiteral("মাঝে বসান"), [ws] { addDimension(ws->model(), true, 0); });
    framework::setKey(tappable(centre_), QStringLiteral("easy-dimension-centre"));
    QWidget* close =
        modeGlyphChip("close", kModeChipCloseTip, [ws] { ws->selectTool(toolmode::kPan); });
    framework::setKey(tappable(close), QStringLiteral("easy-dimension-close"));
    const QLinearGradient fill = modeBarFill(QColor(0x25, 0x63, 0xEB), QColor(0x1D, 0x4E, 0xD8));
    QWidget* bar = modeBar(fill, namedFontIcon("square_foot", Qt::white, 15),
                           {hint_, undo_, finish_, centre_, close});
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    listener_ = workspace.model().listen([this] { refresh(); });
    // Sets the first texts and buttons without waiting for the model to notify.
    refresh();
}

void EasyDimensionRow::refresh() {
    const EasyWorkspaceModel& m = workspace_.model();
    hint_->setText(dimensionRowHint(m));
    const bool awaiting = m.dimensionAwaitingPlacement;
    // Undo and finish give way to the centre button once placement is awaited, so the row offers
    // either picking or placing.
    undo_->setVisible(!m.dimensionPicks.empty() && !awaiting);
    finish_->setVisible(isTotal(m) && m.dimensionPicks.size() >= 2 && !awaiting);
    centre_->setVisible(awaiting);
}

QWidget* buildDimensionRow(EasyWorkspace& workspace) {
    const std::string& mode = workspace.model().toolMode;
    // The mode is tested only when the row is built. The new row has no parent, so the caller must
    // take it over.
    if (mode != toolmode::kDimension && mode != toolmode::kTotalDimension) return nullptr;
    return new EasyDimensionRow(workspace);
}

}  // namespace quillmark::easy
