#pragma once
// Finishing a plot: the corners tapped one after the other become an EasyPlot with an automatic
// name ("প্লট " and its position in Bengali digits) and an optional dag number entered in a
// small dialog. The same dialog edits the dag number of an existing plot, and the same finishing
// step closes the redraw of an existing plot's outline (shape edit), putting the plot back where
// it was.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

// The dag number remembered while a plot's outline is redrawn (set by the reshaping action,
// cleared when the redraw is finished through the dialog). One per model.
std::optional<std::string>& rememberedEditDag(const EasyWorkspaceModel& model);
void forgetEditDag(const EasyWorkspaceModel& model);

// Adds a corner to the outline in progress (a repeat of the last corner is ignored); empties the
// point redo; notifies. No history entry.
void addPoint(EasyWorkspaceModel& model, EasyPoint point);
// The default name of the next new plot: "প্লট " and the plot count + 1 in Bengali digits.
QString defaultPlotName(const EasyWorkspaceModel& model);
// Turns the outline in progress into a plot (or back into the plot being reshaped) with the
// dag number, commits and shows the hint; none (nothing changed) when fewer than three distinct
// corners remain. Answers the plot's index.
std::optional<int> finishOutline(EasyWorkspaceModel& model, std::optional<std::string> dagNo);

// What the dag number dialog closed with: save (with the field's text) or skip.
struct DagDialogResult {
    bool save = false;
    QString text;
};

// Runs the dialog's result for the outline in progress (no index) or an existing plot (index):
// the dag number written, the specific entry committed, then "প্লট সম্পন্ন".
void applyDagResult(EasyWorkspaceModel& model, std::optional<int> plotIndex,
                    const DagDialogResult& result);

// The initial text of the dialog, or none when the dialog must not open (fewer than three
// corners: the hint is shown; an index outside the plots: silently).
std::optional<QString> dagDialogStart(EasyWorkspaceModel& model, std::optional<int> plotIndex);

// Opens the dag number dialog over `context` and applies its result when it closes (a dismissal
// by the barrier changes nothing). Completes when the dialog is done.
framework::Future<void> namePlot(QWidget* context, const std::shared_ptr<EasyWorkspaceModel>& model,
                                 std::optional<int> plotIndex = std::nullopt);

}  // namespace quillmark::easy
