/*
 * Carries out what the user chooses for selected or tapped items: the confirmed edit action,
 * clearing the drawing, plot picks for road and hatch, and the dimension and point modes. Choices
 * travel as short string keys, from an option sheet or a tap to a function that branches on the
 * key, so a key must be spelled the same at both ends. Plot picks have two ways in, the current
 * selection or a later tap, and both end in the same apply step. Answers that come back from a
 * question or sheet pass through a guard of the workspace, because the screen may have closed
 * meanwhile.
 */
#include "easy_measure/workspace/easy_selection_actions.h"

#include <algorithm>
#include <functional>

#include "easy_measure/tools/easy_auto_dimension.h"
#include "easy_measure/tools/easy_dimension_tool.h"
#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_selection.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/workspace/easy_hatch_pick.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::easy {

namespace {

constexpr int kHintMs = 2500;

}  // namespace

// Runs the armed edit action on the current selection. With no action armed the name is empty,
// matches no branch and nothing happens. When the selection does not fit, the user gets a hint and
// the action stays armed, so that they can select and confirm again.
framework::Future<void> confirmEditAction(EasyWorkspace& ws) {
    EasyWorkspaceModel& m = ws.model();
    // A copy of the name, since the edit branch resets the stored action.
    const std::string action = m.editAction.value_or(std::string());
    const std::size_t n = m.selection.size();
    if (action == "delete") {
        if (n == 0) {
            ws.showHint(QStringLiteral("মুছতে অবজেক্ট নির্বাচন করুন"), kHintMs);
            return framework::readyFuture();
        }
        // The number is counted before the question is asked: three selected items give "৩টি
        // নির্বাচিত item মুছে ফেলবেন?".
        const QString question = formatBengaliDigits(QString::number(n)) +
                                 QStringLiteral("টি নির্বাচিত item মুছে ফেলবেন?");
        // The callback holds its own share of the model, which keeps it alive until the question
        // is answered.
        auto model = ws.sharedModel();
        return confirmYesNo(ws.screen(), question).then(ws.guarded([model, &ws](bool yes) {
            if (!yes) return;
            deleteSelection(*model);
            ws.showHint(QStringLiteral("নির্বাচিত আইটেমগুলো মুছে ফেলা হয়েছে।"), kHintMs);
            model->notifyListeners();
        }));
    }
    if (action == "copy") {
        if (n == 0) {
            ws.showHint(QStringLiteral("কপি করার জন্য অবজেক্ট নির্বাচন করুন"), kHintMs);
            return framework::readyFuture();
        }
        // Copy first, then clear: the copy is made from the selection. The objects are placed
        // later, by the "paste" tap in handleToolTap.
        copySelection(m);
        m.selection.clear();
        m.notifyListeners();
        return framework::readyFuture();
    }
    if (action == "move") {
        if (n == 0) {
            ws.showHint(QStringLiteral("Move করতে অবজেক্ট নির্বাচন করুন"), kHintMs);
            return framework::readyFuture();
        }
        // Nothing is moved yet; this only arms the move.
        setMoveArmed(ws, true);
        ws.markNeedsRebuild();
        m.notifyListeners();
        return framework::readyFuture();
    }
    if (action == "edit") {
        // Editing works on exactly one item, so an empty selection and a selection of two get the
        // same hint.
        if (n != 1) {
            ws.showHint(QStringLiteral("Edit করতে একটি অবজেক্ট নির্বাচন করুন"), kHintMs);
            return framework::readyFuture();
        }
        // The check above guarantees one key, so front() has something to return. The key splits
        // into the kind and the index in the list for that kind.
        const auto [kind, index] = parseItemKey(m.selection.keys().front());
        m.editAction.reset();
        framework::Future<void> done = framework::readyFuture();
        if (kind == "plot") {
            reshapePlot(m, index);
            ws.showHint(QStringLiteral("পয়েন্ট Edit করুন, শেষে সম্পন্ন চাপুন"), kHintMs);
        } else if (kind == "circle") {
            m.setToolMode(toolmode::kPan);
            // The only kind whose future is passed on: the caller can wait for the circle edit to
            // end, while the other kinds return a finished future.
            done = openCircleEdit(ws.screen(), ws.sharedModel(), index);
        } else if (kind == "line") {
            auto& lines = m.drawing().savedLines;
            if (index >= 0 && index < static_cast<int>(lines.size())) {
                // The saved line becomes the line being drawn. It is taken out of the saved list,
                // so it does not exist twice, and its points are added behind any that activeLine
                // already holds. An index outside the list changes no line.
                EasyLine line = std::move(lines[static_cast<std::size_t>(index)]);
                lines.erase(lines.begin() + index);
                m.setToolMode(toolmode::kLineTool);
                m.activeLine.insert(m.activeLine.end(), line.points.begin(), line.points.end());
                ws.showHint(QStringLiteral("লাইন Edit করুন, শেষে সম্পন্ন চাপুন"), kHintMs);
            }
        } else if (kind == "dimension") {
            m.setToolMode(toolmode::kMove);
            // The move tool starts with this dimension already chosen, so its grips can be dragged
            // without another tap to pick it.
            m.moveIndex = index;
            ws.showHint(QStringLiteral("Dimension grip টেনে Edit করুন, শেষে সম্পন্ন চাপুন"), kHintMs);
        } else if (kind == "text") {
            m.setToolMode(toolmode::kTextTool);
            ws.showHint(QStringLiteral("Text টেনে Edit করুন, শেষে সম্পন্ন চাপুন"), kHintMs);
        }
        m.notifyListeners();
        return done;
    }
    return framework::readyFuture();
}

