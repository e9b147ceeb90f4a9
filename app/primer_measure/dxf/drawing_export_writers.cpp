/*
 * Gives the export sheet one set of writers, each working on the document copy it is handed when
 * called. The DXF path builds the annotation text first and then takes one of two ways: that text
 * alone becomes the file, or it goes into a request for the CAD writer. Results and errors of the
 * DXF both travel in the returned future.
 */
#include "primer_measure/dxf/drawing_export_writers.h"

#include <utility>

#include "cad/cad_ac1018_map_reference.h"
#include "cad/cad_ac1018_writer.h"
#include "primer_measure/dxf/annotation_dxf.h"
#include "primer_measure/dxf/drawing_svg.h"
#include "primer_measure/survey/survey_points_panel.h"
#include "storage/core/storage_errors.h"

namespace quillmark::primer {

DrawingExportWriters primerMeasureDrawingExportWriters(const DxfMapExportServices& services) {
    DrawingExportWriters writers;
    writers.surveyPointsCsv = [](const MeasureDocument& copy) {
        return writeSurveyPointsCsv(copy);
    };
    writers.svg = [](const MeasureDocument& copy) { return writeDrawingSvg(copy); };
    writers.dxf = [](const MeasureDocument& copy) {
        return writeDrawingDxf(copy).then([](cad::DxfExportResult result) {
            return DrawingDxfFile{std::move(result.bytes), result.skipped};
        });
    };
    // The services are captured by value, so the writer can be called after the argument is gone.
    writers.dxfWithMaps = [services](const MeasureDocument& copy,
                                     std::span<const MeasureMapLayer> layers) {
        return exportDxfWithMaps(copy, layers, services);
    };
    return writers;
}

framework::Future<cad::DxfExportResult> writeDrawingDxf(const MeasureDocument& copy) {
    try {
        const std::string annotations = writeAnnotationDxf(copy);
        const auto& project = copy.projectMap;
        // A project that is no object also gives end(), so one test below covers no project, no
        // key and a null value.
        const auto source = project.is_object() ? project.find("cadSourceDataUrl") : project.end();
        // A named CAD source sends the drawing through the CAD writer, which also refuses a
        // read-only one; without its stored drawing the writer gets the annotations alone.
        const nlohmann::ordered_json* drawing = storedCadDrawing(copy);
        if (source == project.end() || source->is_null()) {
            cad::DxfExportResult plain;
            plain.bytes.assign(annotations.begin(), annotations.end());
            return framework::readyFuture(std::move(plain));
        }
        nlohmann::ordered_json request;
        try {
            request = cad::buildDocumentDxfRequest(project, drawing, annotations);
        } catch (const cad::DxfMapExportError& e) {
            throw storage::StorageFormatError(e.what());
        }
        return cad::writeDocumentDxf(request);
    } catch (...) {
        // Errors thrown before the CAD writer starts, such as the one for a missing scale, become
        // a failed future, so a caller handles errors in one place.
        return framework::Future<cad::DxfExportResult>::failed(std::current_exception());
    }
}

}  // namespace quillmark::primer
