#pragma once
// The source plots of a merged plot. A plot handed over from the measuring editor may be the
// union of several dags; the hand-off keeps their outlines in the document under "mergedFrom",
// and this layer draws them over the merged plot as dashed indigo outlines with their dag
// numbers, so that the user still sees where the old plot lines ran.

#include <string>
#include <vector>

#include "freeform/opening/partition_command_group.h"
#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;
struct ProjectDocument;

inline constexpr double kMergedSourcePlotsLayerOrder = 303;

// The readable entries of "mergedFrom": objects with a "points" list, each point an object with
// numeric "x" and "y" (others skipped); plots left with fewer than 3 points are dropped. A title
// or dag number that is not text is written as text; a missing one reads "".
std::vector<MergedSourcePlot> readMergedSourcePlots(const ProjectDocument& document);

// "দাগ " and the dag number; else the title; else "প্লট " and index + 1 in Bengali digits.
std::string mergedSourcePlotLabel(const MergedSourcePlot& plot, int index);

CanvasLayer mergedSourcePlotsLayer();
void paintMergedSourcePlots(QPainter& painter, const CanvasPaintContext& context);

}  // namespace quillmark::freeform
