#pragma once
// Reading a plot that another measuring tool hands to the divider. The hand-off is a JSON map
// passed in memory (never written to disk); the reader turns it into a fresh project document
// that opens straight in the partition phase. It never throws on content: every bad field takes
// its default, and only a hand-off without a usable corner fails.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "storage/handoffs/plot_load_notice.h"

namespace quillmark::freeform {

inline constexpr const char* kPrimerHandoffKind = "qm_primer_measure_to_freeform";
inline constexpr const char* kLandMeasurementHandoffKind = "qm_land_measurement_to_freeform";
inline constexpr const char* kSurveyFileHandoffKind = "qm_survey_file_to_freeform";

// What reading one hand-off gave.
struct HandoffImport {
    // The new project document; none when the hand-off holds no plot.
    std::optional<ProjectDocument> document;
    // The failure text when there is no document.
    std::string message;
    std::optional<std::string> kind;
    std::optional<std::string> title;
    // Feet per sender unit (1 after a failure).
    double sourceFeetPerPixel = 1;
    std::optional<double> sourceAreaDec;
    int pointCount = 0;
};

// The corners of a hand-off's point list: items that are objects with finite x and y, repeats of
// the previous corner dropped, and a closing repeat of the first corner removed.
std::vector<PlanePoint> readHandoffPoints(const Json& value);

// Sides (the last one closing to the first corner) and every diagonal, pair by pair.
nlohmann::ordered_map<std::string, double> handoffLengthInputs(
    const std::vector<PlanePoint>& points);

// Reads a hand-off into a new document whose id is "import-" followed by `nowMs`.
HandoffImport importHandoffPlot(const Json& payload, std::int64_t nowMs);
// The same, stamped with the current time.
HandoffImport importHandoffPlot(const Json& payload);

// The sentence shown after a good import; empty without a document.
std::string handoffSuccessMessage(const HandoffImport& import);

// The import as the divider's opening code takes it: the document in its written form.
PlotLoadResult plotLoadResultOf(const HandoffImport& import);

// Makes raw hand-off maps openable in the divider (`applyReceivedPlot`) by installing this reader.
void installPlotHandoffReader();

}  // namespace quillmark::freeform