// Clears the drawing after a question but keeps the survey points, the survey frame and the
// calibration line.
framework::Future<void> clearDrawingUndoable(EasyWorkspace& ws) {
    if (ws.model().drawing().isEmpty()) {
        ws.showHint(QStringLiteral("মুছার মতো কোনো ড্রইং নেই"));
        return framework::readyFuture();
    }
    auto model = ws.sharedModel();
    return confirmYesNo(ws.screen(), QStringLiteral("সব প্লট, লাইন ও টেক্সট মুছে ফেলতে চান? এই কাজটি "
                                                    "পূর্বাবস্থায় ফেরানো যাবে (Undo)।"))
        .then(ws.guarded([model](bool yes) {
            if (!yes) return;
            // Committed twice on purpose: this entry holds the drawing as it is before the
            // clearing, the one at the end holds the cleared state. An undo from the end then
            // leads back to the full drawing, even if its last changes had not been committed.
            model->commit("সব মুছে ফেলা হয়েছে");
            // These are copies, not references, because clearDrawing would empty the originals
            // before they could be put back.
            const auto surveyPoints = model->drawing().surveyPoints;
            const auto surveyFrame = model->drawing().surveyFrame;
            // The calibration line is no part of the history, so an undo could not bring it
            // back: it stays, as the scale it set does.
            const auto calibration = model->drawing().calibrationReference;
            model->clearDrawing();
            model->drawing().surveyPoints = surveyPoints;
            model->drawing().surveyFrame = surveyFrame;
            model->drawing().calibrationReference = calibration;
            model->commit("সব মুছে ফেলা হয়েছে");
        }));
}

std::vector<int> selectedPlotIndexes(const EasyWorkspaceModel& model) {
    std::vector<int> out;
    const int count = static_cast<int>(model.drawing().plots.size());
    for (const auto& key : model.selection.keys()) {
        const auto [kind, index] = parseItemKey(key);
        if ((kind == "plot" || kind == "circle") && index >= 0 && index < count) {
            out.push_back(index);
        }
    }
    return out;
}

// Starts a pick for "road" or "hatch", or ends it when the same purpose is already armed, so the
// button works as a switch. Plots that are already selected are used at once and no tap is
// awaited. A further purpose would also need a ".pickPlot" label, a branch in applyPlotPick and a
// "plotPick:" action in handleToolTap.
void startPlotPick(EasyWorkspace& ws, const std::string& purpose) {
    if (ws.plotPickAction() == std::optional<std::string>(purpose)) {
        ws.setPlotPickAction(std::nullopt);
        return;
    }
    if (ws.model().drawing().plots.empty()) {
        ws.showHint(sheetLabel(QStringLiteral("easy.needPlot")), kHintMs);
        return;
    }
    if (const auto selected = selectedPlotIndexes(ws.model()); !selected.empty()) {
        applyPlotPick(ws, purpose, selected);
        return;
    }
    ws.selectTool(toolmode::kPan);
    // From here the purpose waits for a tap, which reaches handleToolTap as "plotPick:" followed
    // by the purpose.
    ws.setPlotPickAction(purpose);
    ws.showHint(sheetLabel(QString::fromStdString(purpose + ".pickPlot")), 3200);
}

