#pragma once
// The hatch of one or several plots of the easy workspace: the shared hatch sheet opened with the
// first usable hatch among the plots and the first plot's colour, and its answer written into
// every chosen plot as one history entry. The tool rail's hatch pick and the plot sheet's hatch
// action both end here.

#include <QString>
#include <memory>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"
#include "shell/kits/hatch_sheet.h"

class QWidget;

namespace quillmark::easy {

// The sheet label of `key` with each "{name}" replaced by its value, ASCII digits written as
// Bengali digits ("easy.plotsCount" with n = 3 gives "৩টি প্লট").
QString fillLabelTemplate(const QString& key,
                          const std::vector<std::pair<QString, QString>>& values);

// The valid plot indexes among `indexes`, in their order.
std::vector<int> validPlotIndexes(const EasyWorkspaceModel& model, const std::vector<int>& indexes);
// The subtitle of the sheet: for one plot its name and dag number (those not empty) joined by
// " · "; for several the plot count text.
QString hatchSubtitleFor(const EasyWorkspaceModel& model, const std::vector<int>& plots);
// The hatch the sheet starts from: the first of the plots whose stored hatch reads as one.
std::optional<geometry::HatchSpec> initialHatchFor(const EasyWorkspaceModel& model,
                                                   const std::vector<int>& plots);
// Writes the sheet's answer into every listed valid plot (removed: no hatch), commits "হ্যাচ"
// and shows the applied or removed hint. False when no listed plot is valid.
bool applyHatchChoice(EasyWorkspaceModel& model, const std::vector<int>& plots,
                      const kit::HatchChoice& choice);

// Opens the hatch sheet for the plots and applies its answer (a dismissal changes nothing). No
// valid plot: nothing, without a message. Completes when the sheet is done.
framework::Future<void> openHatchForPlots(QWidget* context,
                                          const std::shared_ptr<EasyWorkspaceModel>& model,
                                          const std::vector<int>& plots);

}  // namespace quillmark::easy
