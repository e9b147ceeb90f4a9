#pragma once
// The dimension tools of the easy workspace: "dimension" measures between two picked points,
// "totalDimension" along a chain of picked points (labelled with the total); a last tap places
// the dimension line beside them. Picks catch plot corners and line points; two corners of one
// plot in a total dimension follow the plot's boundary the shorter way; a dimension whose points
// are all corners of one plot is tied to that plot.

#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/listenable.h"

class QLabel;

namespace quillmark::easy {

class EasyWorkspace;

// A pick catches a corner or line point strictly closer than this many view pixels.
inline constexpr double kDimensionCatchPx = 36;

// Where a pick lands: the nearest corner of a plot that is no circle, or point of a saved line,
// closer than 36 view pixels; else the snapped point.
EasyPoint pickDimensionPoint(EasyWorkspaceModel& model, EasyPoint point);
// A tap of either dimension tool at a map point.
void tapDimension(EasyWorkspaceModel& model, EasyPoint point);
// "সম্পন্ন" of a total dimension: at least two picks await the placement tap.
void finishTotalDimension(EasyWorkspaceModel& model);
// Makes the dimension from the picks (tied to a plot when all picks are its corners), records
// "ডাইমেনশন যোগ" and readies the tool for the next one.
void addDimension(EasyWorkspaceModel& model, bool centered, double offset);
// The first plot (no circle) holding every point as a corner (within 0.01 map pixels), with the
// corner index of each point; none when no plot does.
std::optional<std::pair<int, std::vector<int>>> findPlotLink(const EasyWorkspaceModel& model,
                                                             const std::vector<EasyPoint>& points);
// The corner indexes from `from` to `to` along the shorter way round the plot (forward on a
// tie); both ends included. Empty for indexes outside the plot.
std::vector<int> shorterBoundaryPath(const EasyWorkspaceModel& model, int plot, int from, int to);

// The tool mode bar row of both dimension tools; it follows the model by itself.
class EasyDimensionRow : public QWidget {
  public:
    explicit EasyDimensionRow(EasyWorkspace& workspace, QWidget* parent = nullptr);
    void refresh();

  private:
    EasyWorkspace& workspace_;
    QLabel* hint_ = nullptr;
    QWidget* undo_ = nullptr;
    QWidget* finish_ = nullptr;
    QWidget* centre_ = nullptr;
    framework::ListenerHandle listener_;
};

// The hint text of the row.
QString dimensionRowHint(const EasyWorkspaceModel& model);
// The row for either dimension tool, or null in any other mode.
QWidget* buildDimensionRow(EasyWorkspace& workspace);

}  // namespace quillmark::easy
