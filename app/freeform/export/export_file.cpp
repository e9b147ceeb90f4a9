#include "freeform/export/export_file.h"

#include "freeform/export/autocad_export_drawing.h"
#include "freeform/export/export_scene.h"
#include "freeform/export/survey_export_model.h"
#include "freeform/export/survey_export_writers.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

std::string exportFileStem(const std::string& name) {
    std::string out;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unsafe = byte < 0x20 || byte == 0x7F ||
                            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        out.push_back(unsafe ? '_' : c);
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "freeform";
    const auto last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

ExportFile exportFreeformFile(const ExportScene& scene, ExportFormat format,
                              const ExportOptions& options, const std::string& title) {
    const SurveyExportModel whole = buildSurveyExportModel(scene, options);
    std::string stem = exportFileStem(title);
    if (const auto part = withValidPart(options, whole).partIndex) {
        stem += "-" + exportFileStem(whole.parts[static_cast<std::size_t>(*part)].name);
    }
    ExportFile file;
    switch (format) {
        case ExportFormat::acad:
            file.bytes = buildAutocadDrawing(scene, options).toDxf();
            file.fileName = stem + "-autocad.dxf";
            file.mime = "application/dxf";
            break;
        case ExportFormat::csv: {
            const std::string text = writeSurveyCsv(whole.forPart(options.partIndex),
                                                    options.csvHeader, options.csvInMeters);
            file.bytes = encodeCsvBytes(text);
            file.fileName = stem + "-pnezd-" + (options.csvInMeters ? "m" : "ft") + ".csv";
            file.mime = "text/csv";
            break;
        }
        case ExportFormat::dxf: {
            const std::string text =
                writeDxfR12(whole.forPart(options.partIndex), options.sideLengths);
            file.bytes.assign(text.begin(), text.end());
            file.fileName = stem + "-freeform.dxf";
            file.mime = "application/dxf";
            break;
        }
    }
    return file;
}

ExportFile exportFreeformFile(FreeformWorkspace& workspace, ExportFormat format,
                              const ExportOptions& options) {
    return exportFreeformFile(*exportSceneOf(workspace), format, options,
                              workspace.activeProjectTitle());
}

}  // namespace quillmark::freeform
