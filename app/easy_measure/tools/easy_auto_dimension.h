#pragma once
// Auto dimension: length dimensions on the sides and, on request, the diagonals of chosen plots
// in one step. A side shared by two plots can be dimensioned once; running it again replaces the
// earlier automatic dimensions of those plots.

#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

// The dialog's choices.
struct AutoDimensionState {
    std::set<int> selected;
    bool selectAll = false;
    bool sides = true;
    bool diagonals = false;
    bool commonOnce = true;
};

// Generates the dimensions for the plot indexes (ascending) and answers how many were made; one
// history entry "Auto Dimension তৈরি" when any, else only a notification.
int generateAutoDimensions(EasyWorkspaceModel& model, const std::vector<int>& plotIndexes,
                           bool commonOnce, bool diagonals, bool sides);

// The dialog's "Dimension তৈরি করুন": the hint of a refusal (the dialog stays), or none after
// generating (the count hint shown when any dimension was made).
std::optional<QString> runAutoDimension(EasyWorkspaceModel& model, const AutoDimensionState& state);

// Opens the dialog (the model's hint when the drawing has no plot); completes when it closes.
framework::Future<void> openAutoDimension(QWidget* context,
                                          const std::shared_ptr<EasyWorkspaceModel>& model);

}  // namespace quillmark::easy