// Marks or unmarks the given plots as roads in one step. Indexes outside the list are dropped; if
// none is left, it returns before the commit, so no empty history entry appears.
void applyRoadPick(EasyWorkspaceModel& model, const std::vector<int>& plots) {
    auto& list = model.drawing().plots;
    std::vector<int> valid;
    for (int i : plots) {
        if (i >= 0 && i < static_cast<int>(list.size())) valid.push_back(i);
    }
    if (valid.empty()) return;
    // One direction is chosen for the whole group: only when all are roads already are they
    // unmarked. If plot 0 is a road and plot 1 is not, both become roads, and a second pick of the
    // same two unmarks both. For a single tapped plot this is a plain toggle. Because it is
    // settled before the loop, an index given twice does no harm.
    const bool mark = !std::all_of(valid.begin(), valid.end(), [&](int i) {
        return list[static_cast<std::size_t>(i)].isRoad();
    });
    for (int i : valid) {
        EasyPlot& plot = list[static_cast<std::size_t>(i)];
        plot.setRoad(mark);
        // The plot's own settings for labels, area and number are emptied in both directions, so
        // that none chosen for a plot carries over to a road or back.
        plot.showLabels.reset();
        plot.hideArea.reset();
        plot.showNumber.reset();
    }
    // A single commit after the loop, so one undo takes back the whole pick.
    model.commit(sheetLabel(QStringLiteral("road.changed")).toStdString());
    model.showHint(
        sheetLabel(mark ? QStringLiteral("road.marked") : QStringLiteral("road.unmarked")),
        kHintMs);
}

// Shared end of both ways into a pick: the whole selection, or a list with the one tapped plot.
// The road change is done on return, while the hatch sheet stays open beyond it and its failure is
// dropped. Another purpose does nothing.
void applyPlotPick(EasyWorkspace& ws, const std::string& purpose, const std::vector<int>& plots) {
    if (purpose == "road") applyRoadPick(ws.model(), plots);
    if (purpose == "hatch") {
        openHatchForPlots(ws.screen(), ws.sharedModel(), plots).catchError([](std::exception_ptr) {
        });
    }
}

// Each choice checks what it needs before a tool changes: a base for all, at least one plot for
// "auto", at least one dimension for "delete". Only "auto" returns a future that lasts as long as
// its sheet; the others just select a tool and are finished.
framework::Future<void> applyDimensionChoice(EasyWorkspace& ws, const std::string& choice) {
    EasyWorkspaceModel& m = ws.model();
    if (!m.hasBase()) {
        ws.showHint(QStringLiteral("আগে মৌজা নকশা লোড করুন"));
        return framework::readyFuture();
    }
    if (choice == "normal") {
        ws.selectTool(toolmode::kDimension);
    } else if (choice == "total") {
        ws.selectTool(toolmode::kTotalDimension);
    } else if (choice == "auto") {
        if (m.drawing().plots.empty()) {
            ws.showHint(QStringLiteral("Auto Dimension-এর জন্য অন্তত একটি প্লট প্রয়োজন"));
            return framework::readyFuture();
        }
        return openAutoDimension(ws.screen(), ws.sharedModel());
    } else if (choice == "delete") {
        if (m.drawing().dimensions.empty()) {
            ws.showHint(QStringLiteral("কোনো Dimension নেই"));
            return framework::readyFuture();
        }
        ws.selectTool(toolmode::kDimensionDelete);
    }
    return framework::readyFuture();
}

// The sheet opens even without a base; that check waits until applyDimensionChoice. The returned
// future also covers the auto dimension sheet if that was chosen.
framework::Future<void> chooseDimensionMode(EasyWorkspace& ws) {
    // The first text of each option is the key that comes back as the choice, so it must match the
    // names applyDimensionChoice compares.
    std::vector<EasyOption> options{
        {QStringLiteral("normal"), QStringLiteral("swap_horiz"), QStringLiteral("Dimension"),
         QStringLiteral("দুই পয়েন্ট, তারপর অবস্থান নির্বাচন"), QStringLiteral("easy-dim-normal")},
        {QStringLiteral("total"), QStringLiteral("linear_scale"), QStringLiteral("Total Dimension"),
         QStringLiteral("Path সম্পন্ন করে অবস্থান নির্বাচন"), QStringLiteral("easy-dim-total")},
        {QStringLiteral("auto"), QStringLiteral("auto_awesome"), QStringLiteral("Auto Dimension"),
         QStringLiteral("প্লটের বাহু ও কর্ণ — Beta"), QStringLiteral("easy-dim-auto")},
        {QStringLiteral("delete"), QStringLiteral("delete_outline"),
         QStringLiteral("Delete Dimension"), QStringLiteral("Select and Delete"),
         QStringLiteral("easy-dim-delete")}};
    // Runs a step only while the screen is still shown.
    auto ifShown = ws.guarded([](const std::function<void()>& step) { step(); });
    return showOptionSheet(ws.screen(), std::move(options))
        .then([ifShown, &ws](const std::optional<QString>& choice) mutable {
            // Stays a finished future when the sheet is dismissed or the screen has gone.
            framework::Future<void> next = framework::readyFuture();
            if (!choice) return next;
            // The step hands its future out by writing to next through the reference. This works
            // because the guard runs the step during this call, while next and choice still exist.
            ifShown(std::function<void()>(
                [&] { next = applyDimensionChoice(ws, choice->toStdString()); }));
            return next;
        });
}

