#pragma once
// The converter's A4 report: the input, the preset, the amount in every unit, the combined
// expression of a mixed total and the notes on the fixed unit sizes; printed, shared or saved
// as a PDF after the user's choice.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculators/converter/land_amounts.h"
#include "export/drawing/drawing_recording.h"
#include "framework/future.h"

namespace quillmark {

// The converter's values a report is built from.
struct LandUnitReportValues {
    std::string label;
    std::string mode;
    double sqft = 0;
    KathaPreset preset;
    int decimals = 4;
    bool bengali = true;
};

// The report's pages.
std::vector<DrawingRecording> buildLandUnitReport(const LandUnitReportValues& values);

// The texts the report lays out, in order, for checking what it says: the summary fields, the
// table rows (title, amount) and the combined line (empty when it is left out).
struct LandUnitReportContent {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::pair<std::string, std::string>> rows;
    std::string combinedLine;
};
LandUnitReportContent landUnitReportContent(const LandUnitReportValues& values);

// Asks for the output; when answered and the converter is still there (`values` answers), builds
// the report with the values of that moment and shares or saves it. Never fails.
framework::Future<void> printLandUnitReport(
    QWidget* context, std::function<std::optional<LandUnitReportValues>()> values);

}  // namespace quillmark
