#pragma once
// The choices of the Freeform export sheet, and the kinds of plot an export distinguishes.

#include <optional>

namespace quillmark::freeform {

struct ProjectDocument;

enum class ExportShapeKind { boundary, plot, road };

struct ExportOptions {
    std::optional<int> partIndex;  // none: the whole drawing
    bool useSurveyFrame = true;
    bool csvInMeters = true;
    bool csvHeader = false;
    bool includePlots = true;
    bool includeRoads = true;
    bool includePoints = true;
    bool sideLengths = true;
    bool annotations = true;

    // The values the sheet opens with: the survey frame chosen (it counts only where the project
    // has a usable one), the CSV in metres only when that frame is in metres (feet without a
    // usable frame).
    static ExportOptions initialFor(const ProjectDocument& document);
};

}  // namespace quillmark::freeform
