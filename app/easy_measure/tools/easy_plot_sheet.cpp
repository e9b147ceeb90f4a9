/*
 * Opens the plot card, carries out the action chosen on it, and clears the work folder once the
 * last map is gone. While the card is open, its switches and its redraw share one remembered
 * target, which finds the plot again by content because indexes can shift. A chosen action closes
 * the card, and its step runs on the plot as located at that moment. The future returned by that
 * step is chained on, so the caller's future ends only after any dialog the action opened.
 */
#include "easy_measure/tools/easy_plot_sheet.h"

#include <QCheckBox>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <numbers>

#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_hatch_pick.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_partition_entry.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "geometry/hatch_geometry.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/step_drag.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/sheet_labels.h"
#include "shell/popup_placement.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::easy {

framework::Future<void> openPlotSheet(EasyWorkspace& ws, int index, QPointF globalAnchor) {
    EasyWorkspaceModel& m = ws.model();
    if (index < 0 || index >= static_cast<int>(m.drawing().plots.size())) {
        return framework::readyFuture();
    }
    auto model = ws.sharedModel();
    auto target = std::make_shared<PlotSheetTarget>(m, index);
    PlotSheetStateBuilder state = [model, target]() -> std::optional<PlotSheetState> {
        // The card is rebuilt from the live drawing, not from a copy. Once the plot can no longer
        // be found there is no state to show.
        const auto at = target->locate(*model);
        if (!at) return std::nullopt;
        return plotSheetStateOf(model->drawing().plots[static_cast<std::size_t>(*at)]);
    };
    // A switch for a plot that has gone meanwhile is ignored without a hint.
    PlotSheetToggle toggle = [model, target](PlotSheetAction action) {
        // The callback shares ownership of the model, so the model can still be reachable here
        // after it has been disposed.
        if (model->disposed()) return;
        const auto at = target->locate(*model);
        if (!at) return;
        // A switch changes the plot and with it the snapshot that identifies it. Without storing
        // the new one, the next locate would miss the plot and further taps would do nothing.
        if (applyPlotSheetToggle(*model, *at, action)) target->remember(*model, *at);
    };
    const QString title = plotSheetTitle(m.drawing().plots[static_cast<std::size_t>(index)]);
    // Runs a step only while the screen is still shown.
    auto ifShown = ws.guarded([](const std::function<void()>& step) { step(); });
    return showPlotActionSheet(
               ws.screen(), globalAnchor,
               {PlotSheetAction::edit, PlotSheetAction::labelSize, PlotSheetAction::delete_},
               std::move(toggle), std::move(state), title)
        .then([ifShown, &ws, model, target](const std::optional<PlotSheetAction>& chosen) mutable {
            // Stays a completed future unless the chosen action starts a dialog, so a dismissed
            // card or a vanished plot finishes at once.
            framework::Future<void> next = framework::readyFuture();
            if (!chosen) return next;
            // The step writes next through a reference and has to run before this callback
            // returns. ws is a plain reference too and is touched only inside this guarded step,
            // never after the screen has gone.
            ifShown(std::function<void()>([&] {
                const auto at = target->locate(*model);
                if (!at) return;
                const int i = *at;
                const EasyPlot& plot = model->drawing().plots[static_cast<std::size_t>(i)];
                switch (*chosen) {
                    case PlotSheetAction::edit:
                        // A circle is edited in its own dialog, since editPlotAt refuses circles
                        // and returns false.
                        if (plot.isCircle()) {
                            next = openCircleEdit(ws.screen(), model, i);
                        } else if (editPlotAt(*model, i)) {
                            ws.showHint(QStringLiteral("প্লটটি এডিট মোডে চালু হয়েছে"));
                        }
                        break;
                    case PlotSheetAction::renumber: {
                        // The follow-up is guarded before naming starts, because the screen may
                        // close while that dialog is open. It then makes a newly given number
                        // visible.
                        auto after = ws.guarded([model, i] { showNumberAfterRenumber(*model, i); });
                        next = namePlot(ws.screen(), model, i).then([after]() mutable { after(); });
                        break;
                    }
                    case PlotSheetAction::hatch:
                        next = openHatchForPlots(ws.screen(), model, {i});
                        break;
                    case PlotSheetAction::divide:
                        sendPlotToFreeform(ws, i);
                        break;
                    case PlotSheetAction::labelSize: {
                        auto apply = ws.guarded([model, target](const LabelSizeChoice& choice) {
                            // The dialog may have been open for a while, so the plot is located
                            // again instead of trusting the index i.
                            if (const auto again = target->locate(*model)) {
                                setPlotLabelSize(*model, *again, choice.size);
                            }
                        });
                        next = showLabelSizeDialog(ws.screen(), plot.labelSize)
                                   .then([apply](
                                             const std::optional<LabelSizeChoice>& choice) mutable {
                                       // No choice means the dialog was cancelled and the stored
                                       // size stays as it is.
                                       if (choice) apply(*choice);
                                   });
                        break;
                    }
                    case PlotSheetAction::delete_: {
                        // The name is copied first because deleting erases the element that plot
                        // refers to, and the hint still needs the text.
                        const QString name = QString::fromStdString(plot.name);
                        if (deletePlotAt(*model, i)) {
                            ws.showHint(QStringLiteral("\"") + name +
                                        QStringLiteral("\" মুছে দেওয়া হয়েছে"));
                        }
                        break;
                    }
                    default:
                        // The switches act while the sheet is open and never close it.
                        break;
                }
            }));
            return next;
        });
}

framework::Future<void> openHeldPlotSheet(EasyWorkspace& ws, int index, QPointF globalAnchor) {
    if (index < 0 || index >= static_cast<int>(ws.model().drawing().plots.size())) {
        return framework::readyFuture();
    }
    // Selecting comes before the sheet opens. It changes only the selection, not the plot's own
    // data, so the snapshot taken next matches the drawing.
    selectHeldPlot(ws.model(), index);
    return openPlotSheet(ws, index, globalAnchor);
}

framework::Future<void> afterMapRemoved(EasyWorkspace& workspace) {
    if (!workspace.model().maps.empty()) {
        workspace.scheduleAutosave();
        return framework::readyFuture();
    }
    // The probe and the suffix are taken now, while the workspace certainly exists. The later
    // steps can run after it has gone and use the raw pointer only when the probe says it is
    // alive.
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    const std::string suffix = workspace.options().autosaveSuffix;
    // A save under way finishes first; then the folder goes with everything in it.
    return workspace.pendingAutosave()
        .then([suffix] { return primer_store::openEasyAutosaveFolder(suffix); })
        .then([ws, alive](const std::optional<workfolders::ToolWorkFolder>& folder) {
            // The folder is removed before the new autosave is scheduled, otherwise the removal
            // could take the fresh save with it. This happens even if the screen has closed
            // meanwhile, while the autosave needs a live workspace.
            if (folder) QDir(QString::fromStdString(folder->folder())).removeRecursively();
            if (alive()) ws->scheduleAutosave();
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark::easy