// Both modes change points but start differently: "move" begins with a tap on a plot or line,
// "pointMove" first needs a plot to be chosen, which is why each has its own hint. Another key
// changes nothing.
void applyPointChoice(EasyWorkspace& ws, const std::string& choice) {
    if (choice == "move") {
        ws.selectTool(toolmode::kMove);
        ws.showHint(QStringLiteral(
                        "Plot বা Line-এর মাঝে ট্যাপ করে point যোগ করুন; point ট্যাপ করে সরান বা মুছুন"),
                    3000);
    } else if (choice == "pointMove") {
        ws.selectTool(toolmode::kPointMove);
        ws.showHint(QStringLiteral("প্রথমে প্লটের মাঝখানে ট্যাপ করে প্লট নির্বাচন করুন"), 2600);
    }
}

// Unlike the dimension sheet, this one is not opened at all without a base.
framework::Future<void> choosePointMode(EasyWorkspace& ws) {
    if (!requireBase(ws)) return framework::readyFuture();
    std::vector<EasyOption> options{
        {QStringLiteral("move"), QStringLiteral("add_location_alt"),
         QStringLiteral("Create/Delete Point"),
         QStringLiteral("লাইনে point যোগ, সরানো অথবা মুছে দিন"), QStringLiteral("easy-point-move")},
        {QStringLiteral("pointMove"), QStringLiteral("open_with"), QStringLiteral("Move Point"),
         QStringLiteral("আগে plot নির্বাচন, তারপর শুধু তার point সরান"),
         QStringLiteral("easy-point-point-move")}};
    return showOptionSheet(ws.screen(), std::move(options))
        .then(ws.guarded([&ws](const std::optional<QString>& choice) {
            if (choice) applyPointChoice(ws, choice->toStdString());
        }));
}

// Handles a tap that the active tool has already named as an action. True means the action is
// known here, even if it had no effect, such as a paste that placed nothing; false leaves it to
// the caller. The plot picks use only the index, the other actions the point or neither.
bool handleToolTap(EasyWorkspace& ws, const std::string& action, EasyPoint point, int index) {
    EasyWorkspaceModel& m = ws.model();
    if (action == "paste") {
        if (pasteAt(m, point)) ws.showHint(QStringLiteral("✓ কপি করা অবজেক্ট বসানো হয়েছে"));
    } else if (action == "circleDialog") {
        // The dialog stays open after this function has returned true, so its result cannot be
        // reported here and a failure is dropped.
        showCircleDialog(ws.screen(), ws.sharedModel()).catchError([](std::exception_ptr) {});
    } else if (action == "textDialog") {
        showAddTextDialog(ws.screen(), ws.sharedModel(), point).catchError([](std::exception_ptr) {
        });
    } else if (action == "marker") {
        addMarker(m, point);
        ws.showHint(QStringLiteral("✓ Marker বসানো হয়েছে"));
    } else if (action == "dimension") {
        tapDimension(m, point);
    } else if (action == "plotPick:road") {
        // The road pick stays armed: one plot after another can be marked.
        applyPlotPick(ws, "road", {index});
    } else if (action == "plotPick:hatch") {
        // One plot per hatch pick.
        ws.setPlotPickAction(std::nullopt);
        // The pick is disarmed before the sheet opens, so it is already off while the user is
        // choosing a hatch.
        applyPlotPick(ws, "hatch", {index});
    } else {
        return false;
    }
    return true;
}

}  // namespace quillmark::easy
