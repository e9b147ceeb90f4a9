#pragma once
// How the plot's area was computed, drawn over the solved shape: the triangles of the measurement
// plan tinted in turn and labelled with their number and area, the segment between each curved
// side and its chord tinted and labelled with the area it adds or takes away, and the diagonals
// shared by two triangles dashed. The figures come from the current calculation; nothing is
// computed here.

#include <string>

#include "freeform/workspace/workspace_types.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

inline constexpr double kMeasurementOverlayLayerOrder = 300;

// The tints, used in this order and repeated.
inline constexpr unsigned kMeasurementTints[8] = {0xFFEF4444, 0xFF3B82F6, 0xFFF59E0B, 0xFF8B5CF6,
                                                  0xFF10B981, 0xFFF97316, 0xFF06B6D4, 0xFFEC4899};

CanvasLayer measurementOverlayLayer();
void paintMeasurementOverlay(QPainter& painter, const CanvasPaintContext& context);

// "△" + the triangle's number (index + 1) in Bengali digits + " · " + the area with its unit.
std::string triangleAreaLabel(int index, double squareFeet, const std::string& areaUnitKey);
// "পরাবৃত্ত" or "বৃত্তাংশ", a space, "+" or "−" and the area with its unit.
std::string curveSegmentLabel(CurveType type, CurveOperation operation, double squareFeet,
                              const std::string& areaUnitKey);

}  // namespace quillmark::freeform
