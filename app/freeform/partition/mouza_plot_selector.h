#pragma once
// The plot selector of the partition phase: while more than one mouza plot is picked for
// division, a small card at the top centre of the canvas with the label "Plot" and a drop-down
// of the picked plots (by their labels, in document order). Choosing another plot opens it for
// division, quietly: the division of the plot that was open stays with that plot.

#include <string>
#include <vector>

#include "freeform/panel/panel_kit.h"
#include "freeform/workspace/workspace_ref.h"
#include "freeform/workspace/workspace_types.h"

class QComboBox;

namespace quillmark::freeform {

struct MouzaPlot;
struct ProjectDocument;

inline constexpr double kMouzaPlotSelectorOrder = 90;

// The mouza plots whose id is among the picked ones, in document order.
std::vector<const MouzaPlot*> pickedMouzaPlots(const ProjectDocument& document);

// In the partition phase with more than one picked plot.
bool mouzaPlotSelectorVisible(const FreeformWorkspace& workspace);

// The card itself (key "mouza-root-select"); its drop-down is keyed "mouza-root-select-plot".
class MouzaRootSelect : public kit::PanelCard {
    Q_OBJECT
  public:
    MouzaRootSelect(FreeformWorkspace& workspace, QWidget* parent = nullptr);

    QComboBox* plotBox() const { return box_; }
    // The ids behind the drop-down's entries, in their order.
    const std::vector<std::string>& plotIds() const { return ids_; }

  private:
    void choose(int index);

    WorkspaceRef workspace_;
    QComboBox* box_ = nullptr;
    std::vector<std::string> ids_;
};

// The canvas overlay that holds the card at the top centre, 8 below the canvas's top edge.
WorkspacePanel mouzaPlotSelectorPanel();

}  // namespace quillmark::freeform
