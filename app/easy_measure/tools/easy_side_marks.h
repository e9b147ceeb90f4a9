#pragma once
// The side mark panel of the easy workspace: how plot sides are annotated (a length label, a
// dimension or nothing, and where) and how large, either for the one selected plot or as the
// workspace's default. The editor strip only reports choices; the panel functions write them
// into the plot or the settings, record the change and write the settings file.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "easy_measure/model/easy_document.h"
#include "easy_measure/model/easy_workspace_model.h"

class QHBoxLayout;
class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspace;

// What the editor strip shows and whom it tells.
struct SideAnnotationEditorInputs {
    SideAnnotation annotation;
    std::function<void(const SideAnnotation&)> onAnnotation;
    bool hasTarget = false;
    QString targetName;
    bool hasOwnSettings = false;
    std::function<void()> onReset;  // none: no reset chip
    bool dark = false;
    SideLabelScale scale;
    std::function<void(const SideLabelScale&)> onScale;
};

// The strip (key "easy-side-annotation"): the target, the kind chips, the placement chips, the
// size chip with its text and line steppers, and the reset chip for a plot with its own
// settings. Whether the size row is open survives `setInputs`.
class SideAnnotationEditor : public QWidget {
  public:
    explicit SideAnnotationEditor(SideAnnotationEditorInputs inputs, QWidget* parent = nullptr);
    void setInputs(SideAnnotationEditorInputs inputs);
    bool sizeRowOpen() const { return sizeOpen_; }

  private:
    void rebuild();

    SideAnnotationEditorInputs inputs_;
    bool sizeOpen_ = false;
    QVBoxLayout* column_ = nullptr;
};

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
// Makes, refreshes or drops the panel by the state now, and places it below the top band.
void syncSideMarkPanel(EasyWorkspace& workspace);
void placeSideMarkPanel(EasyWorkspace& workspace, const QRect& area, int top);

}  // namespace quillmark::easy
