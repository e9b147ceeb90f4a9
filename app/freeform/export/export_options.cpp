#include "freeform/export/export_options.h"

#include "freeform/export/export_geometry.h"

namespace quillmark::freeform {

ExportOptions ExportOptions::initialFor(const ProjectDocument& document) {
    ExportOptions options;
    const auto frame = surveyFrameOf(document);
    options.useSurveyFrame = frame && !frame->latLon;
    // A latitude and longitude frame was converted to local feet: its unit says nothing of
    // the numbers written.
    options.csvInMeters = frame && !frame->latLon && frame->metres;
    return options;
}

}  // namespace quillmark::freeform
