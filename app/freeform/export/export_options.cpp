#include "freeform/export/export_options.h"

#include "freeform/export/export_geometry.h"

namespace quillmark::freeform {

ExportOptions ExportOptions::initialFor(const ProjectDocument& document) {
    ExportOptions options;
    const auto frame = surveyFrameOf(document);
    options.useSurveyFrame = frame && !frame->latLon;
    options.csvInMeters = frame && frame->metres;
    return options;
}

}  // namespace quillmark::freeform
