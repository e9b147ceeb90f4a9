#pragma once
// The divider's way to the land measurement tool and back: the solved shape written as the
// tool's result hand-off, the tool opened with it (or with a bare request for a plot), and the
// plot hand-off the tool closes with read back into a new project tab.

#include <any>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "storage/handoffs/handoff_arguments.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kLandMeasurementSlug = "land-measurement";
inline constexpr const char* kFreeformResultHandoffKind = "qm_freeform_to_land_measurement_result";
inline constexpr const char* kNoSolvedShapeMessage =
    "বাস্তব আকৃতি তৈরি করা যায়নি। পরিমাপগুলো যাচাই করুন।";

// The land measurement screen's start arguments (LandMeasurementArguments) are a hand-off type;
// the screen comes from `setHandoffScreenFactory(kLandMeasurementSlug, ...)`.

// The result hand-off from the project's curves and inputs (written form of "inputs") and the
// solved corners in feet, stamped with `createdAtMs`.
Json exportLandMeasurementResult(const RecordMap<CurveSpec>& curves, const Json& inputs,
                                 const std::vector<PlanePoint>& points, std::int64_t createdAtMs);
// The same, stamped with the current time.
Json exportLandMeasurementResult(const RecordMap<CurveSpec>& curves, const Json& inputs,
                                 const std::vector<PlanePoint>& points);

// Opens the land measurement tool with `payload` for it to take over and waits for the route to
// close; answers the map the tool closes with, or none (not opened, closed without a plot).
framework::Future<std::optional<Json>> openLandMeasurementWithResult(QWidget* context,
                                                                     Json payload);

// Opens the land measurement tool asking for a plot back; answers the plot hand-off map the tool
// closes with, or none.
framework::Future<std::optional<Json>> openLandMeasurementForPlot(QWidget* context);

// Asks the land measurement tool for a plot and, when one comes back while the workspace is
// still open, opens it in a new tab. Completes with whether a returned plot was opened.
framework::Future<bool> loadPlotFromLandMeasurement(QWidget* context, FreeformWorkspace& workspace);

// The result breakdown's land measurement button: needs at least 3 solved corners (else the
// error toast), sends the result to the tool and, when a plot comes back while the workspace is
// still open, opens it in a new tab. Completes with whether a returned plot was opened.
framework::Future<bool> measureInLandMeasurement(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
