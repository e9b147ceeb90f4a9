#include "freeform/export/export_options.h"

#include "freeform/export/export_geometry.h"

namespace quillmark::freeform {

ExportOptions ExportOptions::initialFor(const ProjectDocument& document) {
    ExportOptions options;
    const auto frame = surveyFrameOf(document);
    // The instrument's own coordinates are the first choice; a drawing without a usable frame
    // has nothing to return to, and the sheet and the origin both fall back to local coordinates.
    options.useSurveyFrame = true;
    // A latitude and longitude frame was converted to local feet: its unit says nothing of
    // the numbers written.
    options.csvInMeters = frame && !frame->latLon && frame->metres;
    return options;
}

}  // namespace quillmark::freeform
