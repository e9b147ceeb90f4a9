#pragma once
// The calculation breakdown of the result phase ("result.openBreakdown"): the measured area in the
// chosen units, how it was reached (the formula method, the quadrilateral sections and triangles
// when the detailed view is on, the base area and every curved segment added or taken away), the
// area in all units, and the ways on: the land measurement tool, back to the shape or the
// measurements, or into division. It follows the workspace while it is open.

#include <QPointer>
#include <vector>

#include "framework/future.h"
#include "shell/common/area_format.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kOpenBreakdownCommand = "result.openBreakdown";

// The units of the breakdown's total: the keys that name a unit, in order; with the single mode
// only the first of them; decimals when none is left.
std::vector<AreaUnit> breakdownAreaUnits(bool singleMode, const std::vector<std::string>& keys);

// The sheet for the workspace as it is now (key "result-breakdown"); its ways on ask from
// `opener`.
QWidget* buildResultBreakdownSheet(FreeformWorkspace& workspace, QWidget* parent,
                                   const QPointer<QWidget>& opener);

// Opens the sheet in a workspace dialog (default sizes); completes when it closes.
framework::Future<void> showResultBreakdown(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
