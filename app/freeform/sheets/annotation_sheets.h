#pragma once
// The long-press sheets of the plan's own objects: a free text, a dimension, a CAD line end or
// CAD polyline point, a point of the drawn outline and a curved side of the outline. Opening the
// text, dimension and CAD line end sheets selects the object and starts the annotation edit
// tool; every action finds its object again by id (or index) when it runs.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/sheets/object_sheet.h"
#include "freeform/tools/text_annotation_panel.h"
#include "geometry/plane_point.h"

class QWidget;

namespace quillmark::freeform {

std::optional<ObjectSheet> textSheetAt(FreeformWorkspace& workspace, const CanvasPointerEvent& event);
void stepTextSize(FreeformWorkspace& workspace, int index, double delta);
void selectAllTexts(FreeformWorkspace& workspace);
void duplicateText(FreeformWorkspace& workspace, const std::string& id);
// Starts the annotation edit tool unless it is active (the tool before it is remembered).
void ensureAnnotEditTool(FreeformWorkspace& workspace);

std::optional<ObjectSheet> dimensionSheetAt(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event);
void stepDimensionFontSize(FreeformWorkspace& workspace, const std::string& id, double delta);
void useMeasuredDimensionValue(FreeformWorkspace& workspace, const std::string& id);
void flipDimensionSide(FreeformWorkspace& workspace, const std::string& id);
void duplicateDimension(FreeformWorkspace& workspace, const std::string& id);
void setDimensionColor(FreeformWorkspace& workspace, const std::string& id,
                       const std::string& colour);

std::optional<ObjectSheet> cadPointSheetAt(FreeformWorkspace& workspace,
                                           const CanvasPointerEvent& event);
// The point of a CAD polyline nearest to `plan`, nearer than 22 screen pixels: (polyline index,
// point index), the first in list order at equal distance.
std::optional<std::pair<int, int>> cadBoundaryPointAt(FreeformWorkspace& workspace,
                                                      CanvasPoint plan);
void deleteCadBoundaryPoint(FreeformWorkspace& workspace, int boundary, int point);
double cadBoundaryArea(const std::vector<PlanePoint>& points);
std::optional<ObjectSheet> drawnPointSheetAt(FreeformWorkspace& workspace,
                                             const CanvasPointerEvent& event);
void deleteDrawnPoint(FreeformWorkspace& workspace, int index);

std::optional<ObjectSheet> curvedSideSheetAt(FreeformWorkspace& workspace,
                                             const CanvasPointerEvent& event);
void toggleCurveModel(FreeformWorkspace& workspace, int side);
void flipCurveSide(FreeformWorkspace& workspace, int side);
void setCurveLabelStyle(FreeformWorkspace& workspace, int side, std::optional<std::string> colour,
                        std::optional<double> scale, bool reset = false);
void removeCurve(FreeformWorkspace& workspace, int side);
// The caption size and colour choices of a curved side, as modal dialogs over `context`: the
// chosen factor (0.75 … 2) or colour text, none when closed without a choice.
framework::Future<std::optional<double>> curveLabelSizeDialog(QWidget* context,
                                                              FreeformWorkspace& workspace);
framework::Future<std::optional<std::string>> curveLabelColorDialog(QWidget* context,
                                                                    FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
