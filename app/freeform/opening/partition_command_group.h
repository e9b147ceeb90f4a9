#pragma once
// The partition commands of the Freeform workspace that act on the open project:
// "partition.openAuto", "partition.exit", "partition.checkGeometry", "partition.directSplit",
// "partition.addFreePlot" and "partition.addFixedPlot", and the source plots of a merged plot. The
// partition engine does the work behind them; it hands its operations to the group when the
// workspace is built.

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/workspace/command_group.h"

class QWidget;

namespace quillmark::freeform {

inline constexpr const char* kFreePlotAddedMessage = "নতুন ফ্রি প্লট যুক্ত হয়েছে।";
inline constexpr const char* kDirectSplitTool = "partition-split";

// One source plot of a merged plot {title, points, dagNo}.
struct MergedSourcePlot {
    std::string title;
    std::vector<QPointF> points;
    std::string dagNo;
};

class PartitionCommandGroup;

// What the partition engine does for the commands; an operation left empty leaves its command
// unregistered (running it answers false).
struct PartitionOperations {
    // Starts the automatic division (scope question, sub-plot pick or the division panel);
    // completes when it is done.
    std::function<framework::Future<void>(QWidget* context, FreeformWorkspace&)> openAuto;
    // Leaves the partition phase for the result phase.
    std::function<void(FreeformWorkspace&, PartitionCommandGroup&)> exitPartition;
    // Checks every plot and road and reports in the workspace.
    std::function<void(FreeformWorkspace&, PartitionCommandGroup&)> checkGeometry;
    // Builds a plot of the area (decimals), adds it and shows its own success message.
    std::function<void(FreeformWorkspace&, double decimals)> addFixedPlot;
    // Adds a free sub-plot and makes it the active sub-plot; false when none could be added
    // (the operation says why).
    std::function<bool(FreeformWorkspace&)> addFreePlot;
    // The source plots of the selected merged plot.
    std::function<std::vector<MergedSourcePlot>(FreeformWorkspace&)> mergedSourcePlots;
    // The drawing-tool palette's list of those source plots.
    std::function<QWidget*(FreeformWorkspace&, const std::vector<MergedSourcePlot>&,
                           QWidget* parent)>
        mergedSourcePlotsContent;
};

class PartitionCommandGroup : public CommandGroup {
  public:
    explicit PartitionCommandGroup(PartitionOperations operations);

    std::vector<std::pair<std::string, CommandHandler>> commands() override;
    const PartitionOperations& operations() const { return operations_; }

  private:
    PartitionOperations operations_;
};

// "partition.addFixedPlot": a number argument adds a plot of that many decimals at once;
// otherwise the area is asked for ("fixed-plot", 3.00 শতক prefilled) and a cancelled prompt
// does nothing.
framework::Future<void> addFixedPlotFlow(QWidget* context, FreeformWorkspace& workspace,
                                         const std::any& argument,
                                         const PartitionOperations& operations);

// The "মূল প্লট" button ("part-source-plots"): the source plots of the merged plot in a bottom
// sheet (at most 640 wide, top corners rounded); nothing when there are none.
void showMergedSourcePlots(QWidget* context, FreeformWorkspace& workspace,
                           const PartitionOperations& operations);

}  // namespace quillmark::freeform
