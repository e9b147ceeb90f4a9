#pragma once
// The side mark panel of the easy workspace: how plot sides are annotated (a length label, a
// dimension or nothing, and where) and how large, either for the one selected plot or as the
// workspace's default. The editor strip (shared with Primer Measure) only reports choices; the
// panel functions write them into the plot or the settings, record the change and write the
// settings file.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "easy_measure/model/easy_document.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "measuring/side_mark_editor.h"

class QHBoxLayout;
class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspace;

// The editor strip, as both measuring modes show it; the panel below converts to and from the
// workspace's own side annotation and scale.
using SideAnnotationEditor = measuring::SideMarkEditor;

// The plot whose "plot:" key is the only member of the selection; none otherwise.
std::optional<int> selectedSinglePlot(const EasyWorkspaceModel& model);

// The annotation and scale in force for the target (the plot's own, else the defaults).
SideAnnotation sideMarkAnnotationFor(const EasyWorkspaceModel& model, std::optional<int> plot);
SideLabelScale sideMarkScaleFor(const EasyWorkspaceModel& model, std::optional<int> plot);

// The panel's three changes on the target (a plot index, or none for the defaults); each commits
// its entry ("বাহুর চিহ্ন" or "বাহুর আকার"). The defaults' scale is stored normalised, a plot's
// as given. Reset clears a plot's own annotation and scale (nothing for the defaults).
void setSideMarkAnnotation(EasyWorkspaceModel& model, std::optional<int> plot,
                           const SideAnnotation& annotation);
void setSideMarkScale(EasyWorkspaceModel& model, std::optional<int> plot,
                      const SideLabelScale& scale);
void resetSideMarks(EasyWorkspaceModel& model, int plot);

// Whether the panel shows now: no manage action and no side panel open, and the draw tool or
// exactly one selected plot.
bool sideMarkPanelShown(EasyWorkspace& workspace);
// The panel's editor (key "easy-side-annotation") for the target now: the selected single plot,
// else the defaults. Its choices find the target again when they are made.
SideAnnotationEditor* buildSideMarkPanel(EasyWorkspace& workspace, QWidget* parent = nullptr);
// Makes, refreshes or drops the panel by the state now, and places it below the top band.
void syncSideMarkPanel(EasyWorkspace& workspace);
void placeSideMarkPanel(EasyWorkspace& workspace, const QRect& area, int top);
// Where the panel stands on the screen now, or an empty box when it does not show.
QRect sideMarkPanelBox(EasyWorkspace& workspace);

}  // namespace quillmark::easy
